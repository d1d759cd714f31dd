/*
 * Builds a fresh context menu each time the tab strip asks for one; index 0 stands for no tab and
 * leaves only the new-tab and reopen entries. The entries for a tab remember its key and look up
 * its position when triggered, because tabs can move or close while the menu is open. Closing and
 * pinning go through the tab set, reloading and muting to the engine, duplicating to the session
 * keeper.
 */
#include "browser/shell/tab_menu.h"

#include <QMenu>

#include "browser/commands/accelerator_table.h"
#include "browser/engine/engine.h"
#include "browser/session/session_keeper.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "common/ui/tab_strip.h"

namespace tarvel {

TabMenu::TabMenu(Engine& engine, TabList& tabs, TabSet& tabSet, ui::TabStrip& strip,
                 SessionKeeper& session, BrowserCommands& commands, QWidget* parent)
    : QObject(parent),
      engine_(engine),
      tabs_(tabs),
      tabSet_(tabSet),
      strip_(strip),
      session_(session),
      commands_(commands),
      parent_(parent) {
    connect(&strip_, &ui::TabStrip::menuRequested, this, &TabMenu::show);
}

void TabMenu::show(int index, const QPoint& at) {
    auto* menu = new QMenu(parent_);
    // popup() returns at once, so the menu has to outlive this method; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction("新建标签页"), &QAction::triggered, this,
            [this] { commands_.execute(Command::NewTab); });
    if (index != 0) {
        const BrowserKey key = tabs_.handleAt(index);
        menu->addSeparator();
        connect(menu->addAction("重新加载"), &QAction::triggered, this,
                [this, key] { engine_.reload(key); });
        connect(menu->addAction("复制标签页"), &QAction::triggered, this,
                [this, key] { session_.duplicate(tabs_.indexOf(key)); });
        // The state is read once and captured, so the entry does what its label says even if the
        // sound is switched meanwhile. Pinning below works the same way.
        const bool muted = strip_.audio(index) == ui::TabStrip::Muted;
        connect(menu->addAction(muted ? "取消静音" : "静音标签页"), &QAction::triggered, this,
                [this, key, muted] { engine_.setMuted(key, !muted); });
        const bool pinned = strip_.isPinned(index);
        connect(menu->addAction(pinned ? "取消固定标签页" : "固定标签页"), &QAction::triggered,
                this, [this, key, pinned] { tabSet_.setPinned(tabs_.indexOf(key), !pinned); });
        menu->addSeparator();
        connect(menu->addAction("关闭标签页"), &QAction::triggered, this,
                [this, key] { tabSet_.onTabCloseClicked(tabs_.indexOf(key)); });
        // Closing the others or those to the right leaves pinned tabs alone.
        std::vector<BrowserKey> others;
        std::vector<BrowserKey> right;
        // With five tabs, the first pinned and the menu on the third, others gets tabs 2, 4 and 5,
        // and right gets 4 and 5.
        for (int i = 1; i <= tabs_.tabCount(); ++i) {
            if (strip_.isPinned(i)) {
                continue;
            }
            if (i != index) {
                others.push_back(tabs_.handleAt(i));
            }
            if (i > index) {
                right.push_back(tabs_.handleAt(i));
            }
        }
        QAction* closeOthers = menu->addAction("关闭其他标签页");
        closeOthers->setEnabled(!others.empty());
        // Captured by value, since the local list is gone by the time the entry is triggered.
        connect(closeOthers, &QAction::triggered, this, [this, others] { closeAll(others); });
        QAction* closeRight = menu->addAction("关闭右侧标签页");
        closeRight->setEnabled(!right.empty());
        connect(closeRight, &QAction::triggered, this, [this, right] { closeAll(right); });
    }
    menu->addSeparator();
    QAction* reopen = menu->addAction("重新打开关闭的标签页");
    reopen->setShortcut(shortcutFor(Command::ReopenClosedTab));
    reopen->setEnabled(session_.hasClosedTabs());
    connect(reopen, &QAction::triggered, this,
            [this] { commands_.execute(Command::ReopenClosedTab); });
    menu->popup(at);
}

void TabMenu::closeAll(const std::vector<BrowserKey>& keys) {
    for (const BrowserKey key : keys) {
        // Looked up anew for each key, because a close can shift the tabs after it: once tab 2 is
        // gone, the former tab 5 stands at 4. A key whose tab has already gone gives 0 and is
        // skipped.
        if (const int at = tabs_.indexOf(key); at != 0) {
            tabSet_.onTabCloseClicked(at);
        }
    }
}

}  // namespace tarvel
