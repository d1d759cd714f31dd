#pragma once

#include <array>
#include <cstddef>

namespace tarvel {

// What the user can ask of a window, whatever the way: a key, a menu item, a toolbar button
// and, later, a mouse stroke all name one of these. Each has one handler (CommandHandlers),
// set by the part of the browser that does it.
enum class Command {
    ToggleFullScreen,
    ExitFullScreen,
    NewTab,
    CloseTab,
    FocusAddress,
    Reload,
    HardReload,
    Stop,
    Back,
    Forward,
    Home,
    NextTab,
    PreviousTab,
    SelectTab1,
    SelectTab2,
    SelectTab3,
    SelectTab4,
    SelectTab5,
    SelectTab6,
    SelectTab7,
    SelectTab8,
    SelectLastTab,
    MoveTabLeft,
    MoveTabRight,
    ReopenClosedTab,
    Find,
    FindNext,
    FindPrevious,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Print,
    SavePage,
    ViewSource,
    AddFavourite,
    History,
    Downloads,
    ClearData,
    NewWindow,
    ScrollToTop,
    ScrollToBottom,
    DevTools,
    Screenshot,
    ReaderView,
    PrivateWindow,
};

// The last command above: a new one goes before it, or becomes it here.
inline constexpr Command kLastCommand = Command::PrivateWindow;

// Every command, in the order above.
inline constexpr auto kAllCommands = [] {
    std::array<Command, static_cast<std::size_t>(kLastCommand) + 1> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<Command>(i);
    }
    return all;
}();

}  // namespace tarvel
