#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/engine/engine_version.h"

class QMenu;
class QPrinter;
class QWidget;

namespace tarvel {

// A browser is known by its key: a number unique to it, never reused within a run.
using BrowserKey = std::int64_t;

// Start-up settings that the browser fills in before the engine starts.
struct EngineSettings {
    QString cachePath;
    QString userDataPath;
    bool persistSessionCookies = false;
    bool persistUserPreferences = false;
    QString locale;
};

// Switches appended to the engine's command line before it starts.
struct EngineCommandLine {
    QStringList switches;  // each "--name" or "--name=value"

    void appendSwitch(const QString& name);
    void appendSwitchWithValue(const QString& name, const QString& value);
    // The switches as the engine reads them from its environment: one holding a blank or a
    // quote (a run folder "My Apps") is quoted, so it stays one switch.
    QByteArray environmentText() const;
};

// A download's state as the engine reports it.
enum class DownloadState { Running = 0, Paused = 1, Done = 2, Cancelled = 3, Interrupted = 4 };

// A page's certificate the engine refused: what is wrong with it, for whom.
struct CertificateProblem {
    quint64 id = 0;  // names the question until it is answered
    QString address;
    QString host;
    int code = 0;  // Chromium's net error (-200 wrong host, -201 expired, -202 unknown issuer…)
    QString description;
    bool overridable = false;  // the user may go on past it
    QByteArray certificate;    // the SHA-256 of the server's own certificate
};

// What becomes of a refused certificate: refused, accepted, or asked of the user first
// (answerCertificate follows).
enum class CertificateAnswer { Refuse, Accept, Ask };

// What a page may ask to use (QWebEnginePage::Feature, in that order).
enum class PagePermission {
    Notifications = 0,
    Location = 1,
    Microphone = 2,
    Camera = 3,
    CameraAndMicrophone = 4,
    MouseLock = 5,
    Screen = 6,
    ScreenAndSound = 7
};

// A page's JavaScript dialog: alert, confirm or prompt, and the user's answer.
struct PageDialog {
    enum Kind { Alert, Confirm, Prompt };
    Kind kind = Alert;
    QString origin;
    QString message;
    QString text;           // a prompt's text: its default, then the answer
    bool accepted = false;  // 确定
};

// Where a browser opened by a page goes.
enum class PopupPlacement { BrowserArea, OwnWindow };

// Where a page asks its new browser to go, as Chromium's window-open dispositions number them.
enum class WindowDisposition {
    NewForegroundTab = 3,
    NewBackgroundTab = 4,  // a link opened with the middle button or Ctrl
    NewPopup = 5,
    NewWindow = 6,
};

// What a page's request loads, grouped as content filters name it.
enum class ResourceKind {
    MainFrame,
    SubFrame,
    Stylesheet,
    Script,
    Image,
    Font,
    Media,
    Xhr,
    WebSocket,
    Ping,
    Object,
    Other
};

// Decides whether a request a page makes is blocked: called on the interface thread for
// every request of the engine's profile, so it must be quick. address is the request's,
// page the address of the document it is made for (the tab's page; the request's own for a
// page loading in a tab), both encoded as sent.
class RequestFilter {
public:
    virtual ~RequestFilter() = default;
    virtual bool blocks(const QByteArray& address, const QByteArray& page, ResourceKind kind) = 0;
};

// The scheme of the style sheets the browser itself gives pages ("tarvel-sheet:PATH?QUERY";
// see Engine::setPageSheets). Pages of any site may link them, whatever their content policy.
inline constexpr char kPageSheetScheme[] = "tarvel-sheet";

// Makes the style sheet a frame linked at an address of kPageSheetScheme (UTF-8; empty when
// there is none), or refuses it (nullopt: the link fails, as one to an address that is not
// there). origin: the origin of the document that asked (scheme, host and port), as the engine
// saw it; empty when it is opaque or unknown. Asked on the interface thread, so it must be
// quick.
using PageSheets =
    std::function<std::optional<QByteArray>(const QUrl& address, const QUrl& origin)>;

// Whose word a load of the browser's is: the user's, who typed the address or chose it in the
// address box (a paste sent from there too), or anything else's — a drop, a link, the command
// line, the session, the home page. Only a typed load opens the engine's internal and debug
// addresses (internal_address.h); a page's own navigations never do.
enum class LoadOrigin { Browser, Typed };

// A load that ended in the engine's page for a network error (see onLoadEnd).
constexpr int kNetworkErrorPage = -1;

// What the engine reports, all on the user-interface thread.
class EngineEvents {
public:
    virtual ~EngineEvents() = default;

