#pragma once

#include <QKeySequence>
#include <span>

#include "browser/commands/command.h"

namespace tarvel {

// When a key is live. Esc means two things: it leaves the window's full screen, and otherwise
// stops the page that loads while the keyboard is in the pages; it is nobody's the rest of the
// time (the pages and the address box have it).
enum class KeyScope {
    Window,           // anywhere in the window
    WhileFullScreen,  // anywhere in the window, while it is full screen
    WhilePageLoads,   // in the page area, while its page loads and the window is not full screen
};

struct Accelerator {
    QKeySequence keys;
    Command command;
    KeyScope scope = KeyScope::Window;
};

// The browser's keys, as users of other browsers expect them; several keys may name one
// command, the first one listed is the one menus and tooltips show.
std::span<const Accelerator> acceleratorTable();

// The key a menu item or tooltip shows for a command; empty when it has none.
QKeySequence shortcutFor(Command command);

// "名称 (Ctrl+J)": a tooltip or caption with the command's key, or the name alone.
QString withShortcut(const QString& name, Command command);

}  // namespace tarvel
