/*
 * Translates engine callbacks into changes of the tab list, the tab strip and the tab set, and
 * passes most of them on as signals of events_. Callbacks that touch a tab first turn the browser
 * key into a tab index, where 0 means that no tab has it. Some state lives from one callback to a
 * later one: onBeforePopup() leaves the opener and the background choice for onBrowserCreated(),
 * and onLoadEnd() remembers which browsers show the start page until their next load ends. The
 * first load to end also decides whether the home page opens.
 */
#include "browser/shell/page_event_handler.h"

#include <QCoreApplication>
#include <QUrl>

#include "browser/shell/browser_commands.h"
#include "browser/shell/navigation_view.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "common/text/leading_number.h"
#include "common/ui/event_pause.h"
#include "common/ui/tab_strip.h"

namespace tarvel {
namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The installed Pepper Flash version. There is no system-wide Flash here, so it reads as
// missing.
std::string installedFlashVersion() {
    return {};
}

}  // namespace

PageEventHandler::PageEventHandler(std::filesystem::path runDirectory, Engine& engine,
                                   TabList& tabs, TabSet& tabSet, ui::TabStrip& strip,
                                   NavigationView& view, BrowserCommands& commands)
    : runDirectory_(std::move(runDirectory)),
      engine_(engine),
      tabs_(tabs),
      tabSet_(tabSet),
      strip_(strip),
      view_(view),
      commands_(commands) {
    // The current browser is looked up when the callback runs, not when it is registered here.
    tabSet_.setTabShown([this] { emit events_.tabShown(commands_.currentBrowser()); });
}

void PageEventHandler::onComponentInit(EngineSettings& settings) {
    settings.cachePath = pathText(runDirectory_ / "Userdata");
    settings.userDataPath = pathText(runDirectory_ / "Userdata");
    settings.persistSessionCookies = true;
    settings.persistUserPreferences = true;
    settings.locale = "zh-CN";
}

void PageEventHandler::onCommandLineInit(EngineCommandLine& commandLine) {
    // A leading number of 26 takes the library in the run directory with the fixed version given
    // here; 27 takes the system's.
    if (readLeadingNumber(installedFlashVersion()) < 27) {
        commandLine.appendSwitchWithValue("ppapi-flash-version", "27.0.0.187");
        commandLine.appendSwitchWithValue("ppapi-flash-path",
                                          pathText(runDirectory_ / "pepflashplayer32.dll"));
    } else {
        ui::letPendingEventsRun();
        commandLine.appendSwitch("enable-system-flash");
        ui::letPendingEventsRun();
    }
    commandLine.appendSwitch("--enable-npapi");
    commandLine.appendSwitch("--allow-outdated-plugins");
    // Copied last, so that commandLineCopy() holds the switches appended above as well as those
    // present on entry.
    commandLineCopy_ = commandLine.switches;
}

void PageEventHandler::onEngineReady() {
    // Read once, here: setFirstPage() has to be called before the engine is ready to have an
    // effect on the first tab.
    if (firstPage_) {
        tabs_.newBrowser(firstPage_());
        return;
    }
    tabs_.newBrowser(startPageAddress());
}

QString PageEventHandler::startPageAddress() const {
    return QUrl::fromLocalFile(pathText(runDirectory_ / "log.html")).toString();
}

void PageEventHandler::onBrowserCreated(BrowserKey browser) {
    // A key of 0 means that no page asked for this browser, so it gets no place beside an opener.
    if (nextOpener_ != 0) {
        tabSet_.placeOpened(browser, nextOpener_, nextInBackground_);
    }
    tabSet_.onTabBrowserCreated(browser, nextInBackground_);
    // Reset once used; otherwise the next browser, opened without a page asking, would also be
    // placed beside the old opener or go to the background.
    nextInBackground_ = false;
    nextOpener_ = 0;
    emit events_.browserCreated(browser);
}

// Records the request for the next onBrowserCreated(), which uses it up. A middle click in browser
// 5 stores opener 5 and true; a request for a window stores the opener and false.
PopupPlacement PageEventHandler::onBeforePopup(BrowserKey opener, WindowDisposition disposition) {
    // A link opened with the middle button or Ctrl: a new tab behind the current one.
    // Anything else (a window, with or without features) opens in a new tab in front: a page
    // in a bare window of its own had no address box to show where it was.
    nextInBackground_ = disposition == WindowDisposition::NewBackgroundTab;
    nextOpener_ = opener;
    return PopupPlacement::BrowserArea;
}

