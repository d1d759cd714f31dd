#include "browser/plugins/forced_viewing.h"

#include "browser/plugins/plugin_host.h"
#include "common/text/gbk.h"

namespace tarvel {

std::vector<std::string> splitParsingAddress(std::string_view gbk) {
    constexpr std::string_view kSeparator = "[p&p]";
    std::vector<std::string> parts;
    std::size_t pieceStart = 0;
    std::size_t i = 0;
    while (i < gbk.size()) {
        if (gbk.substr(i, kSeparator.size()) == kSeparator) {
            parts.emplace_back(gbk.substr(pieceStart, i - pieceStart));
            i += kSeparator.size();
            pieceStart = i;
        } else {
            // A lead byte takes its trail byte with it.
            i += static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        }
    }
    if (pieceStart < gbk.size()) {
        parts.emplace_back(gbk.substr(pieceStart));
    }
    return parts;
}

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
