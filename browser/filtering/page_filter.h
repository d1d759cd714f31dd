#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "browser/engine/engine.h"
#include "browser/filtering/content_filter.h"

class QMenu;
class QToolButton;

namespace tarvel {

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
    // profile: the filter's profile of engine's pages (a private window's own, where a site
    // switched off stays off for as long as the window lives).
    PageFilter(ContentFilter& filter, std::shared_ptr<ContentFilter::Profile> profile,
               Engine& engine, ui::EditMarks& marks, Hooks hooks, QObject* parent);

    void listenTo(PageEvents& events);
    // The addresses blocked on the browser's page since it started loading.
    QStringList blocked(BrowserKey browser) const;
    QToolButton* mark() const { return mark_; }
    QMenu* markMenu();

private:
    void showMark();
    QString pageHost(BrowserKey browser) const;

    ContentFilter& filter_;
    std::shared_ptr<ContentFilter::Profile> profile_;
    Engine& engine_;
    ui::EditMarks& marks_;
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
