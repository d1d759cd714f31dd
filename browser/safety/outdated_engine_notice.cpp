/*
 * Builds the outdated-engine warning from the engine's version; a process-wide flag limits the
 * once-only variant to its first call.
 */
#include "browser/safety/outdated_engine_notice.h"

namespace tarvel {
namespace {

bool toldThisRun = false;

}  // namespace

QString outdatedEngineNotice(const EngineVersion& version) {
    if (engineAge(version.securityPatch) != EngineAge::Outdated) {
        return {};
    }
    const int chromium = chromiumMajor(version.chromium);
    // A major of 0 means no Chromium number to show, so the Qt WebEngine version stands in.
    const QString engine = chromium != 0
                               ? QStringLiteral("Chromium %1").arg(chromium)
                               : QStringLiteral("Qt WebEngine %1").arg(version.qtWebEngine);
    return QStringLiteral(
               "此浏览器内核（%1）已不再获得安全更新，浏览开放的网络有风险。"
               "请改用 Debian 13 的新内核（见 设置 → 关于）。")
        .arg(engine);
}

QString outdatedEngineNoticeOnce(const EngineVersion& version) {
    if (toldThisRun) {
        return {};
    }
    // Set before the age is checked, so a first call that yields an empty notice also uses up the
    // run's one chance.
    toldThisRun = true;
    return outdatedEngineNotice(version);
}

void setOutdatedEngineNoticeTold(bool told) {
    toldThisRun = told;
}

}  // namespace tarvel
