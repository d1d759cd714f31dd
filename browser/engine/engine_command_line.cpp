#include "browser/engine/engine.h"

namespace tarvel {

void EngineCommandLine::appendSwitch(const QString& name) {
    switches << (name.startsWith("--") ? name : "--" + name);
}

void EngineCommandLine::appendSwitchWithValue(const QString& name, const QString& value) {
    switches << (name.startsWith("--") ? name : "--" + name) + "=" + value;
}

}  // namespace tarvel
