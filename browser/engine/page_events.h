#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "browser/engine/engine.h"

class QMenu;

namespace tarvel {

// A window's page events, as signals a feature connects to itself: the find bar to find
// results, the session to addresses and loads, the downloads list to downloads. The window's
// PageEventHandler emits them, after it has brought the tab and the toolbar up to date.
//
// The three questions a page asks (may it open a pop-up, may it go past a certificate error,
// may it show a dialog) have one answer each: whoever answers sets it; without one the page
// gets the cautious answer.
class PageEvents : public QObject {
    Q_OBJECT
public:
    using PopupAnswer =
        std::function<bool(BrowserKey opener, const QString& address, bool userGesture)>;
    using CertificateAnswerer =
        std::function<CertificateAnswer(BrowserKey browser, const CertificateProblem& problem)>;
    using DialogAnswer = std::function<bool(BrowserKey browser, PageDialog& dialog)>;

    explicit PageEvents(QObject* parent = nullptr) : QObject(parent) {}

    void answerPopups(PopupAnswer answer) { popup_ = std::move(answer); }
    void answerCertificateErrors(CertificateAnswerer answer) { certificate_ = std::move(answer); }
    void answerDialogs(DialogAnswer answer) { dialog_ = std::move(answer); }

    // False blocks the pop-up; without an answer every pop-up opens.
    bool popupAllowed(BrowserKey opener, const QString& address, bool userGesture) const {
        return !popup_ || popup_(opener, address, userGesture);
    }
    CertificateAnswer certificateAnswer(BrowserKey browser,
                                        const CertificateProblem& problem) const {
        return certificate_ ? certificate_(browser, problem) : CertificateAnswer::Refuse;
    }
    // True when the dialog was shown (and answered) by the browser's own window.
    bool dialogShown(BrowserKey browser, PageDialog& dialog) const {
        return dialog_ && dialog_(browser, dialog);
    }
    // True while someone listens for permission requests (nobody to ask refuses them).
    bool asksForPermissions() const;

signals:
    // A browser came, in its tab.
    void browserCreated(BrowserKey browser);
    // A browser goes: its tab is still there.
    void browserClosed(BrowserKey browser);
    // The current tab changed (0 when none is left).
    void tabShown(BrowserKey browser);
    void addressChanged(BrowserKey browser, const QString& address);
    void loadStarted(BrowserKey browser);
    // Every load that ended, the start page's too, in any tab.
    void loadEnded(BrowserKey browser);
    // A load ended in a tab that is still open.
    void pageLoaded(BrowserKey browser, int httpStatus);
    // A page to keep in the history: its tab's address and title once it loaded (never the
    // start page).
    void visited(BrowserKey browser, const QString& address, const QString& title);
    // A page entered (true) or left full screen; a closing browser's page leaves it.
    void pageFullScreenChanged(BrowserKey browser, bool on);
    // 在新窗口中打开链接.
    void linkToNewWindow(const QString& address);
    void findResult(BrowserKey browser, int activeMatch, int matches);
    void zoomWheel(BrowserKey browser, int steps);
    // The page's menu, about to show: listeners add their items in the order they connected.
    void contextMenuShown(BrowserKey browser, QMenu* menu, const QString& selection);
    void audioChanged(BrowserKey browser, bool audible, bool muted);
    void rendererGone(BrowserKey browser, int status);
    void downloadStarted(quint32 id, const QString& address, const QString& path);
    void downloadChanged(quint32 id, qint64 received, qint64 total, DownloadState state,
                         const QString& reason);
    void permissionRequested(BrowserKey browser, const QString& origin, PagePermission permission);
    void permissionCanceled(BrowserKey browser, const QString& origin, PagePermission permission);
    void notification(const QString& origin, const QString& title, const QString& message);
    // The content filter blocked a request of the browser's page.
    void requestBlocked(BrowserKey browser, const QString& address);
    // The pointer came over a link (address), or left it (empty).
    void linkHovered(BrowserKey browser, const QString& address);
    // What the browser's own scripts in a page's main frame sent (EngineEvents::onPageMessage).
    void pageMessage(BrowserKey browser, const QString& message);

private:
    PopupAnswer popup_;
    CertificateAnswerer certificate_;
    DialogAnswer dialog_;
};

}  // namespace tarvel
