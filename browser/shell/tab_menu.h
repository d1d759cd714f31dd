#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <vector>

namespace tarvel {

namespace ui {
class TabStrip;
}
class Engine;
class TabList;
class TabSet;
class SessionKeeper;
class BrowserCommands;

// The tab strip's right-click menu: for a tab (reload, duplicate, mute, close it, the others
// or those to its right) or beside the tabs (a new tab), and the last closed tab back.
class TabMenu : public QObject {
    Q_OBJECT
public:
    TabMenu(Engine& engine, TabList& tabs, TabSet& tabSet, ui::TabStrip& strip,
            SessionKeeper& session, BrowserCommands& commands, QWidget* parent);

    // The menu for the tab at index (0: beside the tabs), at a point of the screen.
    void show(int index, const QPoint& at);

private:
    // Closes the tabs of these browsers: each close moves the places after it.
    void closeAll(const std::vector<std::int64_t>& keys);

    Engine& engine_;
    TabList& tabs_;
    TabSet& tabSet_;
    ui::TabStrip& strip_;
    SessionKeeper& session_;
    BrowserCommands& commands_;
    QWidget* parent_;
};

}  // namespace tarvel
