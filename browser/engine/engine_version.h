#pragma once

#include <QString>

namespace tarvel {

// What a Qt WebEngine is: its own version, the Chromium it is built on, and the Chromium
// version whose security fixes it carries (Qt WebEngine brings them onto its older base).
struct EngineVersion {
    QString qtWebEngine;    // "6.4.2"
    QString chromium;       // "102.0.5005.177"
    QString securityPatch;  // "108.0.5359.220"
};

// The newest security patch level of Qt WebEngine known when this release of Tarvel was made
// (Qt WebEngine 6.10.2, Debian 13's trixie-backports).
inline constexpr char kNewestKnownSecurityPatch[] = "144.0.7559.96";

// The engine of this process, as Qt WebEngine tells it.
EngineVersion runningEngineVersion();

// The major number of a Chromium version ("108.0.5359.220" → 108); 0 when it cannot be read.
int chromiumMajor(const QString& version);

// Whether an engine still gets security fixes, by its security patch level against the newest
// known. Chromium fixes only its newest major, one every four weeks; Qt WebEngine's releases
// bring those fixes onto their base some weeks later, and distributions add theirs in between,
// so a level one major behind the newest known is an engine kept up to date, and two or more
// behind (two months of fixes and more) one that is not: Outdated. A level newer than the
// newest known is Current. A level that cannot be read is Unknown, never Outdated: nothing is
// known of the engine's age, and a warning that cannot say how old it is would only teach the
// user to pass over the bar (关于 says that the level could not be read).
enum class EngineAge { Current, Outdated, Unknown };
EngineAge engineAge(const QString& securityPatch,
                    const QString& newestKnown = QString::fromLatin1(kNewestKnownSecurityPatch));

}  // namespace tarvel
