#include "plugin/updates.h"

#include <QMessageBox>
#include <QUrl>

#include "common/net/remote_file.h"
#include "common/text/file_replace.h"
#include "common/text/gbk.h"
#include "common/text/ini_file.h"
#include "common/text/leading_number.h"
#include "common/ui/plain_message_box.h"
#include "plugin/publisher.h"

namespace zelq {
namespace {

// A number published as text on the server; a body ends at its first zero byte.
int remoteNumber(std::string_view path) {
    std::string body = tarvel::fetchRemoteFile(publisherAddress(path));
    body.resize(body.find('\0') == std::string::npos ? body.size() : body.find('\0'));
    return tarvel::readLeadingNumber(tarvel::gbkToUtf8(body));
}

}  // namespace

void refreshSiteSettings(const std::filesystem::path& runDirectory) {
    const int local = tarvel::readLeadingNumber(
        tarvel::readProfileString(runDirectory / "zq.ini", "zelq", "版本号"));
    const int remote = remoteNumber("/plugin/cha/zelq.ini");
    if (remote <= local) {
        return;
    }
    const std::string settings =
        tarvel::fetchRemoteFile(publisherAddress("/plugin/cha/zelqcon.ini"));
    if (settings.empty()) {
        return;  // a failed download keeps the settings the plug-in has
    }
    std::error_code ec;
    if (std::filesystem::is_directory(runDirectory / "plugin", ec)) {
        tarvel::replaceFileAtomically(runDirectory / "plugin" / "zelqcon.ini", settings);
    }
}

void checkRelease() {
    if (remoteNumber("/plugin/cha/1.txt") > kReleaseLevel) {
        tarvel::ui::showPlainMessageBox(QString::fromUtf8("zelq影视插件有更新，不更新可能无法使用"),
                                        QString(), QMessageBox::Ok);
        tarvel::ui::openWithSystem(QUrl(QString::fromStdString(publisherAddress("/plugin"))));
    }
}

}  // namespace zelq
