#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

class PageEvents;

// A window's pages quiet while the boss key has the windows hidden: those open are muted (a page
// muted before stays as it was when they come back), and so is a page that comes meanwhile.
class QuietPages : public QObject {
    Q_OBJECT
public:
    // openPages: the window's pages now; hidden: whether the windows are hidden.
    QuietPages(Engine& engine, std::function<std::vector<BrowserKey>()> openPages,
               std::function<bool()> hidden, QObject* parent);
    void listenTo(PageEvents& events);
    // Quiet (on), or back as they were.
    void setQuiet(bool on);

private:
    void mute(BrowserKey key);

    Engine& engine_;
    std::function<std::vector<BrowserKey>()> openPages_;
    std::function<bool()> hidden_;
    std::vector<BrowserKey> quieted_;  // the pages muted here
};

}  // namespace tarvel