    virtual void onComponentInit(EngineSettings& settings) = 0;
    virtual void onCommandLineInit(EngineCommandLine& commandLine) = 0;
    virtual void onEngineReady() = 0;
    virtual void onBrowserCreated(BrowserKey browser) = 0;
    virtual PopupPlacement onBeforePopup(BrowserKey opener, WindowDisposition disposition) = 0;
    // The browser is closing; it is gone once this returns.
    virtual void onCanClose(BrowserKey browser) = 0;

    virtual void onAddressChanged(BrowserKey browser, const QString& address) = 0;
    virtual void onTitleChanged(BrowserKey browser, const QString& title) = 0;
    virtual void onIconChanged(BrowserKey browser, const QIcon& icon) = 0;
    virtual void onDisplayModeChanged(BrowserKey browser, bool fullScreen) = 0;
    virtual void onLoadingStateChanged(BrowserKey browser, bool loading, bool canGoBack,
                                       bool canGoForward) = 0;
    virtual void onLoadStart(BrowserKey browser) = 0;
    // httpStatus: the server's status, 200 for a page without one, 0 for a load that ended
    // otherwise, kNetworkErrorPage for the engine's page telling of a network error.
    virtual void onLoadEnd(BrowserKey browser, int httpStatus) = 0;
    virtual void onBeforeDownload(BrowserKey browser, const QString& address) = 0;
    // A page's console message (never written to the browser's output); the answer is not used.
    virtual bool onConsoleMessage(BrowserKey browser, int level, const QString& message,
                                  const QString& source, int line) = 0;
    // True keeps the engine's own context menu from showing.
    virtual bool onContextMenu(BrowserKey browser) = 0;

    // Beside the designed events, for the page tools; each does nothing unless taken.
    // A search in the page ended: the active match (1-based, 0 for none) of so many.
    virtual void onFindResult(BrowserKey, int /*activeMatch*/, int /*matches*/) {}
    // Ctrl and the mouse wheel over a page: steps up (positive) or down.
    virtual void onZoomWheel(BrowserKey, int /*steps*/) {}
    // A page began or stopped playing sound, or was muted or unmuted.
    virtual void onAudioChanged(BrowserKey, bool /*audible*/, bool /*muted*/) {}
    // The page's renderer ended: crashed (status 2), killed (3) or out of memory (4); a normal
    // end is 0 (QWebEnginePage::RenderProcessTerminationStatus).
    virtual void onRenderProcessGone(BrowserKey, int /*status*/, int /*exitCode*/) {}
    // A download the user accepted (the save-as step comes first) began; id is the engine's
    // own for it, path the file it is saved to.
    virtual void onDownloadStarted(quint32 /*id*/, const QString& /*address*/,
                                   const QString& /*path*/) {}
    // A download's progress or state changed.
    virtual void onDownloadChanged(quint32 /*id*/, qint64 /*received*/, qint64 /*total*/,
                                   DownloadState /*state*/, const QString& /*reason*/) {}
    // A page's certificate was refused; the load waits for the answer (Ask: until
    // Engine::answerCertificate). A problem that is not overridable is refused whatever the
    // answer, and the page shows the engine's error.
    virtual CertificateAnswer onCertificateError(BrowserKey, const CertificateProblem&) {
        return CertificateAnswer::Refuse;
    }
    // A page's origin asks to use something; Engine::answerPermission answers, at once or
    // later. The page may give up asking first (onPermissionCanceled).
    virtual void onPermissionRequested(BrowserKey, const QString& /*origin*/, PagePermission) {}
    virtual void onPermissionCanceled(BrowserKey, const QString& /*origin*/, PagePermission) {}
    // A page shows a JavaScript dialog and waits for it; true when the answer is in dialog.
    // False leaves the engine's own dialog to ask.
    virtual bool onPageDialog(BrowserKey, PageDialog& /*dialog*/) { return false; }
    // A page the user let show notifications shows one.
    virtual void onNotification(const QString& /*origin*/, const QString& /*title*/,
                                const QString& /*message*/) {}
    // A page asks to open address in a new tab or window; userGesture when the user clicked
    // for it. False keeps it from opening (a blocked pop-up).
    virtual bool onPopupRequested(BrowserKey /*opener*/, const QString& /*address*/,
                                  bool /*userGesture*/) {
        return true;
    }
    // A page's context menu is about to show: items may be added to it. selection is the
    // text selected in the page (empty when none).
    virtual void onContextMenuShown(BrowserKey, QMenu* /*menu*/, const QString& /*selection*/) {}
    // 在新窗口中打开链接 was chosen on a link: the browser opens a window of its own for it.
    virtual void onLinkToNewWindow(BrowserKey, const QString& /*address*/) {}
    // The request filter blocked a request of the browser's page.
    virtual void onRequestBlocked(BrowserKey, const QString& /*address*/) {}
    // The pointer came over a link of the browser's page (address), or left it (empty).
    virtual void onLinkHovered(BrowserKey, const QString& /*address*/) {}
    // A script of the browser's own in the main frame of the browser's page (ScriptWorld::Own)
    // called __tarvelPost(message). The page's own scripts cannot: what comes here is the
    // browser's scripts' word, though what they read from the page is the page's.
    virtual void onPageMessage(BrowserKey, const QString& /*message*/) {}
};

// The engine as the browser uses it. Every operation on a key that names no browser (any more)
// does nothing and gives false.
class Engine {
public:
    virtual ~Engine() = default;

