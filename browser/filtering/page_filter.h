#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>

#include "browser/engine/engine.h"

class QMenu;
class QToolButton;

namespace tarvel {

class ContentFilter;
class PageEvents;
namespace ui {
class EditMarks;
}

// A window's side of the content filter: what it blocked on each tab's page, and the address
// box's mark that counts it for the shown tab, with its menu (the blocked addresses,
// 在此网站上停用广告过滤 and back). A blocked picture, frame or medium of a page's own document
// gives up its place instead of showing as broken.
class PageFilter : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
    };
    // privateWindow: a site switched off here stays off for this run only.
    PageFilter(ContentFilter& filter, Engine& engine, ui::EditMarks& marks, bool privateWindow,
               Hooks hooks, QObject* parent);

    void listenTo(PageEvents& events);
    // The addresses blocked on the browser's page since it started loading.
    QStringList blocked(BrowserKey browser) const;
    QToolButton* mark() const { return mark_; }
    QMenu* markMenu();

private:
    void showMark();
    QString pageHost(BrowserKey browser) const;

    ContentFilter& filter_;
    Engine& engine_;
    ui::EditMarks& marks_;
    bool private_;
    Hooks hooks_;
    QToolButton* mark_;
    struct Blocked {
        QStringList first;  // the first ones, for the menu
        int count = 0;
        QStringList toCollapse;  // not yet hidden in the page
    };
    void collapseBlocked();
    std::map<BrowserKey, Blocked> blocked_;
    bool markDue_ = false;
};

}  // namespace tarvel
