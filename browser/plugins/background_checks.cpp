#include "browser/plugins/background_checks.h"

#include <QMessageBox>
#include <QUrl>
#include <atomic>
#include <thread>

#include "common/crypto/text_cipher.h"
#include "common/net/publisher_server.h"
#include "common/net/remote_file.h"
#include "common/text/gbk.h"
#include "common/text/leading_number.h"
#include "common/ui/plain_message_box.h"

namespace tarvel {
namespace {

std::atomic<bool> workerRunning{false};

QString plain(std::string_view enciphered) {
    return QString::fromStdString(decipherText(enciphered, kNoticeKey));
}

}  // namespace

void noticeCheck(std::string_view noticeAddress, std::string_view message, NoticeKind kind,
                 std::string_view noticePage) {
    std::string body = fetchRemoteFile(atPublisherServer(decipherText(noticeAddress, kNoticeKey)));
    body.resize(body.find('\0') == std::string::npos ? body.size() : body.find('\0'));
    if (readLeadingNumber(gbkToUtf8(body)) <= 2) {
        return;
    }
    const auto buttons = kind == NoticeKind::Question
                             ? QMessageBox::Yes | QMessageBox::No
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    const auto answer = ui::showPlainMessageBox(plain(message), QStringLiteral("信息："), buttons,
                                                QMessageBox::Information);
    if (kind == NoticeKind::Information || answer == QMessageBox::Yes) {
        ui::openWithSystem(
            QUrl(QString::fromStdString(atPublisherServer(decipherText(noticePage, kNoticeKey)))));
    }
}

// The notice texts, enciphered with the notice key (tools/encipher Tv3 TEXT).
const NoticeTexts& compiledNotices() {
    // http://www.zelqvod.com/tarvel/gg1.txt
    constexpr std::string_view kFirstNoticeAddress =
        "3529292D6772722A2A2A732738312C2B3239733E323072293C2F2B3831723A3A6C7329252903FA76C41";
    // http://www.zelqvod.com/tarvel/gg2.txt
    constexpr std::string_view kSecondNoticeAddress =
        "3529292D6772722A2A2A732738312C2B3239733E323072293C2F2B3831723A3A6F7329252903FA76C41";
    // http://www.zelqvod.com/tarvel/
    constexpr std::string_view kNoticePage =
        "3529292D6772722A2A2A732738312C2B3239733E323072293C2F2B38317203FA76C41";
    // Tarvel浏览器有新版本发布，是否前往下载？
    constexpr std::string_view kFirstMessage =
        "093C2F2B3831BBE8D2B5FAD5B8C4F5BBC1D4BBCBEDBAD4D5BBC1F1B8D2CCB8E5DEB2E1D1BBC5F2B8CDFBB8D4D0"
        "B8"
        "E3DDB9E5D6B5E0E0B2E1C203FA76C41";
    // Tarvel浏览器发布了重要通知，请前往查看。
    constexpr std::string_view kSecondMessage =
        "093C2F2B3831BBE8D2B5FAD5B8C4F5B8D2CCB8E5DEB9E7DBB4DAD0B5FBDCB4DDC7BAC2F8B2E1D1B5F2EAB8D4D0"
        "B8"
        "E3DDBBC2F8BAC1D6BEDDDF03FA76C41";
    static constexpr NoticeTexts texts{kFirstNoticeAddress, kSecondNoticeAddress, kNoticePage,
                                       kFirstMessage, kSecondMessage};
    return texts;
}

void runBackgroundChecks(const std::filesystem::path& runDirectory, const PluginChoice& plugin,
                         const NoticeTexts& notices) {
    noticeCheck(notices.firstAddress, notices.firstMessage, NoticeKind::Question, notices.page);
    noticeCheck(notices.secondAddress, notices.secondMessage, NoticeKind::Information,
                notices.page);
    if (plugin.accepted) {
        callPluginExport(runDirectory, plugin.fileName, "jcgs", "");
        callPluginExport(runDirectory, plugin.fileName, "jcpzxgx", "");
    }
}

void startBackgroundChecks(const std::filesystem::path& runDirectory, const PluginChoice& plugin) {
    workerRunning = true;
    std::thread([runDirectory, plugin] {
        runBackgroundChecks(runDirectory, plugin);
        workerRunning = false;
    }).detach();
}

bool backgroundChecksRunning() {
    return workerRunning;
}

}  // namespace tarvel
