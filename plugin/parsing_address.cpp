#include "plugin/parsing_address.h"

#include <QMessageBox>
#include <fstream>

#include "common/text/ini_file.h"
#include "common/ui/plain_message_box.h"
#include "plugin/publisher.h"
#include "plugin/sites.h"

namespace zelq {
namespace {

// Texts here are built with QString::fromUtf8, never QStringLiteral: a literal's characters
// stay in the library's memory, and a copy kept by the program would outlive the library.

void showNotice(const QString& text) {
    tarvel::ui::showPlainMessageBox(text, QString(), QMessageBox::Ok);
}

// The disclaimer is shown once per installation: the marker file remembers it.
void showDisclaimerOnce(const std::filesystem::path& runDirectory) {
    const std::filesystem::path marker = runDirectory / "s1.qs";
    std::error_code ec;
    if (std::filesystem::exists(marker, ec)) {
        return;
    }
    std::ofstream(marker, std::ios::binary) << "\x01\x02";
    showNotice(QString::fromUtf8("视频中的广告与本程序（插件）无关，请勿相信视频中的广告！！！"));
}

}  // namespace

std::string resolveParsingAddress(const std::filesystem::path& runDirectory,
                                  std::string_view pageAddress) {
    showDisclaimerOnce(runDirectory);
    std::string service;
    const std::filesystem::path settings = runDirectory / "plugin" / "zelqcon.ini";
    for (std::string_view fragment : kSiteFragments) {
        if (containsIgnoringAsciiCase(pageAddress, fragment)) {
            service =
                tarvel::readProfileString(settings, "zelq", fragment) + std::string(pageAddress);
        }
    }
    if (service.empty()) {
        showNotice(QString::fromUtf8(
                       "暂不支持该网站，目前只支持，爱骑一、乐是、嗖胡、滕训，油库，详情加Q") +
                   "  " + QString::fromUtf8(kContactNumber.data(), kContactNumber.size()) +
                   QString::fromUtf8("！！！"));
    }
    return service + "[p&p]" + std::string(kReferrer);
}

}  // namespace zelq
