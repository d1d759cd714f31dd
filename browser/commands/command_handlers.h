#pragma once

#include <array>
#include <functional>

#include "browser/commands/command.h"

namespace tarvel {

// Who does each command of a window. The part of the browser that does a command sets its
// handler once, when it is made; keys, menus and buttons only name the command.
class CommandHandlers {
public:
    // Replaces the command's handler (an empty one removes it).
    void set(Command command, std::function<void()> handler);
    bool handles(Command command) const;
    // Runs the command's handler; false when it has none.
    bool execute(Command command) const;

private:
    std::array<std::function<void()>, kAllCommands.size()> handlers_;
};

}  // namespace tarvel
