#pragma once

#include <array>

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
    PrivateWindow,
};

// Every command, in the order above.
inline constexpr std::array kAllCommands{
    Command::ToggleFullScreen, Command::ExitFullScreen, Command::NewTab,
    Command::CloseTab,         Command::FocusAddress,   Command::Reload,
    Command::HardReload,       Command::Stop,           Command::Back,
    Command::Forward,          Command::Home,           Command::NextTab,
    Command::PreviousTab,      Command::SelectTab1,     Command::SelectTab2,
    Command::SelectTab3,       Command::SelectTab4,     Command::SelectTab5,
    Command::SelectTab6,       Command::SelectTab7,     Command::SelectTab8,
    Command::SelectLastTab,    Command::MoveTabLeft,    Command::MoveTabRight,
    Command::ReopenClosedTab,  Command::Find,           Command::FindNext,
    Command::FindPrevious,     Command::ZoomIn,         Command::ZoomOut,
    Command::ZoomReset,        Command::Print,          Command::SavePage,
    Command::ViewSource,       Command::AddFavourite,   Command::History,
    Command::Downloads,        Command::ClearData,      Command::NewWindow,
    Command::PrivateWindow,
};
static_assert(kAllCommands.size() == static_cast<std::size_t>(Command::PrivateWindow) + 1);

}  // namespace tarvel