    // Applies the settings and switches that the events give, then reports onEngineReady
    // from the event loop. False when the engine cannot run.
    virtual bool start(EngineEvents* events, QWidget* browserArea) = 0;

    // A new browser in the browser area loading address (nothing when it is empty); returns
    // its key at once (0 when the engine has not started), onBrowserCreated follows from the
    // event loop.
    virtual BrowserKey createBrowser(const QString& address,
                                     LoadOrigin origin = LoadOrigin::Browser) = 0;
    virtual bool exists(BrowserKey browser) const = 0;
    // Makes the browser the one shown (its own window is raised when it has one).
    virtual void show(BrowserKey browser) = 0;
    virtual void focus(BrowserKey browser) = 0;
    // Asks the page to close, which it may refuse; onCanClose reports a close.
    virtual void close(BrowserKey browser) = 0;
    virtual void closeAll() = 0;
    // Releases every browser and the engine itself; no event follows.
    virtual void quit() = 0;

    // The browser's page is loading now (an address can change without a load: a fragment,
    // a page's pushState, a navigation reported late).
    virtual bool isLoading(BrowserKey /*browser*/) const { return true; }
    virtual bool canGoBack(BrowserKey browser) const = 0;
    virtual bool canGoForward(BrowserKey browser) const = 0;
    virtual void goBack(BrowserKey browser) = 0;
    virtual void goForward(BrowserKey browser) = 0;
    virtual void reload(BrowserKey browser) = 0;
    // The pages behind (back) or ahead of the current one in a browser's history, nearest
    // first, at most 15; goToEntry goes to one of them by its index.
    struct HistoryEntryInfo {
        int index = 0;
        QString title;
        QString address;
    };
    virtual std::vector<HistoryEntryInfo> historyEntries(BrowserKey /*browser*/,
                                                         bool /*back*/) const {
        return {};
    }
    virtual void goToEntry(BrowserKey /*browser*/, int /*index*/) {}
    // Drops every entry of the back and forward lists; the current page stays.
    virtual void forgetOtherEntries(BrowserKey /*browser*/) {}
    // The page commands other browsers bind keys to; an engine without them does nothing.
    enum class PageCommand {
        ReloadBypassingCache,
        SavePage,
        ViewSource,
        Stop,
        ScrollToTop,
        ScrollToBottom
    };
    virtual void pageCommand(BrowserKey /*browser*/, PageCommand /*command*/) {}
    // Sees the mouse and key events of every page's widget (the one under the view that
    // takes them) before the page does; an event it takes never reaches the page. Events it
    // sends to that widget itself pass through it again. The filter added last sees first.
    virtual void addPageInputFilter(QObject* /*filter*/) {}
    // Sees the drag-and-drop events of every page's view (where the engine takes them) before
    // the page does.
    virtual void addPageDropFilter(QObject* /*filter*/) {}

