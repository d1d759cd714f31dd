#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QShortcut;
class QWidget;

namespace tarvel {

class CommandHandlers;
class PageEvents;

// The window's keys: each key of the accelerator table runs its command. Esc is shared: it
// leaves the window's full screen, or else stops the current page while it loads and the
// keyboard is in the pages; the rest of the time it is the page's or the address box's.
class KeyBindings : public QObject {
    Q_OBJECT
public:
    // pageArea: where Esc stops a loading page. currentPageLoading tells whether the current
    // tab's page loads; it is asked again as loads start and end and tabs change.
    KeyBindings(QWidget* window, QWidget* pageArea, const CommandHandlers& commands,
                PageEvents& events, std::function<bool()> currentPageLoading);
    void setFullScreen(bool on);

private:
    void updateEsc();

    std::function<bool()> currentPageLoading_;
    std::vector<QShortcut*> whileFullScreen_;
    std::vector<QShortcut*> whilePageLoads_;
    bool fullScreen_ = false;
};

}  // namespace tarvel
