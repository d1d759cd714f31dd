#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "browser/engine/engine.h"

class QMenu;
class QToolButton;

namespace tarvel {

namespace ui {
class EditMarks;
}
class PageCover;
class PopupBlocker;
class SiteSettings;

// What keeps the open web from acting without the user, and explains what went wrong with a
// page, for the window's tabs: pop-ups kept back (with their mark in the address box); a page
// whose renderer died, covered by a page saying so with 重新加载 (a tab it happened to in the
// background loads again when selected).
class PageSafety : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        std::function<void(const QString&)> openInNewTab;
        // The tab's caption shows (or no longer shows) that its page died.
        std::function<void(BrowserKey, bool)> markCrashed;
    };

    // area: the browser area, where the covering pages go.
    PageSafety(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, QWidget* area,
               Hooks hooks, QObject* parent);

    PopupBlocker& popups() const { return *popups_; }
    QToolButton* popupMark() const { return popupMark_; }
    PageCover* cover() const { return cover_; }
    bool crashed(BrowserKey browser) const;
    // The mark's menu for the current tab: each blocked address, then 始终允许此网站.
    QMenu* blockedPopupsMenu();

    bool onPopupRequested(BrowserKey opener, const QString& address, bool userGesture);
    void onLoadStarted(BrowserKey browser);
    void onLoadEnded(BrowserKey browser);
    void onTabShown(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);
    // The page's renderer ended (QWebEnginePage::RenderProcessTerminationStatus; 0 normally).
    void onRendererGone(BrowserKey browser, int status);

private:
    struct Trouble {
        int rendererStatus = 0;  // the renderer died this way
    };

    void showPopupMark();
    // The cover for the current tab's trouble, or none.
    void showCover();

    Engine& engine_;
    Hooks hooks_;
    ui::EditMarks& marks_;
    PopupBlocker* popups_;
    QToolButton* popupMark_;
    PageCover* cover_;
    std::map<BrowserKey, Trouble> troubles_;
};

}  // namespace tarvel