    // Loads address in the main frame: a full address exactly as given, one without a scheme
    // as a user types it (urlOfAddress). An internal address loads only when typed.
    virtual void load(BrowserKey browser, const QString& address,
                      LoadOrigin origin = LoadOrigin::Browser) = 0;
    // The same, sending referrer with the request.
    virtual void loadWithReferrer(BrowserKey browser, const QString& address,
                                  const QString& referrer) = 0;
    virtual void copySelection(BrowserKey browser) = 0;
    // Takes the page out of the full screen it asked for; it reports leaving as usual.
    virtual void exitFullScreen(BrowserKey browser) = 0;

    // Finds text in the page, the next match or the previous one, and highlights every match;
    // onFindResult follows. An empty text ends finding and leaves the last match selected.
    virtual void find(BrowserKey browser, const QString& text, bool backward,
                      bool caseSensitive) = 0;
    // The page's zoom factor (1 for 100 %).
    virtual void setZoom(BrowserKey browser, double factor) = 0;
    virtual double zoom(BrowserKey browser) const = 0;
    virtual void setMuted(BrowserKey browser, bool muted) = 0;
    virtual bool isMuted(BrowserKey browser) const = 0;
    // Prints the page on printer, then calls done (with true when it printed) from the
    // event loop; the printer must live until then.
    virtual void print(BrowserKey browser, QPrinter* printer, std::function<void(bool)> done) = 0;
    // Clears what the engine keeps for every site: its cookies and other site data, its HTTP
    // cache, its list of visited links.
    virtual void clearBrowsingData(bool cookies, bool cache, bool visitedLinks) = 0;
    // Empties the engine's HTTP cache (what the engine clears as its cache), keeping cookies and
    // other site data; done comes once the engine has finished (from the event loop; never when
    // the engine goes first). An engine without a cache calls it at once.
    virtual void clearHttpCache(std::function<void()> done) { done(); }
    // A download the engine runs in this run (by its id); nothing for another.
    virtual void pauseDownload(quint32 id) = 0;
    virtual void resumeDownload(quint32 id) = 0;
    virtual void cancelDownload(quint32 id) = 0;
    // Downloads address again into path, without asking where (a retry).
    virtual void downloadAgain(const QString& address, const QString& path) = 0;
    // The page's back/forward list with its current entry, and loading such a list again
    // (which goes to its current entry).
    virtual QByteArray saveHistory(BrowserKey browser) const = 0;
    virtual void restoreHistory(BrowserKey browser, const QByteArray& state) = 0;
    // Saves the page as a PDF file, then calls done from the event loop.
    virtual void printToPdf(BrowserKey browser, const QString& path,
                            std::function<void(bool)> done) = 0;

