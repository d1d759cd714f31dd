#pragma once

#include <QObject>

namespace tarvel {

class Engine;
class Toolbar;
class BrowserCommands;

// A right click on 后退 or 前进 lists the pages behind or ahead of the current one, to go to
// one of them, and 显示全部历史记录, as other browsers do.
class NavigationMenu : public QObject {
    Q_OBJECT
public:
    NavigationMenu(Engine& engine, Toolbar& toolbar, BrowserCommands& commands, QWidget* parent);

    void show(bool back);

private:
    Engine& engine_;
    Toolbar& toolbar_;
    BrowserCommands& commands_;
    QWidget* parent_;
};

}  // namespace tarvel
