#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "browser/engine/engine.h"

class QMenu;
class QToolButton;

namespace tarvel {

namespace ui {
class EditMarks;
}
namespace ui {
class InfoBar;
}
class PageCover;
class PageEvents;
class PageDialogs;
class PermissionRequests;
class PopupBlocker;
class SiteSettings;

// What keeps the open web from acting without the user, and explains what went wrong with a
// page, for the window's tabs: pop-ups kept back (with their mark in the address box); a page
// whose renderer died, covered by a page saying so with 重新加载 (a tab it happened to in the
// background loads again when selected); requests to use the camera, location and the like,
// asked in a bar; JavaScript dialogs, which a page showing one after another can be kept from
// showing; a page that loops in script, which the user may close; a refused certificate, covered by
// an interstitial page that explains it and, for errors that may be passed, offers to go on to that
// host for the rest of the run. The address box's left mark shows a page's security: a lock for
// HTTPS, 不安全 for plain HTTP and for a page shown past a certificate error.
class PageSafety : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        std::function<void(const QString&)> openInNewTab;
        // The tab's caption shows (or no longer shows) that its page died.
        std::function<void(BrowserKey, bool)> markCrashed;
        // The page waits on a question of the browser's (a certificate): its tab stops
        // turning and is captioned with the question.
        std::function<void(BrowserKey, const QString& caption)> markHeld;
        std::function<void()> openHomePage;         // in the current tab
        std::function<void(ui::InfoBar*)> showBar;  // above the pages
        std::function<bool(BrowserKey)> loading;
    };

    // area: the browser area, where the covering pages go.
    PageSafety(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, QWidget* area,
               Hooks hooks, QObject* parent);

    // Follows the window's pages and answers their pop-ups, certificate errors and dialogs.
    void listenTo(PageEvents& events);

    PopupBlocker& popups() const { return *popups_; }
    PermissionRequests& permissions() const { return *permissions_; }
    PageDialogs& dialogs() const { return *dialogs_; }
    // A page that has not answered the watchdog for this long is called hung.
    static constexpr int kHungMs = 8000;
    // The bar saying the current page does not answer, while it shows.
    ui::InfoBar* hungBar() const;
    // How many times the watchdog has looked at the current page (it looks each second).
    std::uint64_t watchdogRounds() const { return watchdogRounds_; }
    QToolButton* popupMark() const { return popupMark_; }
    PageCover* cover() const { return cover_; }
    QToolButton* securityMark() const { return securityMark_; }
    bool crashed(BrowserKey browser) const;
    // The user went on to a page of host past a refused certificate in this run.
    bool passedCertificate(const QString& host) const { return passedHosts_.count(host) != 0; }
    // A restored tab kept from loading after runs that ended right after a restore: a cover
    // with 恢复, which calls resume.
    void holdBack(BrowserKey browser, std::function<void()> resume);
    // The mark's menu for the current tab: each blocked address, then 始终允许此网站.
    QMenu* blockedPopupsMenu();

    bool onPopupRequested(BrowserKey opener, const QString& address, bool userGesture);
    void onLoadStarted(BrowserKey browser);
    void onLoadEnded(BrowserKey browser, int httpStatus);
    void onTabShown(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);
    // The page's renderer ended (QWebEnginePage::RenderProcessTerminationStatus; 0 normally).
    void onRendererGone(BrowserKey browser, int status);
    CertificateAnswer onCertificateError(BrowserKey browser, const CertificateProblem& problem);
    void onPageAddress(BrowserKey browser);
    // 返回安全页面 / 继续前往 on the current tab's interstitial.
    void backToSafety();
    void proceedAnyway();
    bool onPageDialog(BrowserKey browser, PageDialog& dialog);
    // A page allowed to notify shows a notification: on the desktop.
    void onNotification(const QString& origin, const QString& title, const QString& message);

signals:
    void notificationShown(const QString& title, const QString& message);

private:
    struct Trouble {
        int rendererStatus = 0;                         // the renderer died this way
        std::optional<CertificateProblem> certificate;  // waiting for the user
        std::function<void()> resume;                   // held back until 恢复
    };

    void showPopupMark();
    // The cover for the current tab's trouble, or none.
    void showCover();
    void showSecurityMark();
    // Every second: whether the current page still runs script; a page that has not answered
    // for a while gets a bar offering to wait or to close it.
    void watch();
    void closeHungBar();
    // Drops a tab's certificate question, refusing it when it still waits.
    void dropCertificate(BrowserKey browser);

    Engine& engine_;
    Hooks hooks_;
    ui::EditMarks& marks_;
    PopupBlocker* popups_;
    PermissionRequests* permissions_;
    PageDialogs* dialogs_;
    QTimer watchdog_;
    std::uint64_t watchdogRounds_ = 0;
    BrowserKey watched_ = 0;  // the page asked, 0 when no question is open
    quint64 pingNumber_ = 0;
    QElapsedTimer pingAge_;
    QPointer<ui::InfoBar> hungBar_;
    QToolButton* popupMark_;
    PageCover* cover_;
    QToolButton* securityMark_;
    std::map<BrowserKey, Trouble> troubles_;
    // Certificate errors passed this run, by host, error and the certificate itself (another
    // certificate for the host is asked about again); and the hosts passed.
    std::set<std::tuple<QString, int, QByteArray>> passed_;
    std::set<QString> passedHosts_;
    std::set<BrowserKey> errorPages_;  // showing the engine's page for a network error
};

}  // namespace tarvel
