#pragma once

#include <QObject>
#include <functional>

class QShortcut;
class QWidget;

namespace tarvel {

// The keys users expect of a browser, beside the mouse: F11 full screen (Esc leaves a page's
// full screen first, then the window's),
// Ctrl+T / Ctrl+W new and close tab, Ctrl+L, F6 or Alt+D the address box, F5 or Ctrl+R reload,
// Alt+Left / Alt+Right back and forward, Ctrl+Tab / Ctrl+Shift+Tab next and previous tab,
// Ctrl+F / F3 / Shift+F3 find, Ctrl+= / Ctrl++ / Ctrl+- / Ctrl+0 zoom, Ctrl+P print,
// Ctrl+1…Ctrl+8 a tab by its number and Ctrl+9 the last, Ctrl+Shift+T the last closed tab, Ctrl+H
// the history, Ctrl+J the downloads, Ctrl+Shift+Delete clearing data, Ctrl+Shift+N a private
// window; and as in Chromium, Ctrl+PgDown / Ctrl+PgUp next and previous tab, Ctrl+F4 close
// tab, Ctrl+Shift+PgUp / Ctrl+Shift+PgDown the tab one place left / right, Alt+Home the home page,
// Ctrl+Shift+R / Ctrl+F5 / Shift+F5 reload past the cache, Ctrl+D add to the favourites, Ctrl+S
// save the page, Ctrl+U its source.
class KeyBindings : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleFullScreen;
        std::function<void()> newTab;
        std::function<void()> closeTab;
        std::function<void()> focusAddress;
        std::function<void()> reload;
        std::function<void()> back;
        std::function<void()> forward;
        std::function<void()> nextTab;
        std::function<void()> previousTab;
        std::function<void()> leaveFullScreen;      // Esc, while the window is full screen
        std::function<void()> find;                 // Ctrl+F
        std::function<void()> findNext;             // F3
        std::function<void()> findPrevious;         // Shift+F3
        std::function<void()> zoomIn;               // Ctrl+= and Ctrl++
        std::function<void()> zoomOut;              // Ctrl+-
        std::function<void()> zoomReset;            // Ctrl+0
        std::function<void()> print;                // Ctrl+P
        std::function<void(int number)> selectTab;  // Ctrl+1…Ctrl+9
        std::function<void()> reopenClosedTab;      // Ctrl+Shift+T
        std::function<void()> history;              // Ctrl+H
        std::function<void()> clearData;            // Ctrl+Shift+Delete
        std::function<void()> downloads;            // Ctrl+J
        std::function<void()> privateWindow;        // Ctrl+Shift+N
        std::function<void()> newWindow;            // Ctrl+N
        std::function<void()> homePage;             // Alt+Home
        std::function<void()> moveTabLeft;          // Ctrl+Shift+PgUp
        std::function<void()> moveTabRight;         // Ctrl+Shift+PgDown
        std::function<void()> hardReload;           // Ctrl+Shift+R, Ctrl+F5, Shift+F5
        std::function<void()> addFavourite;         // Ctrl+D
        std::function<void()> savePage;             // Ctrl+S
        std::function<void()> viewSource;           // Ctrl+U
        std::function<void()> stopLoading;          // Esc in a page that loads
    };

    // Esc stops a loading page while the keyboard is in pageArea.
    KeyBindings(QWidget* window, QWidget* pageArea, Actions actions);
    // Esc belongs to the pages except while the window is full screen, or while the current
    // page loads (then it stops it, as in other browsers).
    void setFullScreen(bool on);
    void setPageLoading(bool on);

private:
    void bind(QWidget* window, const QKeySequence& keys, const std::function<void()>& action);

    void updateEsc();

    QShortcut* leaveFullScreen_ = nullptr;
    QShortcut* stopLoading_ = nullptr;
    bool fullScreen_ = false;
    bool pageLoading_ = false;
};

}  // namespace tarvel
