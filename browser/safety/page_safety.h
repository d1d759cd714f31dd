#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "browser/engine/engine.h"

class QMenu;
class QToolButton;

namespace tarvel {

namespace ui {
class EditMarks;
}
class PopupBlocker;
class SiteSettings;

// What keeps the open web from acting without the user, for the window's tabs: pop-ups kept
// back (with their mark in the address box).
class PageSafety : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        std::function<void(const QString&)> openInNewTab;
    };

    PageSafety(SiteSettings& settings, ui::EditMarks& marks, Hooks hooks, QObject* parent);

    PopupBlocker& popups() const { return *popups_; }
    QToolButton* popupMark() const { return popupMark_; }
    // The mark's menu for the current tab: each blocked address, then 始终允许此网站.
    QMenu* blockedPopupsMenu();

    bool onPopupRequested(BrowserKey opener, const QString& address, bool userGesture);
    void onLoadStarted(BrowserKey browser);
    void onTabShown(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);

private:
    void showPopupMark();

    Hooks hooks_;
    ui::EditMarks& marks_;
    PopupBlocker* popups_;
    QToolButton* popupMark_;
};

}  // namespace tarvel
