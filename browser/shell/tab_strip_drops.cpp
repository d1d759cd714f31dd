#include "browser/shell/tab_strip_drops.h"

#include <QUrl>

#include "browser/shell/browser_commands.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "common/ui/tab_strip.h"

namespace tarvel {

TabStripDrops::TabStripDrops(ui::TabStrip& strip, TabSet& tabSet, TabList& tabs,
                             BrowserCommands& commands, QObject* parent)
    : QObject(parent), tabSet_(tabSet), tabs_(tabs), commands_(commands) {
    connect(&strip, &ui::TabStrip::dropped, this, [this](int index, const QString& text) {
        openAt(index, commands_.droppedTarget(text));
    });
    connect(&strip, &ui::TabStrip::fileDropped, this,
            [this](int index, const QUrl& file) { openAt(index, file.toString()); });
}

void TabStripDrops::openAt(int index, const QString& target) {
    if (target.isEmpty()) {
        return;
    }
    if (index != 0) {
        tabSet_.showTab(index);
        commands_.loadInCurrentTab(target);
    } else {
        tabs_.newBrowser(target);  // at the end
    }
}

}  // namespace tarvel