bool PageEventHandler::onPopupRequested(BrowserKey opener, const QString& address,
                                        bool userGesture) {
    // The engine needs the answer as the return value, so this is a direct call and not a signal;
    // the certificate and dialog callbacks work the same way.
    return events_.popupAllowed(opener, address, userGesture);
}

CertificateAnswer PageEventHandler::onCertificateError(BrowserKey browser,
                                                       const CertificateProblem& problem) {
    return events_.certificateAnswer(browser, problem);
}

void PageEventHandler::onPermissionRequested(BrowserKey browser, const QString& origin,
                                             PagePermission permission) {
    // Without this check a request that no one takes up would stay unanswered; here it is refused
    // at once.
    if (events_.asksForPermissions()) {
        emit events_.permissionRequested(browser, origin, permission);
    } else {
        engine_.answerPermission(browser, origin, permission, false);  // nobody to ask
    }
}

void PageEventHandler::onPermissionCanceled(BrowserKey browser, const QString& origin,
                                            PagePermission permission) {
    emit events_.permissionCanceled(browser, origin, permission);
}

void PageEventHandler::onNotification(const QString& origin, const QString& title,
                                      const QString& message) {
    emit events_.notification(origin, title, message);
}

bool PageEventHandler::onPageDialog(BrowserKey browser, PageDialog& dialog) {
    return events_.dialogShown(browser, dialog);
}

void PageEventHandler::onCanClose(BrowserKey browser) {
    // Drops the key so that the set doesn't keep closed browsers. Listeners then hear that full
    // screen has ended, whether or not the page was in it, and that the browser closed, before the
    // tab set handles the closing.
    onStartPage_.erase(browser);
    emit events_.pageFullScreenChanged(browser, false);
    emit events_.browserClosed(browser);
    tabSet_.onTabBrowserClosing(browser);
}

void PageEventHandler::onAddressChanged(BrowserKey browser, const QString& address) {
    const int index = tabs_.indexOf(browser);
    // The flag after each text says whether that text is to be set: here the address changes and
    // the title stays. onTitleChanged() does the reverse.
    tabs_.setTexts(index, address, true, QString(), false);
    // A tab turns only while its page loads: an address changed by the page itself (a
    // fragment, pushState) or reported after its load ended would leave it turning.
    if (engine_.isLoading(browser)) {
        strip_.setState(index, ui::TabStrip::Loading);
    }
    emit events_.addressChanged(browser, address);
}

void PageEventHandler::onTitleChanged(BrowserKey browser, const QString& title) {
    const int index = tabs_.indexOf(browser);
    strip_.setCaption(index, title);
    tabs_.setTexts(index, QString(), false, title, true);
}

void PageEventHandler::onIconChanged(BrowserKey browser, const QIcon& icon) {
    const int index = tabs_.indexOf(browser);
    // An arriving icon ends the Loading state too, even if the load itself hasn't ended yet.
    strip_.setState(index, ui::TabStrip::Loaded);
    strip_.setIcon(index, icon);
}

void PageEventHandler::onDisplayModeChanged(BrowserKey browser, bool fullScreen) {
    emit events_.pageFullScreenChanged(browser, fullScreen);
}

void PageEventHandler::onLoadingStateChanged(BrowserKey browser, bool, bool canGoBack,
                                             bool canGoForward) {
    const int index = tabs_.indexOf(browser);
    tabs_.setNavigation(index, canGoBack, canGoForward);
    tabs_.showNavigation(index);  // only a current tab's state shows
}

void PageEventHandler::onLoadStart(BrowserKey browser) {
    const int index = tabs_.indexOf(browser);
    // Both directions are off from the start of a load until onLoadingStateChanged() or
    // onLoadEnd() stores the real values.
    tabs_.setNavigation(index, false, false);
    tabs_.showNavigation(index);
    strip_.setState(index, ui::TabStrip::Loading);
    emit events_.loadStarted(browser);
}

