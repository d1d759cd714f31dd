/*
 * Holds which stroke runs which command, starting from built-in defaults and changed by a text of
 * overrides. The strokes in strokes_ run parallel to gestureCommands(), so an index means the same
 * command in both. Parsed overrides and later changes go through setStroke(), which keeps a stroke
 * from belonging to two commands. overrides() writes the differences back in the form the
 * constructor reads.
 */
#include "browser/gestures/gesture_table.h"

namespace tarvel {

const std::vector<GestureCommand>& gestureCommands() {
    // Built once and never changed, so pointers from commandFor() stay valid after the table is
    // gone. The default strokes must differ from one another, as the constructor copies them
    // without a check.
    static const std::vector<GestureCommand> commands = {
        {"back", Command::Back, "后退", "L"},
        {"forward", Command::Forward, "前进", "R"},
        {"top", Command::ScrollToTop, "到页面顶部", "U"},
        {"bottom", Command::ScrollToBottom, "到页面底部", "D"},
        {"close_tab", Command::CloseTab, "关闭标签页", "DR"},
        {"reopen_tab", Command::ReopenClosedTab, "重新打开关闭的标签页", "LU"},
        {"reload", Command::Reload, "刷新", "UD"},
        {"new_tab", Command::NewTab, "新建标签页", "RU"},
        {"left_tab", Command::PreviousTab, "切换到左侧标签页", "UL"},
        {"right_tab", Command::NextTab, "切换到右侧标签页", "UR"},
    };
    return commands;
}

GestureTable::GestureTable(std::string_view overrides) {
    for (const GestureCommand& command : gestureCommands()) {
        strokes_.push_back(strokeOfText(command.defaultStroke));
    }
    while (!overrides.empty()) {
        const std::size_t end = overrides.find(';');
        const std::string_view item = overrides.substr(0, end);
        // The last item has no ";" after it; the rest then becomes empty and ends the loop.
        overrides = end == std::string_view::npos ? std::string_view() : overrides.substr(end + 1);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view text = item.substr(equals + 1);
        const std::optional<Stroke> stroke = strokeOfText(text);
        // An empty text, as in "back=", deliberately leaves the command without a stroke. A text
        // that is not empty but yields no stroke is skipped, and the command keeps what it had.
        if (text.empty() || stroke) {
            setStroke(item.substr(0, equals), stroke);
        }
    }
}

const GestureCommand* GestureTable::commandFor(const Stroke& stroke) const {
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        // Commands without a stroke are passed over, so they never match.
        if (strokes_[i] && *strokes_[i] == stroke) {
            return &gestureCommands()[i];
        }
    }
    return nullptr;
}

// An unknown name and a command without a stroke both give nullopt; the caller cannot tell them
// apart.
std::optional<Stroke> GestureTable::strokeOf(std::string_view name) const {
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        if (gestureCommands()[i].name == name) {
            return strokes_[i];
        }
    }
    return std::nullopt;
}

void GestureTable::setStroke(std::string_view name, const std::optional<Stroke>& stroke) {
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        if (gestureCommands()[i].name == name) {
            strokes_[i] = stroke;
        } else if (stroke && strokes_[i] == stroke) {
            strokes_[i].reset();  // one stroke, one command
        }
    }
}

std::string GestureTable::overrides() const {
    std::string text;
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        const std::string now = strokes_[i] ? strokeText(*strokes_[i]) : std::string();
        // The comparison is between texts, so each default must be spelled as strokeText() writes
        // it, or an unchanged command would appear as an override.
        if (now != gestureCommands()[i].defaultStroke) {
            text += (text.empty() ? "" : ";") + std::string(gestureCommands()[i].name) + "=" + now;
        }
    }
    return text;
}

}  // namespace tarvel
