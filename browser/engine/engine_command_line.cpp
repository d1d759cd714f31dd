/*
 * Collects engine switches and joins them into one space-separated text in the local 8-bit
 * encoding.
 */
#include "browser/engine/engine.h"

namespace tarvel {

void EngineCommandLine::appendSwitch(const QString& name) {
    switches << (name.startsWith("--") ? name : "--" + name);
}

void EngineCommandLine::appendSwitchWithValue(const QString& name, const QString& value) {
    switches << (name.startsWith("--") ? name : "--" + name) + "=" + value;
}

QByteArray EngineCommandLine::environmentText() const {
    QStringList words;
    for (const QString& s : switches) {
        // Unquoted, a space would split the switch in two: --a=b c is written as "--a=b c", with
        // inner quotes escaped by a backslash.
        if (s.contains(' ') || s.contains('\t') || s.contains('"')) {
            words << '"' + QString(s).replace('"', "\\\"") + '"';
        } else {
            words << s;
        }
    }
    return words.join(' ').toLocal8Bit();
}

}  // namespace tarvel
