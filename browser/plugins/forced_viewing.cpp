#include "browser/plugins/forced_viewing.h"

#include "browser/plugins/plugin_host.h"
#include "common/text/gbk.h"

namespace tarvel {

void forcedViewing(const std::filesystem::path& runDirectory, const std::string& pluginFileName,
                   const QString& addressText, Engine& engine, BrowserKey currentBrowser) {
    const std::string answer = callPluginExport(runDirectory, pluginFileName, "获取地址",
                                                utf8ToGbk(addressText.toStdString()));
    const std::vector<std::string> parts = splitParsingAddress(answer);
    if (parts.size() < 2 || currentBrowser == 0 || !engine.exists(currentBrowser)) {
        return;
    }
    engine.loadWithReferrer(currentBrowser, QString::fromStdString(gbkToUtf8(parts[0])),
                            QString::fromStdString(gbkToUtf8(parts[1])));
}

}  // namespace tarvel
