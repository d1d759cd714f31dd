/*
 * Makes one shortcut per entry of the accelerator table and links it to its command. Entries bound
 * to full screen or to a loading page start disabled and are kept in two lists. From then on
 * updateEsc alone switches those lists, after a page event or a full-screen change.
 */
#include "browser/shell/key_bindings.h"

#include <QShortcut>
#include <QWidget>

#include "browser/commands/accelerator_table.h"
#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"

namespace tarvel {

KeyBindings::KeyBindings(QWidget* window, QWidget* pageArea, const CommandHandlers& commands,
                         PageEvents& events, std::function<bool()> currentPageLoading)
    : QObject(window), currentPageLoading_(std::move(currentPageLoading)) {
    for (const Accelerator& accelerator : acceleratorTable()) {
        QWidget* owner = accelerator.scope == KeyScope::WhilePageLoads ? pageArea : window;
        if (owner == nullptr) {
            continue;
        }
        auto* shortcut = new QShortcut(accelerator.keys, owner);
        shortcut->setAutoRepeat(false);
        const Command command = accelerator.command;
        // The command is copied, but the handlers are held by reference and must outlive these
        // connections.
        connect(shortcut, &QShortcut::activated, this,
                [&commands, command] { commands.execute(command); });
        switch (accelerator.scope) {
            case KeyScope::Window:
                break;
            case KeyScope::WhileFullScreen:
                shortcut->setEnabled(false);
                whileFullScreen_.push_back(shortcut);
                break;
            case KeyScope::WhilePageLoads:
                // Limits the key to when the page area or a widget inside it has the focus; Qt's
                // default context would take it anywhere in the window.
                shortcut->setContext(Qt::WidgetWithChildrenShortcut);
                shortcut->setEnabled(false);
                whilePageLoads_.push_back(shortcut);
                break;
        }
    }
    connect(&events, &PageEvents::loadStarted, this, &KeyBindings::updateEsc);
    connect(&events, &PageEvents::pageLoaded, this, &KeyBindings::updateEsc);
    connect(&events, &PageEvents::tabShown, this, &KeyBindings::updateEsc);
}

void KeyBindings::setFullScreen(bool on) {
    fullScreen_ = on;
    updateEsc();
}

void KeyBindings::updateEsc() {
    const bool loading = currentPageLoading_ && currentPageLoading_();
    for (QShortcut* shortcut : whileFullScreen_) {
        shortcut->setEnabled(fullScreen_);
    }
    for (QShortcut* shortcut : whilePageLoads_) {
        // Qt runs neither of two enabled shortcuts that match the same key ambiguously, so the
        // lists must not be on together: loading in full screen enables only the first.
        shortcut->setEnabled(loading && !fullScreen_);  // one Esc, one meaning
    }
}

}  // namespace tarvel
