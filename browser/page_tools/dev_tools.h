#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "browser/engine/engine.h"

class QPushButton;
class QWidget;

namespace tarvel {

namespace ui {
class ToolWindow;
}
class CommandHandlers;
class PageEvents;
class SiteSettings;

// 开发者工具 (F12, Ctrl+Shift+I): the engine's developer tools for the current page, in a window
// of their own or docked at the bottom of the browser window (the choice is kept); each page has
// its own, and F12 again, or 关闭, closes the current page's. Docked, the dock shows the tools of
// the tab shown and is hidden for a tab without them.
class DevTools : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString()> currentTitle;
        std::function<void()> relayout;  // the dock came or went
    };
    // window: the browser window, owner of the tools' windows and parent of the dock.
    DevTools(Engine& engine, SiteSettings& settings, QWidget* window, Hooks hooks,
             QObject* parent = nullptr);
    ~DevTools() override;

    void listenTo(PageEvents& events, CommandHandlers& commands);

    // F12: the current page's tools open, or close when open.
    void toggle();
    bool isOpen(BrowserKey browser) const { return open_.count(browser) != 0; }
    // The dock, for the window to place below the page while it is visible.
    QWidget* dock() const { return dock_; }
    bool docked() const;
    // The window a page's tools are in (null when docked or closed).
    ui::ToolWindow* windowOf(BrowserKey browser) const;

private:
    void open(BrowserKey browser);
    void close(BrowserKey browser);
    // The page's tools are gone (closed, or with their page): their window or dock goes too.
    void forget(BrowserKey browser);
    void setDocked(bool docked);
    // Puts each open page's tools where they go: windows, or the dock for the current page.
    void place();

    Engine& engine_;
    SiteSettings& settings_;
    QWidget* window_;
    Hooks hooks_;
    std::map<BrowserKey, QPointer<ui::ToolWindow>> open_;  // null window: docked
    QWidget* dock_;
    QWidget* dockBody_;
    bool placing_ = false;
};

}  // namespace tarvel
