#pragma once

#include <QObject>

namespace tarvel {

namespace ui {
class TabStrip;
}
class BrowserCommands;
class TabList;
class TabSet;

// What is let go on the tab strip: on a tab it loads there, beside the tabs in a new tab at the
// end. A page's drag is its word: a web address opens, anything else is searched for
// (BrowserCommands::droppedTarget); a file the user drags there from a file manager opens, as a
// file given on the command line.
class TabStripDrops : public QObject {
    Q_OBJECT
public:
    TabStripDrops(ui::TabStrip& strip, TabSet& tabSet, TabList& tabs, BrowserCommands& commands,
                  QObject* parent);

private:
    void openAt(int index, const QString& target);

    TabSet& tabSet_;
    TabList& tabs_;
    BrowserCommands& commands_;
};

}  // namespace tarvel