void PageEventHandler::onLoadEnd(BrowserKey browser, int httpStatus) {
    const int index = tabs_.indexOf(browser);
    // The start page is shown, never kept: neither in the history nor in the back list of the
    // page that follows it.
    const bool startPage = index != 0 && tabs_.tabText(index, 1) == startPageAddress();
    if (startPage) {
        onStartPage_.insert(browser);
    } else if (onStartPage_.erase(browser) != 0) {
        engine_.forgetOtherEntries(browser);
    }
    strip_.setState(index, ui::TabStrip::Loaded);
    // Asked after forgetOtherEntries(), so that the back button reflects the shortened history.
    tabs_.setNavigation(index, engine_.canGoBack(browser), engine_.canGoForward(browser));
    tabs_.showNavigation(index);
    // Clicks and keys stay queued here, but other events run and can change the tabs, so index
    // must not be used after this line.
    ui::letPendingEventsRun(QEventLoop::ExcludeUserInputEvents);
    // Pending events may have closed tabs meanwhile: look the tab up again.
    const int now = tabs_.indexOf(browser);
    if (now != 0 && !startPage) {
        emit events_.visited(browser, tabs_.tabText(now, 1), tabs_.tabText(now, 2));
    }
    // Sent even when the tab has gone, so a listener that saw loadStarted also sees the end;
    // visited and pageLoaded need a tab that still exists.
    emit events_.loadEnded(browser);
    if (now != 0) {
        emit events_.pageLoaded(browser, httpStatus);
    }
    // The count goes up with each load that ends, but insteadOfHomePage_ is asked at the first one
    // only. If it is unset or returns false, the home page opens; that page's own load then ends
    // with a count of 2 or more and opens nothing.
    if (++firstLoadCount_ == 1 && !(insteadOfHomePage_ && insteadOfHomePage_(browser))) {
        commands_.openHomePage();
    }
}

void PageEventHandler::onBeforeDownload(BrowserKey, const QString&) {
    // The engine's download window asks where to save and shows the transfer.
}

bool PageEventHandler::onConsoleMessage(BrowserKey, int, const QString&, const QString&, int) {
    return false;
}

bool PageEventHandler::onContextMenu(BrowserKey browser) {
    engine_.copySelection(browser);
    return false;
}

void PageEventHandler::onFindResult(BrowserKey browser, int activeMatch, int matches) {
    emit events_.findResult(browser, activeMatch, matches);
}

void PageEventHandler::onZoomWheel(BrowserKey browser, int steps) {
    emit events_.zoomWheel(browser, steps);
}

void PageEventHandler::onAudioChanged(BrowserKey browser, bool audible, bool muted) {
    emit events_.audioChanged(browser, audible, muted);
}

void PageEventHandler::onRenderProcessGone(BrowserKey browser, int status, int) {
    // Listeners get the status but not the exit code.
    emit events_.rendererGone(browser, status);
}

void PageEventHandler::onDownloadStarted(quint32 id, const QString& address, const QString& path) {
    emit events_.downloadStarted(id, address, path);
}

void PageEventHandler::onDownloadChanged(quint32 id, qint64 received, qint64 total,
                                         DownloadState state, const QString& reason) {
    // The id ties an update to the address and path announced by downloadStarted, which are not
    // repeated here.
    emit events_.downloadChanged(id, received, total, state, reason);
}

void PageEventHandler::onContextMenuShown(BrowserKey browser, QMenu* menu,
                                          const QString& selection) {
    emit events_.contextMenuShown(browser, menu, selection);
}

void PageEventHandler::onLinkToNewWindow(BrowserKey, const QString& address) {
    // The browser key is dropped, so the signal doesn't tell which page the link was on.
    emit events_.linkToNewWindow(address);
}

void PageEventHandler::onRequestBlocked(BrowserKey browser, const QString& address) {
    emit events_.requestBlocked(browser, address);
}

void PageEventHandler::onLinkHovered(BrowserKey browser, const QString& address) {
    emit events_.linkHovered(browser, address);
}

void PageEventHandler::onPageMessage(BrowserKey browser, const QString& message) {
    emit events_.pageMessage(browser, message);
}

}  // namespace tarvel
