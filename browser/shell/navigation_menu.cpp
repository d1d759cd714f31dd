/*
 * Turns a right press on the back or forward button into a list of history entries for the current
 * browser. The constructor ties both buttons to show(), which asks the engine for the entries on
 * one side, builds a new menu from them and opens it. The choice is handled later, by the engine
 * or the browser commands.
 */
#include "browser/shell/navigation_menu.h"

#include <QMenu>

#include "browser/engine/engine.h"
#include "browser/navigation/host_display.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/toolbar.h"
#include "common/ui/image_button.h"

namespace tarvel {

NavigationMenu::NavigationMenu(Engine& engine, Toolbar& toolbar, BrowserCommands& commands,
                               QWidget* parent)
    : QObject(parent), engine_(engine), toolbar_(toolbar), commands_(commands), parent_(parent) {
    connect(toolbar_.backButton(), &ui::ImageButton::rightPressed, this, [this] { show(true); });
    connect(toolbar_.forwardButton(), &ui::ImageButton::rightPressed, this,
            [this] { show(false); });
}

void NavigationMenu::show(bool back) {
    // Captured by the items below, so a choice acts on the browser the list was built for, even if
    // another has become current.
    const BrowserKey key = commands_.currentBrowser();
    const auto entries = engine_.historyEntries(key, back);
    if (entries.empty()) {
        return;
    }
    auto* menu = new QMenu(parent_);
    // popup() returns at once, so the menu has to outlive this function and frees itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    for (const Engine::HistoryEntryInfo& entry : entries) {
        const QString shown = displayedAddress(entry.address);
        QString text = entry.title.isEmpty() ? shown : entry.title;
        // Shortened before the ampersands are doubled: the width is measured on the text as drawn,
        // and the cut can't split a pair. "A&B" becomes "A&&B" and is drawn as "A&B".
        text = menu->fontMetrics().elidedText(text, Qt::ElideRight, 320);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));  // not a mnemonic
        QAction* item = menu->addAction(text);
        item->setToolTip(shown);
        // Copied because entry refers into a local list that is gone when the item is triggered.
        const int index = entry.index;
        connect(item, &QAction::triggered, this,
                [this, key, index] { engine_.goToEntry(key, index); });
    }
    menu->addSeparator();
    connect(menu->addAction("显示全部历史记录"), &QAction::triggered, this,
            [this] { commands_.execute(Command::History); });
    const QWidget* button = back ? static_cast<QWidget*>(toolbar_.backButton())
                                 : static_cast<QWidget*>(toolbar_.forwardButton());
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace tarvel
