#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include "browser/engine/engine.h"
#include "browser/engine/page_events.h"

namespace tarvel {

namespace ui {
class TabStrip;
}
class TabList;
class TabSet;
class NavigationView;
class BrowserCommands;

// Receives everything the engine reports, brings the tab set, the tab strip and the toolbar up
// to date, and hands each event on as a signal of events() to whoever connected to it.
class PageEventHandler : public EngineEvents {
public:
    PageEventHandler(std::filesystem::path runDirectory, Engine& engine, TabList& tabs,
                     TabSet& tabSet, ui::TabStrip& strip, NavigationView& view,
                     BrowserCommands& commands);

    // The engine's command line as it was given to the engine.
    const QStringList& commandLineCopy() const { return commandLineCopy_; }
    std::uint32_t finishedLoads() const { return firstLoadCount_; }
    // The local start page shown in the first tab at start.
    QString startPageAddress() const;
    // The browser a page opens next goes behind the current tab.
    bool nextInBackground() const { return nextInBackground_; }
    // The events of this window's pages, for its features to connect to.
    PageEvents& events() { return events_; }
    // The first tab's address in place of the start page (a further or private window's).
    void setFirstPage(std::function<QString()> firstPage) { firstPage_ = std::move(firstPage); }
    // The first load ended (the start page): true when something took the home page's place
    // (a restored session); otherwise the home page opens as designed.
    void setInsteadOfHomePage(std::function<bool(BrowserKey firstTab)> instead) {
        insteadOfHomePage_ = std::move(instead);
    }

    void onComponentInit(EngineSettings& settings) override;
    void onCommandLineInit(EngineCommandLine& commandLine) override;
    void onEngineReady() override;
    void onBrowserCreated(BrowserKey browser) override;
    PopupPlacement onBeforePopup(BrowserKey opener, WindowDisposition disposition) override;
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
    void onRequestBlocked(BrowserKey browser, const QString& address) override;
    void onLinkHovered(BrowserKey browser, const QString& address) override;
    void onPageMessage(BrowserKey browser, const QString& message) override;
    void onRenderProcessGone(BrowserKey browser, int status, int exitCode) override;
    void onDownloadStarted(quint32 id, const QString& address, const QString& path) override;
    void onDownloadChanged(quint32 id, qint64 received, qint64 total, DownloadState state,
                           const QString& reason) override;

private:
    std::filesystem::path runDirectory_;
    Engine& engine_;
    TabList& tabs_;
    TabSet& tabSet_;
    ui::TabStrip& strip_;
    NavigationView& view_;
    BrowserCommands& commands_;
    PageEvents events_;
    std::function<QString()> firstPage_;
    std::function<bool(BrowserKey)> insteadOfHomePage_;
    QStringList commandLineCopy_;
    std::uint32_t firstLoadCount_ = 0;
    // Browsers showing the start page: once they move on, it leaves their back list.
    std::set<BrowserKey> onStartPage_;
    BrowserKey nextOpener_ = 0;      // the page opening the next browser, placed beside it
    bool nextInBackground_ = false;  // the browser a page opens next goes behind the current
};

}  // namespace tarvel
