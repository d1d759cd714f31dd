#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include "browser/engine/engine.h"

namespace tarvel {

namespace ui {
class TabStrip;
}
class TabList;
class TabSet;
class NavigationView;
class BrowserCommands;

// Receives everything the engine reports and carries it to the tab set, the tab strip and
// the toolbar.
class PageEventHandler : public EngineEvents {
public:
    struct Hooks {
        // 在新窗口中打开链接: a window of the browser's own for the link.
        std::function<void(const QString& address)> linkToNewWindow;
        // A page entered (true) or left full screen; a closing browser's page leaves it.
        std::function<void(BrowserKey browser, bool on)> pageFullScreen;
        std::function<void()> hideSuggestions;
        std::function<void()> loadFinished;  // starts the favourites timer
        // Records a finished load in the history: the tab's address and title.
        std::function<void(const QString& address, const QString& title)> recordVisit;

        // Beside the designed road, for the page tools: each may be empty.
        std::function<void(BrowserKey browser, const QString& address)> pageAddress;
        std::function<void(BrowserKey browser, int httpStatus)> pageLoaded;
        std::function<void(BrowserKey browser)> browserClosed;
        std::function<void(BrowserKey browser, int active, int matches)> findResult;
        std::function<void(BrowserKey browser, int steps)> zoomWheel;
        std::function<void(BrowserKey browser, QMenu* menu, const QString& selection)> contextMenu;
        std::function<void(BrowserKey browser, bool audible, bool muted)> audio;
        std::function<void(BrowserKey browser)> browserCreated;
        std::function<void(quint32 id, const QString& address, const QString& path)>
            downloadStarted;
        std::function<void(quint32 id, qint64 received, qint64 total, int state,
                           const QString& reason)>
            downloadChanged;
        std::function<void(BrowserKey browser, int status)> rendererGone;
        // The first load ended (the start page): true when something took the home page's
        // place (a restored session); otherwise the home page opens as designed.
        std::function<bool(BrowserKey firstTab)> insteadOfHomePage;
        // A page asks to open a tab or window (PopupPlacement aside): false blocks it.
        std::function<bool(BrowserKey opener, const QString& address, bool userGesture)>
            popupRequested;
        std::function<void(BrowserKey browser)> loadStarted;
        std::function<CertificateAnswer(BrowserKey browser, const CertificateProblem& problem)>
            certificateError;
        std::function<void(BrowserKey, const QString& origin, PagePermission)> permissionRequested;
        std::function<void(BrowserKey, const QString& origin, PagePermission)> permissionCanceled;
        std::function<void(const QString& origin, const QString& title, const QString& message)>
            notification;
        std::function<bool(BrowserKey, PageDialog&)> pageDialog;
        // The first tab's address in place of the start page (a private window's home page).
        std::function<QString()> firstPage;
    };

    PageEventHandler(std::filesystem::path runDirectory, Engine& engine, TabList& tabs,
                     TabSet& tabSet, ui::TabStrip& strip, NavigationView& view,
                     BrowserCommands& commands, Hooks hooks);

    // The engine's command line as it was given to the engine.
    const QStringList& commandLineCopy() const { return commandLineCopy_; }
    std::uint32_t finishedLoads() const { return firstLoadCount_; }
    // The local start page shown in the first tab at start.
    QString startPageAddress() const;
    // The browser a page opens next goes behind the current tab.
    bool nextInBackground() const { return nextInBackground_; }
    Hooks& hooks() { return hooks_; }

    void onComponentInit(EngineSettings& settings) override;
    void onCommandLineInit(EngineCommandLine& commandLine) override;
    void onEngineReady() override;
    void onBrowserCreated(BrowserKey browser) override;
    PopupPlacement onBeforePopup(BrowserKey opener, int disposition) override;
    bool onPopupRequested(BrowserKey opener, const QString& address, bool userGesture) override;
    CertificateAnswer onCertificateError(BrowserKey browser,
                                         const CertificateProblem& problem) override;
    void onPermissionRequested(BrowserKey browser, const QString& origin,
                               PagePermission permission) override;
    void onPermissionCanceled(BrowserKey browser, const QString& origin,
                              PagePermission permission) override;
    void onNotification(const QString& origin, const QString& title,
                        const QString& message) override;
    bool onPageDialog(BrowserKey browser, PageDialog& dialog) override;
    void onCanClose(BrowserKey browser) override;
    void onAddressChanged(BrowserKey browser, const QString& address) override;
    void onTitleChanged(BrowserKey browser, const QString& title) override;
    void onIconChanged(BrowserKey browser, const QIcon& icon) override;
    void onDisplayModeChanged(BrowserKey browser, bool fullScreen) override;
    void onLoadingStateChanged(BrowserKey browser, bool loading, bool canGoBack,
                               bool canGoForward) override;
    void onLoadStart(BrowserKey browser) override;
    void onLoadEnd(BrowserKey browser, int httpStatus) override;
    void onBeforeDownload(BrowserKey browser, const QString& address) override;
    bool onConsoleMessage(BrowserKey browser, int level, const QString& message,
                          const QString& source, int line) override;
    bool onContextMenu(BrowserKey browser) override;
    void onFindResult(BrowserKey browser, int activeMatch, int matches) override;
    void onZoomWheel(BrowserKey browser, int steps) override;
    void onAudioChanged(BrowserKey browser, bool audible, bool muted) override;
    void onContextMenuShown(BrowserKey browser, QMenu* menu, const QString& selection) override;
    void onLinkToNewWindow(BrowserKey browser, const QString& address) override;
    void onRenderProcessGone(BrowserKey browser, int status, int exitCode) override;
    void onDownloadStarted(quint32 id, const QString& address, const QString& path) override;
    void onDownloadChanged(quint32 id, qint64 received, qint64 total, int state,
                           const QString& reason) override;

private:
    std::filesystem::path runDirectory_;
    Engine& engine_;
    TabList& tabs_;
    TabSet& tabSet_;
    ui::TabStrip& strip_;
    NavigationView& view_;
    BrowserCommands& commands_;
    Hooks hooks_;
    QStringList commandLineCopy_;
    std::uint32_t firstLoadCount_ = 0;
    // Browsers showing the start page: once they move on, it leaves their back list.
    std::set<BrowserKey> onStartPage_;
    BrowserKey nextOpener_ = 0;      // the page opening the next browser, placed beside it
    bool nextInBackground_ = false;  // the browser a page opens next goes behind the current
};

}  // namespace tarvel
