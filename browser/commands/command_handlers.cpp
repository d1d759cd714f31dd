#include "browser/commands/command_handlers.h"

namespace tarvel {

void CommandHandlers::set(Command command, std::function<void()> handler) {
    handlers_[static_cast<std::size_t>(command)] = std::move(handler);
}

bool CommandHandlers::handles(Command command) const {
    return static_cast<bool>(handlers_[static_cast<std::size_t>(command)]);
}

bool CommandHandlers::execute(Command command) const {
    // A copy: a handler may replace itself, or close the window that holds this.
    const std::function<void()> handler = handlers_[static_cast<std::size_t>(command)];
    if (!handler) {
        return false;
    }
    handler();
    return true;
}

}  // namespace tarvel
