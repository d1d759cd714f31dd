#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/commands/command.h"
#include "browser/gestures/stroke.h"

namespace tarvel {

// Which stroke runs which command. Each command a stroke can run has a name that keeps it
// ("back"), its Chinese name shown while stroking and in 设置, and a default stroke; the user
// may give it another stroke or none.
struct GestureCommand {
    std::string_view name;
    Command command;
    const char* label;  // UTF-8
    std::string_view defaultStroke;
};

// Every command a stroke can run, in the order 设置 lists them.
const std::vector<GestureCommand>& gestureCommands();

class GestureTable {
public:
    // The defaults, changed by overrides as kept ("back=LR;close_tab=" : back on ←→, closing
    // a tab on no stroke); an unknown name or stroke is left out.
    explicit GestureTable(std::string_view overrides = {});

    const GestureCommand* commandFor(const Stroke& stroke) const;
    // The stroke of a command (nothing: none).
    std::optional<Stroke> strokeOf(std::string_view name) const;
    // Gives the command that stroke (none: empty); another command on the same stroke loses it.
    void setStroke(std::string_view name, const std::optional<Stroke>& stroke);
    // What differs from the defaults, as the constructor reads it.
    std::string overrides() const;

private:
    std::vector<std::optional<Stroke>> strokes_;  // by gestureCommands()' order
};

}  // namespace tarvel
