#pragma once

#include <QString>

#include "browser/engine/engine_version.h"

namespace tarvel {

// The bar at start that tells the user the engine no longer gets security fixes (engineAge
// Outdated), naming its Chromium and what to do; empty when the engine is current or its age
// unknown.
QString outdatedEngineNotice(const EngineVersion& version);

// The same, for the bar shown once a run: the first time it is asked for; empty afterwards.
QString outdatedEngineNoticeOnce(const EngineVersion& version);
// Whether it has been asked for in this run. Tests not about the engine's age take it as told,
// so that their windows look as on a current engine; its own test tells it again.
void setOutdatedEngineNoticeTold(bool told);

}  // namespace tarvel
