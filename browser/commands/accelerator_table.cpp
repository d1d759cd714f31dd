/*
 * Holds the one table that ties keys to commands, and answers from it which key to show for a
 * command. The table is built on first use and then stays as it is; shortcutFor() searches it from
 * the top and withShortcut() builds its caption on that, so the order of the rows decides what is
 * shown.
 */
#include "browser/commands/accelerator_table.h"

#include <vector>

namespace tarvel {
namespace {

std::vector<Accelerator> makeTable() {
    using C = Command;
    // Among rows for one command the first is its caption: Reload shows F5, not Ctrl+R, and
    // CloseTab shows Ctrl+W, not Ctrl+F4. Escape stands here twice, which works because the two
    // rows differ in scope.
    std::vector<Accelerator> table = {
        {Qt::Key_F11, C::ToggleFullScreen},
        {Qt::Key_Escape, C::ExitFullScreen, KeyScope::WhileFullScreen},
        {Qt::CTRL | Qt::Key_T, C::NewTab},
        {Qt::CTRL | Qt::Key_W, C::CloseTab},
        {Qt::CTRL | Qt::Key_F4, C::CloseTab},
        {Qt::CTRL | Qt::Key_L, C::FocusAddress},
        {Qt::Key_F6, C::FocusAddress},
        {Qt::ALT | Qt::Key_D, C::FocusAddress},
        {Qt::Key_F5, C::Reload},
        {Qt::CTRL | Qt::Key_R, C::Reload},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_R, C::HardReload},
        {Qt::CTRL | Qt::Key_F5, C::HardReload},
        {Qt::SHIFT | Qt::Key_F5, C::HardReload},
        {Qt::Key_Escape, C::Stop, KeyScope::WhilePageLoads},
        {Qt::ALT | Qt::Key_Left, C::Back},
        {Qt::ALT | Qt::Key_Right, C::Forward},
        {Qt::ALT | Qt::Key_Home, C::Home},
        {Qt::CTRL | Qt::Key_Tab, C::NextTab},
        {Qt::CTRL | Qt::Key_PageDown, C::NextTab},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, C::PreviousTab},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, C::PreviousTab},
        {Qt::CTRL | Qt::Key_PageUp, C::PreviousTab},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, C::MoveTabLeft},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, C::MoveTabRight},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_T, C::ReopenClosedTab},
        {Qt::CTRL | Qt::Key_F, C::Find},
        {Qt::Key_F3, C::FindNext},
        {Qt::SHIFT | Qt::Key_F3, C::FindPrevious},
        {Qt::CTRL | Qt::Key_Equal, C::ZoomIn},
        {Qt::CTRL | Qt::Key_Plus, C::ZoomIn},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, C::ZoomIn},
        {Qt::CTRL | Qt::Key_Minus, C::ZoomOut},
        {Qt::CTRL | Qt::Key_0, C::ZoomReset},
        {Qt::CTRL | Qt::Key_P, C::Print},
        {Qt::CTRL | Qt::Key_S, C::SavePage},
        {Qt::CTRL | Qt::Key_U, C::ViewSource},
        {Qt::CTRL | Qt::Key_D, C::AddFavourite},
        {Qt::CTRL | Qt::Key_H, C::History},
        {Qt::CTRL | Qt::Key_J, C::Downloads},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, C::ClearData},
        {Qt::CTRL | Qt::Key_N, C::NewWindow},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_N, C::PrivateWindow},
        {Qt::Key_F12, C::DevTools},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_I, C::DevTools},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_X, C::Screenshot},
        {Qt::Key_F9, C::ReaderView},
    };
    // Ctrl+1…Ctrl+8 a tab by its number, Ctrl+9 the last.
    for (int number = 1; number <= 8; ++number) {
        // Relies on SelectTab1 to SelectTab8 standing next to each other in Command: number 3
        // gives Key_0 + 3, which is Key_3, and SelectTab1 + 2, which is SelectTab3.
        table.push_back({QKeyCombination(Qt::CTRL, static_cast<Qt::Key>(Qt::Key_0 + number)),
                         static_cast<Command>(static_cast<int>(C::SelectTab1) + number - 1)});
    }
    table.push_back({Qt::CTRL | Qt::Key_9, C::SelectLastTab});
    return table;
}

}  // namespace

std::span<const Accelerator> acceleratorTable() {
    // Static, because the span returned only points into the vector: it has to outlive every
    // caller.
    static const std::vector<Accelerator> table = makeTable();
    return table;
}

QKeySequence shortcutFor(Command command) {
    for (const Accelerator& accelerator : acceleratorTable()) {
        if (accelerator.command == command) {
            return accelerator.keys;
        }
    }
    // Reached by commands without a row, such as ScrollToTop; withShortcut() then gives the bare
    // name.
    return {};
}

QString withShortcut(const QString& name, Command command) {
    const QKeySequence keys = shortcutFor(command);
    return keys.isEmpty()
               ? name
               : QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText));
}

}  // namespace tarvel