    // Calls answered from the event loop once the page's renderer has run a trivial script:
    // a page that loops in script never answers.
    virtual void ping(BrowserKey /*browser*/, std::function<void()> /*answered*/) {}
    // Ends the page's renderer at once (the page shows as killed).
    virtual void killRenderer(BrowserKey /*browser*/) {}
    // The answer to a page's request to use something.
    virtual void answerPermission(BrowserKey /*browser*/, const QString& /*origin*/,
                                  PagePermission /*permission*/, bool /*granted*/) {}
    // The answer to a certificate problem asked of the user: go on to the page, or not.
    virtual void answerCertificate(quint64 /*id*/, bool /*proceed*/) {}
    // What the engine is and how old: its own version and the Chromium it is built on, with
    // the security patch level it carries; empty where there is no real engine.
    virtual EngineVersion version() const { return {}; }
    // A new engine of the same kind, not started, whose profile keeps nothing on disk: no
    // cookies, cache or site data outlive it (a private window's). Null where there is none.
    virtual std::unique_ptr<Engine> offTheRecord() const { return nullptr; }
    // An engine for another window on this engine's profile (cookies, cache and downloads
    // shared); it must quit before this one. Null when there is none.
    virtual std::unique_ptr<Engine> sibling() const { return nullptr; }
    // The filter every request of the engine's pages passes (null: none); the profile's other
    // engines share it.
    virtual void setRequestFilter(std::shared_ptr<RequestFilter> /*filter*/) {}
    // A script run in every frame of every page as its document is created, before the page's
    // own; a script of the same name is replaced, an empty source takes it away. Pages loaded
    // before keep what they had. In a world of its own, the page's scripts see neither it nor
    // what it defines, but each frame then pays for a world of its own (milliseconds); in the
    // page's world they see what it leaves in the document, not what it keeps in its closures.
    enum class ScriptWorld { Own, Page };
    virtual void setDocumentScript(const QString& /*name*/, const QString& /*source*/,
                                   ScriptWorld /*world*/ = ScriptWorld::Own) {}
    // What answers the pages' links to kPageSheetScheme (none: every such sheet is empty); the
    // profile's other engines share it.
    virtual void setPageSheets(PageSheets /*sheets*/) {}
    // The engine's developer tools for the browser's page: a widget the caller places (and may
    // move to another parent), made on first asking; null where there is none. Closing them
    // takes the widget away; they close with the page too.
    virtual QWidget* devTools(BrowserKey /*browser*/) { return nullptr; }
    virtual void closeDevTools(BrowserKey /*browser*/) {}
    virtual bool hasDevTools(BrowserKey /*browser*/) const { return false; }
    // Runs script in the browser's page (its main frame), in a world of its own.
    virtual void runInPage(BrowserKey /*browser*/, const QString& /*script*/) {}
    // Runs script in the main frame of the browser's page and hands its value to done (invalid
    // when there is no such page, or the script failed); done comes from the event loop, later.
    // In the page's world, the page may have changed what the script reads: its value is then
    // the page's word, not the browser's.
    virtual void evaluateInPage(BrowserKey /*browser*/, const QString& /*script*/,
                                std::function<void(const QVariant&)> done,
                                ScriptWorld /*world*/ = ScriptWorld::Page) {
        done(QVariant());
    }
    // A document of the browser's own over the browser's page, in its view (the reader's
    // article): html, in which no script runs but the browser's (evaluateOverPage, in a world
    // of its own). The page can neither script nor style it, nor reach it: it is another page,
    // of no origin of the page's. A link followed in it loads in the browser's page, and it
    // goes with the page's next load. done(true) once it is in (false: there is no such page).
    // Showing another takes the place of the one shown; removeOverPage takes it away, giving
    // the page back the keyboard.
    virtual void showOverPage(BrowserKey /*browser*/, const QString& /*html*/,
                              std::function<void(bool)> done) {
        done(false);
    }
    virtual void removeOverPage(BrowserKey /*browser*/) {}
    virtual bool hasOverPage(BrowserKey /*browser*/) const { return false; }
    // Runs script in the document over the page and hands its value to done (invalid when
    // there is none), as evaluateInPage does.
    virtual void evaluateOverPage(BrowserKey /*browser*/, const QString& /*script*/,
                                  std::function<void(const QVariant&)> done) {
        done(QVariant());
    }
    // The page's pixels as its view shows them now (the document over it, when one is):
    // device pixels, the image's device pixel ratio the screen's. Null when there is no such
    // page.
    virtual QImage grabPage(BrowserKey /*browser*/) { return {}; }
    // Calls done, from the event loop, once the page's widget has drawn its next picture, or
    // after timeoutMs when none comes (nothing changed); never when the page is gone.
    virtual void afterNextPaint(BrowserKey /*browser*/, std::function<void()> done,
                                int /*timeoutMs*/) {
        done();
    }
    // False while the engine waits for the user inside one of its own calls (the save-as step
    // of a download); an engine may only be destroyed when idle.
    virtual bool idle() const { return true; }
};

}  // namespace tarvel
