/*
 * Reads the engine's version strings and judges its age by Chromium major numbers, where a version
 * that cannot be read counts as 0 and makes the age Unknown.
 */
#include "browser/engine/engine_version.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace tarvel {
namespace {

// How many Chromium majors a security patch level may lag behind the newest known.
constexpr int kMajorsBehindKeptUpToDate = 1;

}  // namespace

EngineVersion runningEngineVersion() {
    return {QString::fromLatin1(qWebEngineVersion()),
            QString::fromLatin1(qWebEngineChromiumVersion()),
            QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion())};
}

int chromiumMajor(const QString& version) {
    const QString major = version.section(QLatin1Char('.'), 0, 0);
    // Six digits always fit an int, so toInt below cannot overflow; an empty version ends here
    // too.
    if (major.isEmpty() || major.size() > 6) {
        return 0;
    }
    for (const QChar c : major) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return 0;
        }
    }
    return major.toInt();
}

EngineAge engineAge(const QString& securityPatch, const QString& newestKnown) {
    const int level = chromiumMajor(securityPatch);
    const int newest = chromiumMajor(newestKnown);
    if (level == 0 || newest == 0) {
        return EngineAge::Unknown;
    }
    // With 144 as the newest known, 143 is Current and 142 is Outdated.
    return level < newest - kMajorsBehindKeptUpToDate ? EngineAge::Outdated : EngineAge::Current;
}

}  // namespace tarvel
