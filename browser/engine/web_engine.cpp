#include "browser/engine/web_engine.h"

#include <signal.h>
#include <unistd.h>

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#if __has_include(<QWebEngineProfileBuilder>)
#include <QWebEngineProfileBuilder>
#endif
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

#include "browser/engine/cache_entry_watch.h"
#include "browser/engine/dev_tools_page.h"
#include "browser/engine/download_dialog.h"
#include "browser/engine/engine_page.h"
#include "browser/engine/kept_history.h"
#include "browser/engine/over_page.h"
#include "browser/engine/page_host.h"
#include "browser/engine/page_permissions.h"
#include "browser/engine/page_sheet_handler.h"
#include "browser/engine/referrer_interceptor.h"
#include "browser/engine/unreported_load.h"
#include "browser/navigation/host_display.h"
#include "browser/navigation/typed_address.h"

namespace tarvel {
namespace {

// InNewWindow leaves the switch by its break, so it and a value outside the four cases both end as
// NewWindow.
WindowDisposition dispositionOf(QWebEngineNewWindowRequest::DestinationType destination) {
    switch (destination) {
        case QWebEngineNewWindowRequest::InNewTab:
            return WindowDisposition::NewForegroundTab;
        case QWebEngineNewWindowRequest::InNewBackgroundTab:
            return WindowDisposition::NewBackgroundTab;
        case QWebEngineNewWindowRequest::InNewDialog:
            return WindowDisposition::NewPopup;
        case QWebEngineNewWindowRequest::InNewWindow:
            break;
    }
    return WindowDisposition::NewWindow;
}

// How long a click or key press counts as the user's action for a navigation it starts.
constexpr qint64 kUserActionMs = 1000;

// Folds the outcome of a load into one number. An HTTP error keeps the server's code, so a missing
// page gives 404; a connection, DNS, HTTP or FTP failure gives kNetworkErrorPage; a success gives
// 200 and what remains, an aborted load included, gives 0. The status code test stands first
// because errorCode() then holds the server's number and not a network error.
int httpStatusOf(const QWebEngineLoadingInfo& info) {
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return info.errorCode();
    }
    // The engine's own page for a network error (not a load stopped or left: net::ERR_ABORTED).
    constexpr int kAborted = -3;
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != kAborted &&
        (info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain ||
         info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain ||
         info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain ||
         info.errorDomain() == QWebEngineLoadingInfo::FtpErrorDomain)) {
        return kNetworkErrorPage;
    }
    return info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? 200 : 0;
}

// A link's menu as Chromium has it: the link's items without the page's 后退, 前进 and 重新加载,
// in the words of the tab strip's menu (Qt's own say 页签 and 选项卡), and 在新标签页中打开链接
// opening the tab behind the current one.
// toNewWindow: what 在新窗口中打开链接 does.
void tidyLinkMenu(QMenu* menu, QWebEngineView* view, std::function<void()> toNewWindow) {
    // These actions belong to the page, not to the menu. Taking one out of the menu leaves the
    // action itself alive for its other uses.
    for (const auto action : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload,
                              QWebEnginePage::OpenLinkInNewBackgroundTab}) {
        menu->removeAction(view->pageAction(action));
    }
    QAction* newTab = view->pageAction(QWebEnginePage::OpenLinkInNewTab);
    if (menu->actions().contains(newTab)) {
        // The replacement is inserted before the old entry is taken out, because insertAction()
        // needs that entry to mark the place. The menu is its parent, so it goes when the menu
        // does.
        auto* behind = new QAction("在新标签页中打开链接", menu);
        QObject::connect(behind, &QAction::triggered, view, [view] {
            view->page()->triggerAction(QWebEnginePage::OpenLinkInNewBackgroundTab);
        });
        menu->insertAction(newTab, behind);
        menu->removeAction(newTab);
    }
    if (QAction* window = view->pageAction(QWebEnginePage::OpenLinkInNewWindow);
        menu->actions().contains(window)) {
        auto* own = new QAction("在新窗口中打开链接", menu);
        QObject::connect(own, &QAction::triggered, view, std::move(toNewWindow));
        menu->insertAction(window, own);
        menu->removeAction(window);
    }
    // No separator first, last or twice.
    QAction* previous = nullptr;
    // actions() returns a copy of the list, so entries can be removed while it is walked. previous
    // is the last entry kept. With separator, Copy, separator, separator, the first and the fourth
    // go in this loop, and the third goes below because it is then the last.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && (previous == nullptr || previous->isSeparator())) {
            menu->removeAction(action);
            continue;
        }
        previous = action;
    }
    if (previous != nullptr && previous->isSeparator()) {
        menu->removeAction(previous);
    }
}

// Whether a page adopted for window.open must be handed its web preferences (see
// WebEngine::adopt). Nothing in the engine's interface tells of the mend, which lies in its
// internals; the Chromium it is built on tells which engine runs: the legacy one (Chromium 102)
// crashes without the hand-over, the current ones (from Chromium 122 on) do not.
bool adoptedPagesLackPreferences() {
    static const bool lacking = [] {
        const QByteArray version(qWebEngineChromiumVersion());
        bool read = false;
        const int major = version.left(version.indexOf('.')).toInt(&read);
        return !read || major < 122;
    }();
    return lacking;
}

// A profile's storage, given to the engine as the profile is made.
struct ProfileStorage {
    QString name;
    QString dataPath;   // empty: the engine's own place for name
    QString cachePath;  // likewise
    QWebEngineProfile::HttpCacheType httpCache = QWebEngineProfile::DiskHttpCache;
    QWebEngineProfile::PersistentCookiesPolicy cookies = QWebEngineProfile::AllowPersistentCookies;
};

// Where the engine has a builder of profiles, the profile is made with its storage: the engine
// reads where it keeps its data as it makes a profile (its extensions are kept there), and a
// place given afterwards leaves the profile's parts at odds with each other. The legacy engine
// has none, and takes the storage on the profile it made.
QWebEngineProfile* makeProfile(const ProfileStorage& storage, QObject* parent) {
#if __has_include(<QWebEngineProfileBuilder>)
    QWebEngineProfileBuilder builder;
    if (!storage.dataPath.isEmpty()) {
        builder.setPersistentStoragePath(storage.dataPath);
    }
    if (!storage.cachePath.isEmpty()) {
        builder.setCachePath(storage.cachePath);
    }
    builder.setHttpCacheType(storage.httpCache);
    builder.setPersistentCookiesPolicy(storage.cookies);
    return builder.createProfile(storage.name, parent);
#else
    auto* profile = new QWebEngineProfile(storage.name, parent);
    if (!storage.dataPath.isEmpty()) {
        profile->setPersistentStoragePath(storage.dataPath);
    }
    if (!storage.cachePath.isEmpty()) {
        profile->setCachePath(storage.cachePath);
    }
    profile->setHttpCacheType(storage.httpCache);
    profile->setPersistentCookiesPolicy(storage.cookies);
    return profile;
#endif
}

// A profile without a storage name keeps its cookies, cache and site data in memory.
QWebEngineProfile* makeOffTheRecordProfile(QObject* parent) {
#if __has_include(<QWebEngineProfileBuilder>)
    return QWebEngineProfileBuilder::createOffTheRecordProfile(parent);
#else
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return profile;
#endif
}

}  // namespace

WebEngine::WebEngine(QObject* parent) : QObject(parent) {}

WebEngine::WebEngine(bool offTheRecord, QObject* parent)
    : QObject(parent), offTheRecord_(offTheRecord) {}

EngineVersion WebEngine::version() const {
    return runningEngineVersion();
}

// The new engine gets neither a parent nor a shared profile, so its start() makes an in-memory
// profile of its own.
std::unique_ptr<Engine> WebEngine::offTheRecord() const {
    return std::make_unique<WebEngine>(true, nullptr);
}

// Lends the running profile to a new engine, whose start() then skips the whole set-up. Gives null
// before start() has made or taken up a profile. Ownership does not move: the profile stays with
// the engine that made it, and that engine has to outlast the siblings' pages.
std::unique_ptr<Engine> WebEngine::sibling() const {
    if (profile_ == nullptr) {
        return nullptr;
    }
    auto engine = std::make_unique<WebEngine>(offTheRecord_, nullptr);
    engine->profile_ = profile_;
    engine->profileShared_ = true;
    // The interceptor's test for a user's action was bound to this very timer in start(), so input
    // in the sibling's window has to restart the same one.
    engine->userInput_ = userInput_;
    engine->interceptor_ = interceptor_;
    return engine;
}

WebEngine::~WebEngine() {
    quit();
}

bool WebEngine::start(EngineEvents* events, QWidget* browserArea) {
    if (events == nullptr || browserArea == nullptr || (profile_ != nullptr && !profileShared_) ||
        events_ != nullptr) {
        return false;
    }
    events_ = events;
    area_ = browserArea;
    showHostsAsAscii();  // look-alike hosts never show as the names they imitate
    area_->installEventFilter(this);
    if (profileShared_) {
        if (interceptor_ != nullptr) {
            connect(interceptor_, &ReferrerInterceptor::blocked, this, &WebEngine::reportBlocked);
        }
        // Another window of a profile that runs already: its first browser, nothing more.
        QTimer::singleShot(0, this, [this] {
            if (events_ != nullptr) {
                events_->onEngineReady();
            }
        });
        return true;
    }

    EngineSettings settings;
    events_->onComponentInit(settings);
    EngineCommandLine commandLine;
    events_->onCommandLineInit(commandLine);

    if (offTheRecord_) {
        // Nothing on disk; the engine's switches were read when the first engine started.
        profile_ = makeOffTheRecordProfile(this);
    } else {
        startProfile(settings, commandLine);
    }
    if (!settings.locale.isEmpty()) {
        profile_->setHttpAcceptLanguage(settings.locale);
    }
    PagePermissions::keepNoAnswers(profile_);
    profile_->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // A PDF shows in its tab, in the engine's viewer (whose own download button comes to the
    // save step as any download); one sent as an attachment still downloads.
    profile_->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile_->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // The browser's own scripts in each main frame talk to it through the page's web channel.
    installScript(QStringLiteral("tarvel-page-host"), PageHost::script(),
                  QWebEngineScript::ApplicationWorld, false);

    interceptor_ = new ReferrerInterceptor(this);
    interceptor_->setUserActed(
        [input = userInput_] { return input->isValid() && input->elapsed() < kUserActionMs; });
    profile_->setUrlRequestInterceptor(interceptor_);
    connect(interceptor_, &ReferrerInterceptor::blocked, this, &WebEngine::reportBlocked);
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &WebEngine::onDownloadRequested);
    profile_->setNotificationPresenter(
        [this](std::unique_ptr<QWebEngineNotification> notification) {
            if (events_ != nullptr) {
                events_->onNotification(notification->origin().toString(), notification->title(),
                                        notification->message());
            }
            notification->show();
        });

    QTimer::singleShot(0, this, [this] {
        if (events_ != nullptr) {
            events_->onEngineReady();
        }
    });
    return true;
}

void WebEngine::startProfile(const EngineSettings& settings, const EngineCommandLine& commandLine) {
    // Chromium reads its switches and the sandbox choice when the engine first starts, which
    // is when the first profile is made below. Its sandbox cannot run as root.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray ours = commandLine.environmentText();
    if (!ours.isEmpty()) {
        flags += (flags.isEmpty() ? "" : " ") + ours;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (!settings.locale.isEmpty()) {
        QLocale::setDefault(QLocale(settings.locale));
    }

    ProfileStorage storage;
    storage.name = QStringLiteral("Tarvel");
    storage.dataPath = settings.userDataPath;
    storage.cachePath = settings.cachePath;
    storage.cookies = settings.persistSessionCookies ? QWebEngineProfile::ForcePersistentCookies
                                                     : QWebEngineProfile::AllowPersistentCookies;
    profile_ = makeProfile(storage, this);
}

BrowserKey WebEngine::newBrowser(bool ownWindow) {
    const BrowserKey key = nextKey_++;
    QWebEngineView* view = new QWebEngineView(ownWindow ? nullptr : area_.data());
    auto* page = new EnginePage(profile_, key, events_, view);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);  // its page widget, once added, and Ctrl+wheel over it
    for (const QPointer<QObject>& filter : dropFilters_) {
        if (filter != nullptr) {
            view->installEventFilter(filter);
        }
    }
    if (ownWindow) {
        view->setWindowIcon(area_ ? area_->window()->windowIcon() : QIcon());
        view->resize(1000, 700);
    } else {
        view->setGeometry(area_->rect());
        view->hide();
    }
    browsers_[key] = Browser{view,  page,  ownWindow, false,   {},     LoadOrigin::Browser,
                             false, false, false,     nullptr, nullptr};
    PageHost::attachTo(page, [this, key](const QString& message) {
        if (events_ != nullptr && exists(key)) {
            events_->onPageMessage(key, message);
        }
    });
    wire(key, page, view);
    return key;
}

void WebEngine::wire(BrowserKey key, EnginePage* page, QWebEngineView* view) {
    const auto live = [this, key] { return events_ != nullptr && exists(key); };
    connect(page, &QWebEnginePage::urlChanged, this, [this, key, live](const QUrl& url) {
        if (live()) {
            events_->onAddressChanged(key, keptAddress(url));
        }
        if (!waitingBlocks_.empty() && live()) {
            reportWaitingBlocks(key, url);
        }
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this, key, live](const QString& address) {
        if (live()) {
            events_->onLinkHovered(key, address);
        }
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, key, live, view](const QString& t) {
        if (live()) {
            if (view->isWindow()) {
                view->setWindowTitle(t);
            }
            events_->onTitleChanged(key, t);
        }
    });
    connect(page, &QWebEnginePage::iconChanged, this, [this, key, live](const QIcon& icon) {
        if (live()) {
            events_->onIconChanged(key, icon);
        }
    });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this, key, live](QWebEngineFullScreenRequest request) {
                request.accept();
                if (live()) {
                    events_->onDisplayModeChanged(key, request.toggleOn());
                }
            });
    const auto reportLoad = [this, key, live](bool started, int httpStatus) {
        if (!live()) {
            return;
        }
        if (const auto b = browsers_.find(key); b != browsers_.end()) {
            b->second.loading = started;
        }
        if (started) {
            removeOverPage(key);  // it was over the document that goes
            events_->onLoadingStateChanged(key, true, canGoBack(key), canGoForward(key));
            events_->onLoadStart(key);
        } else {
            events_->onLoadEnd(key, httpStatus);
            if (live()) {
                events_->onLoadingStateChanged(key, false, canGoBack(key), canGoForward(key));
            }
        }
    };
    // The loads the engine leaves unreported are reported as it reports the others.
    auto* unreported =
        new UnreportedLoad(page, [engine = QPointer<WebEngine>(this), reportLoad](bool started) {
            if (engine != nullptr) {
                reportLoad(started, 200);
            }
        });
    connect(page, &QWebEnginePage::urlChanged, unreported, &UnreportedLoad::addressChanged);
    connect(page, &QWebEnginePage::loadProgress, unreported, &UnreportedLoad::progressed);
    connect(page, &QWebEnginePage::loadingChanged, this,
            [reportLoad, unreported](const QWebEngineLoadingInfo& info) {
                if (unreported->loadingChanged(info)) {
                    reportLoad(info.status() == QWebEngineLoadingInfo::LoadStartedStatus,
                               httpStatusOf(info));
                }
            });
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, key, live](QWebEngineNewWindowRequest& request) {
                if (live()) {
                    onNewWindowRequested(key, request);
                }
            });
    connect(page, &QWebEnginePage::findTextFinished, this,
            [this, key, live](const QWebEngineFindTextResult& result) {
                if (live()) {
                    events_->onFindResult(key, result.activeMatch(), result.numberOfMatches());
                }
            });
    const auto audio = [this, key, live, page] {
        if (live()) {
            events_->onAudioChanged(key, page->recentlyAudible(), page->isAudioMuted());
        }
    };
    connect(page, &QWebEnginePage::recentlyAudibleChanged, this, audio);
    connect(page, &QWebEnginePage::certificateError, this,
            [this, key, live](const QWebEngineCertificateError& error) {
                if (!live()) {
                    return;
                }
                const quint64 id = nextCertificateError_++;
                const CertificateProblem problem{
                    id,
                    error.url().toString(),
                    error.url().host(),
                    static_cast<int>(error.type()),
                    error.description(),
                    error.isOverridable(),
                    error.certificateChain().value(0).digest(QCryptographicHash::Sha256)};
                QWebEngineCertificateError answer = error;
                switch (events_->onCertificateError(key, problem)) {
                    case CertificateAnswer::Accept:
                        if (problem.overridable) {
                            answer.acceptCertificate();
                        } else {
                            answer.rejectCertificate();
                        }
                        break;
                    case CertificateAnswer::Ask:
                        if (problem.overridable) {
                            answer.defer();
                            certificateErrors_.emplace(id, answer);
                            break;
                        }
                        [[fallthrough]];
                    case CertificateAnswer::Refuse:
                        answer.rejectCertificate();
                        break;
                }
            });
    // The page's requests reach the browser while this engine holds it.
    new PagePermissions(
        page,
        [engine = QPointer<WebEngine>(this), key, live](const QString& origin,
                                                        PagePermission permission) {
            if (engine != nullptr && live()) {
                engine->events_->onPermissionRequested(key, origin, permission);
            }
        },
        [engine = QPointer<WebEngine>(this), key, live](const QString& origin,
                                                        PagePermission permission) {
            if (engine != nullptr && live()) {
                engine->events_->onPermissionCanceled(key, origin, permission);
            }
        });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, key, live](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (live()) {
                    events_->onRenderProcessGone(key, static_cast<int>(status), code);
                }
            });
    connect(page, &QWebEnginePage::audioMutedChanged, this, audio);
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this, key, live] {
        if (live()) {
            events_->onCanClose(key);
            release(key);
        }
    });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, key, live, view](const QPoint& pos) {
                if (live() && !events_->onContextMenu(key)) {
                    QMenu* menu = view->createStandardContextMenu();
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
                    if (request != nullptr && request->linkUrl().isValid()) {
                        const QString link = request->linkUrl().toString();
                        tidyLinkMenu(menu, view, [this, key, live, link] {
                            if (live()) {
                                events_->onLinkToNewWindow(key, link);
                            }
                        });
                    }
                    events_->onContextMenuShown(key, menu,
                                                request ? request->selectedText() : QString());
                    menu->popup(view->mapToGlobal(pos));
                }
            });
}

BrowserKey WebEngine::createBrowser(const QString& address, LoadOrigin origin) {
    if (profile_ == nullptr || area_ == nullptr) {
        return 0;
    }
    const BrowserKey key = newBrowser(false);
    browsers_[key].firstAddress = address;
    browsers_[key].firstOrigin = origin;
    QTimer::singleShot(0, this, [this, key] {
        if (events_ == nullptr || !exists(key)) {
            return;
        }
        events_->onBrowserCreated(key);
        // The load starts from the next turn of the event loop: a tab's first load is the
        // engine's longest step, and the window repaints and takes input in between.
        QTimer::singleShot(0, this, [this, key] {
            const auto it = browsers_.find(key);
            if (it == browsers_.end() || it->second.firstAddress.isEmpty()) {
                return;
            }
            const QString address = std::exchange(it->second.firstAddress, QString());
            it->second.page->startLoad(urlOfAddress(address), it->second.firstOrigin);
        });
    });
    return key;
}

void WebEngine::onNewWindowRequested(BrowserKey opener, QWebEngineNewWindowRequest& request) {
    if (!events_->onPopupRequested(opener, request.requestedUrl().toString(),
                                   request.isUserInitiated())) {
        return;  // not taken: nothing opens
    }
    const PopupPlacement placement =
        events_->onBeforePopup(opener, dispositionOf(request.destination()));
    const bool ownWindow = placement == PopupPlacement::OwnWindow;
    const BrowserKey key = newBrowser(ownWindow);
    Browser& browser = browsers_[key];
    adopt(browser, request);
    if (ownWindow) {
        const QRect wanted = request.requestedGeometry();
        if (wanted.width() > 50 && wanted.height() > 50) {
            browser.view->resize(wanted.size());
        }
        shown_ = key;  // shown once adopted
    }
    events_->onBrowserCreated(key);
    if (const Browser* b = find(key); b != nullptr && ownWindow && !b->adopting && shown_ == key) {
        show(key);  // adopted at once
    }
    // Its address may have come while it was adopted, before it had a tab to show it in.
    // (A window opened without an address is asked for as about:blank#blocked.)
    QUrl address = browser.page->url().isEmpty() ? request.requestedUrl() : browser.page->url();
    if (address.scheme() == QLatin1String("about")) {
        address.setFragment(QString());
    }
    if (events_ != nullptr && exists(key) && !address.isEmpty()) {
        events_->onAddressChanged(key, keptAddress(address));
    }
}

void WebEngine::adopt(Browser& browser, QWebEngineNewWindowRequest& request) {
    if (!adoptedPagesLackPreferences()) {
        request.openIn(browser.page);
        return;
    }
    // Qt WebEngine 6.4 never sends a page it adopts for window.open its web preferences. When
    // the new page first paints text, the engine reads them to infer its colour scheme and the
    // whole browser process crashes (a page doing `open('').document.write('x')` on a click).
    // A web action makes the page build its contents before adopting; a page setting changed
    // right after has Qt push the preferences; and the view shows a moment later, after they
    // went. The setting reset is one no page of ours sets on its own.
    browser.page->triggerAction(QWebEnginePage::NoWebAction);
    request.openIn(browser.page);
    browser.page->settings()->resetAttribute(QWebEngineSettings::AutoLoadImages);
    browser.adopting = true;
    const BrowserKey key = browser.page->key();
    QTimer::singleShot(1, this, [this, key] {
        const auto it = browsers_.find(key);
        if (it == browsers_.end() || !it->second.view) {
            return;
        }
        it->second.adopting = false;
        if (shown_ == key) {
            show(key);
            if (std::exchange(it->second.focusWanted, false)) {
                it->second.view->setFocus();
            }
        }
    });
}

// There are three ways through. A known id continues into its file, an address in retries_ goes to
// its earlier path, and anything else is put to the user. The id is tried first, so that a
// resumption does not use up a retry waiting for the same address. The key is 0 when no EnginePage
// started the download.
void WebEngine::onDownloadRequested(QWebEngineDownloadRequest* download) {
    auto* page = qobject_cast<EnginePage*>(download->page());
    const BrowserKey key = page != nullptr ? page->key() : 0;
    if (events_ != nullptr) {
        events_->onBeforeDownload(key, download->url().toString());
    }
    if (const auto known = downloadPaths_.find(download->id()); known != downloadPaths_.end()) {
        // The engine resuming a download of this run after an interruption (it asks again, with
        // the same id): it goes on into its file and its row, never as a new question.
        const QFileInfo target(known->second);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        track(download, false);
        return;
    }
    if (const auto retry = retries_.find(download->url().toString()); retry != retries_.end()) {
        // A retry goes where the first attempt went, without asking again.
        const QFileInfo target(retry->second);
        // target has its own copy of the path, so the entry can go. It serves one request: a later
        // download from the same address asks again.
        retries_.erase(retry);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        track(download);
        return;
    }
    // The question may keep this call open while the window closes and quit() runs. The counter
    // makes quit() set the profile aside instead of deleting it, and the QPointer shows whether
    // the request itself is still there. It is a count and not a flag, because a second question
    // may open during the first.
    ++deciding_;
    const QPointer<QWebEngineDownloadRequest> watched(download);
    const bool accepted = DownloadDialog::handle(download, area_ ? area_->window() : nullptr);
    --deciding_;
    if (accepted && watched) {
        track(download);
    }
    // Only the last open question clears the profile away; an inner one leaves deciding_ above 0.
    if (deciding_ == 0 && retiredProfile_ != nullptr) {
        // The profile reads the request once this call returns: it goes after that.
        QTimer::singleShot(0, this, [this] { deleteRetiredProfile(); });
    }
}

// Files the request and its target path under the id, then reports its changes.
// onDownloadRequested() passes started as false for a resumption, whose row the receiver already
// has, so onDownloadStarted() is left out there.
void WebEngine::track(QWebEngineDownloadRequest* download, bool started) {
    const quint32 id = download->id();
    if (const auto old = downloads_.find(id); old != downloads_.end() && old->second) {
        // Both requests carry the same id, so a late signal from the old one would report the new
        // one's state a second time.
        disconnect(old->second, nullptr, this, nullptr);  // the engine's resumption replaces it
    }
    downloads_[id] = download;
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    downloadPaths_[id] = path;
    if (started && events_ != nullptr) {
        events_->onDownloadStarted(id, download->url().toString(), path);
    }
    // Takes the request from downloads_ when a signal comes instead of holding a pointer to it.
    // Once the engine has deleted the request, or quit() has run, the call does nothing.
    const auto changed = [this, id] {
        const auto it = downloads_.find(id);
        if (it == downloads_.end() || it->second.isNull() || events_ == nullptr) {
            return;
        }
        QWebEngineDownloadRequest* d = it->second;
        DownloadState state = DownloadState::Running;
        switch (d->state()) {
            case QWebEngineDownloadRequest::DownloadCompleted:
                state = DownloadState::Done;
                break;
            case QWebEngineDownloadRequest::DownloadCancelled:
                state = DownloadState::Cancelled;
                break;
            case QWebEngineDownloadRequest::DownloadInterrupted:
                state = DownloadState::Interrupted;
                break;
            default:
                // The engine has no separate state for a paused download: it still counts as in
                // progress, and only isPaused() tells the two apart.
                state = d->isPaused() ? DownloadState::Paused : DownloadState::Running;
        }
        events_->onDownloadChanged(
            id, d->receivedBytes(), d->totalBytes(), state,
            state == DownloadState::Interrupted ? d->interruptReasonString() : QString());
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, changed);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, changed);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, changed);
    connect(download, &QWebEngineDownloadRequest::isPausedChanged, this, changed);
    // Reports the state as it stands now, because the signals cover only what changes from here
    // on.
    changed();
}

// downloads_ keeps weak pointers, so an id whose request the engine has deleted is passed over, as
// is an unknown one. Resuming and cancelling follow the same rule.
void WebEngine::pauseDownload(quint32 id) {
    if (const auto it = downloads_.find(id); it != downloads_.end() && it->second) {
        it->second->pause();
    }
}

void WebEngine::resumeDownload(quint32 id) {
    if (const auto it = downloads_.find(id); it != downloads_.end() && it->second) {
        it->second->resume();
    }
}

void WebEngine::cancelDownload(quint32 id) {
    if (const auto it = downloads_.find(id); it != downloads_.end() && it->second) {
        it->second->cancel();
    }
}

// The download needs some page to start it, and the first browser that has one will do; with no
// browser open nothing happens. The path is stored before download() is called, under the same
// QUrl text that onDownloadRequested() uses for its lookup, so the request finds it and is not put
// to the user again.
void WebEngine::downloadAgain(const QString& address, const QString& path) {
    for (const auto& [key, b] : browsers_) {
        if (b.page != nullptr) {
            retries_[QUrl(address).toString()] = path;
            b.page->download(QUrl(address));
            return;
        }
    }
}

// Leaves the profile alone while a save question is open, because the engine is still inside that
// profile's call. With nothing retired the pointer is null and the delete has no effect.
void WebEngine::deleteRetiredProfile() {
    if (deciding_ == 0) {
        delete retiredProfile_;
        retiredProfile_ = nullptr;
    }
}

// A browser counts as existing only while its view does: an unknown key gives null, and so does an
// entry whose view Qt has deleted, for example along with its parent. The pointer is good only
// until the entry is erased, so look it up again after a callback.
const WebEngine::Browser* WebEngine::find(BrowserKey key) const {
    const auto it = browsers_.find(key);
    return it != browsers_.end() && it->second.view ? &it->second : nullptr;
}

bool WebEngine::exists(BrowserKey browser) const {
    return find(browser) != nullptr;
}

QWebEngineView* WebEngine::view(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr ? b->view.data() : nullptr;
}

void WebEngine::show(BrowserKey browser) {
    const Browser* shown = find(browser);
    if (shown == nullptr) {
        return;
    }
    // Noted even when the browser cannot show yet, so that the timer in adopt() knows which one
    // was wanted last.
    shown_ = browser;
    if (shown->adopting) {
        return;  // shown once adopted (see adopt)
    }
    // A page's own window comes to the front without touching the tabs, whose visible view stays
    // as it is.
    if (shown->ownWindow) {
        shown->view->show();
        shown->view->raise();
        shown->view->activateWindow();
        return;
    }
    // The embedded views share one area, so the others are hidden before this one is raised.
    // Windows of their own are left out.
    for (auto& [key, b] : browsers_) {
        if (!b.ownWindow && b.view && key != browser) {
            b.view->hide();
        }
    }
    shown->view->setGeometry(area_->rect());
    shown->view->show();
    shown->view->raise();
}

void WebEngine::focus(BrowserKey browser) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || !it->second.view) {
        return;
    }
    if (it->second.adopting) {
        it->second.focusWanted = true;  // a hidden view takes no focus: once it shows
        return;
    }
    if (it->second.over) {
        it->second.over->setFocus();  // the document over the page has the keys
        return;
    }
    it->second.view->setFocus();
}

// The tab may still be open when this returns. A first call on a running page only asks it, and
// the release then comes from the windowCloseRequested handler in wire(). A second call no longer
// asks.
void WebEngine::close(BrowserKey browser) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || !it->second.view) {
        return;
    }
    Browser& b = it->second;
    if (b.closeAsked || b.page->renderProcessPid() <= 0) {
        // Asked before (a beforeunload prompt may hold a tab back once, not for ever; a page
        // looping in script never answers), or nothing runs to ask: it goes now.
        events_->onCanClose(browser);
        // release() looks the key up for itself, so nothing goes wrong if onCanClose() has already
        // closed this browser.
        release(browser);
        return;
    }
    b.closeAsked = true;
    // Runs the page's unload handlers; windowCloseRequested follows unless it refuses.
    b.page->triggerAction(QWebEnginePage::RequestClose);
}

// Runs the smallest of scripts, so that an answer shows the page's script thread still takes work.
// A page busy in a loop holds the answer back, and an unknown key brings no call at all, so the
// caller has to keep its own time limit.
void WebEngine::ping(BrowserKey browser, std::function<void()> answered) {
    if (const Browser* b = find(browser)) {
        b->page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                               [answered = std::move(answered)](const QVariant&) { answered(); });
    }
}

void WebEngine::killRenderer(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        const qint64 pid = b->page->renderProcessPid();
        // The pid is 0 when no render process runs, and kill() with 0 would signal this program's
        // whole process group. Other tabs served by the same render process go down with it.
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

void WebEngine::closeAll() {
    // The keys are copied first, because close() may erase entries from browsers_ while the loop
    // runs.
    std::vector<BrowserKey> keys;
    for (const auto& [key, b] : browsers_) {
        keys.push_back(key);
    }
    for (BrowserKey key : keys) {
        close(key);
    }
}

// Ends a browser for good, without asking its page. It may run inside a signal of that page, so
// the views are hidden now and deleted from the event loop. An unknown key, or one released
// before, is ignored.
void WebEngine::release(BrowserKey key) {
    const auto it = browsers_.find(key);
    if (it == browsers_.end()) {
        return;
    }
    // The entry is copied and erased before the teardown, so a signal that fires meanwhile no
    // longer finds the key and live() stops it.
    Browser b = it->second;
    browsers_.erase(it);
    if (b.devTools != nullptr) {
        b.devTools->hide();
        b.devTools->deleteLater();  // its page goes with it
    }
    if (b.page != nullptr) {
        b.page->detach();
    }
    if (b.view) {
        b.view->hide();
        b.view->deleteLater();
        // Views that have been deleted since are weeded out here; without this the list would grow
        // with each closed tab.
        std::erase_if(released_, [](const QPointer<QWebEngineView>& v) { return v.isNull(); });
        released_.emplace_back(b.view);
    }
}

void WebEngine::answerPermission(BrowserKey browser, const QString& origin,
                                 PagePermission permission, bool granted) {
    if (const Browser* b = find(browser)) {
        if (PagePermissions* permissions = PagePermissions::of(b->page)) {
            permissions->answer(origin, permission, granted);
        }
    }
}

// An id can be answered once. Its entry is erased before the decision is given, and a used or
// unknown id is ignored. The local copy keeps the error alive past the erase.
void WebEngine::answerCertificate(quint64 id, bool proceed) {
    const auto it = certificateErrors_.find(id);
    if (it == certificateErrors_.end()) {
        return;
    }
    QWebEngineCertificateError error = it->second;
    certificateErrors_.erase(it);
    if (proceed) {
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

// The order matters: released views, waiting certificate errors, open pages, and the profile last.
// A second call, such as the destructor's after an explicit one, finds the lists empty and
// profile_ null.
void WebEngine::quit() {
    // Views released but not yet deleted go now: no page may outlive its profile.
    for (const QPointer<QWebEngineView>& view : released_) {
        delete view.data();
    }
    released_.clear();
    for (auto& [id, error] : certificateErrors_) {
        error.rejectCertificate();  // nothing waits past the engine's end
    }
    certificateErrors_.clear();
    // Pages go before the profile they belong to.
    for (auto& [key, b] : browsers_) {
        if (b.page != nullptr) {
            b.page->detach();
        }
        delete b.view.data();
    }
    browsers_.clear();
    // From here on, the queued timers and handlers that test events_ fall silent.
    events_ = nullptr;
    if (profileShared_) {
        profile_ = nullptr;  // the engine it came from keeps it
    }
    if (profile_ != nullptr) {
        // A profile kept for an open save question outlives this call. It must no longer reach the
        // interceptor, which is a child of this engine, nor deliver its signals here.
        profile_->setUrlRequestInterceptor(nullptr);
        disconnect(profile_, nullptr, this, nullptr);
        // The save-as question of a download runs inside the profile's own call (the engine
        // waits for the answer); the window may go meanwhile and quit the engine, but the
        // profile must outlive that call.
        if (deciding_ > 0) {
            retiredProfile_ = profile_;
        } else {
            delete profile_;
        }
        profile_ = nullptr;
    }
    deleteRetiredProfile();
}

// Sibling engines share the interceptor, so a filter set through one of them holds for the whole
// profile. Before start() there is no interceptor and the filter is dropped, so set it afterwards.
void WebEngine::setRequestFilter(std::shared_ptr<RequestFilter> filter) {
    if (interceptor_ != nullptr) {
        interceptor_->setRequestFilter(std::move(filter));
    }
}

void WebEngine::setPageSheets(PageSheets sheets) {
    if (profile_ == nullptr) {
        return;
    }
    // One handler per profile, made by whichever of its engines comes first.
    auto* handler = qobject_cast<PageSheetHandler*>(
        const_cast<QWebEngineUrlSchemeHandler*>(profile_->urlSchemeHandler(kPageSheetScheme)));
    if (handler == nullptr) {
        // The profile is the parent, so the handler lives as long as the profile that calls it,
        // even when a sibling engine made it and goes first.
        handler = new PageSheetHandler(profile_);
        profile_->installUrlSchemeHandler(kPageSheetScheme, handler);
    }
    handler->setSheets(std::move(sheets));
}

void WebEngine::setDocumentScript(const QString& name, const QString& source, ScriptWorld world) {
    installScript(name, source,
                  world == ScriptWorld::Own ? QWebEngineScript::ApplicationWorld
                                            : QWebEngineScript::MainWorld,
                  true);
}

void WebEngine::installScript(const QString& name, const QString& source, quint32 world,
                              bool subFrames) {
    if (profile_ == nullptr) {
        return;
    }
    QWebEngineScriptCollection* scripts = profile_->scripts();
    for (const QWebEngineScript& old : scripts->find(name)) {
        scripts->remove(old);
    }
    if (source.isEmpty()) {
        return;
    }
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(subFrames);
    scripts->insert(script);
}

void WebEngine::runInPage(BrowserKey browser, const QString& script) {
    if (const Browser* b = find(browser)) {
        b->page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    }
}

QWidget* WebEngine::devTools(BrowserKey browser) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || profile_ == nullptr) {
        return nullptr;
    }
    Browser& b = it->second;
    if (b.devTools == nullptr) {
        b.devTools = new QWebEngineView();
        auto* page = new DevToolsPage(profile_, b.devTools);
        b.devTools->setPage(page);
        b.page->setDevToolsPage(page);
        // The tools' own close button: they close once its signal has returned.
        connect(
            page, &QWebEnginePage::windowCloseRequested, this,
            [this, browser] { closeDevTools(browser); }, Qt::QueuedConnection);
    }
    return b.devTools;
}

void WebEngine::closeDevTools(BrowserKey browser) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || it->second.devTools == nullptr) {
        return;
    }
    // The page lets go of the tools' page first, because that page belongs to the view about to be
    // deleted.
    it->second.page->setDevToolsPage(nullptr);
    it->second.devTools->hide();
    it->second.devTools->deleteLater();
    // Cleared at once although the view is deleted later, so hasDevTools() is false straight away
    // and the next devTools() call makes a fresh view.
    it->second.devTools = nullptr;
}

bool WebEngine::hasDevTools(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->devTools != nullptr;
}

void WebEngine::evaluateInPage(BrowserKey browser, const QString& script,
                               std::function<void(const QVariant&)> done, ScriptWorld world) {
    const Browser* b = find(browser);
    if (b == nullptr) {
        // An unknown browser is answered with an invalid QVariant, and from the event loop, so
        // that done does not run before this call has returned.
        QTimer::singleShot(0, [done = std::move(done)] { done(QVariant()); });
        return;
    }
    b->page->runJavaScript(script,
                           world == ScriptWorld::Own ? QWebEngineScript::ApplicationWorld
                                                     : QWebEngineScript::MainWorld,
                           [done = std::move(done)](const QVariant& value) { done(value); });
}

namespace {

// Waits for one paint of a widget (or for the time to run out), then calls done once.
class NextPaint : public QObject {
public:
    // The widget is the parent: if it is deleted first, this object goes with it, its timers lapse
    // and done is not called.
    NextPaint(QWidget* widget, std::function<void()> done, int timeoutMs)
        : QObject(widget), done_(std::move(done)) {
        widget->installEventFilter(this);
        QTimer::singleShot(timeoutMs, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // After the paint has been handled: the widget's picture is the new one.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        // The event is only watched. Returning true would keep it from the widget, which then
        // would not paint.
        return false;
    }

private:
    // Can be reached more than once, by several paints or by a paint and the timeout. The first
    // call empties done_ and later ones find nothing to do. done runs last and from a local copy,
    // so it may even delete the widget, and this object with it.
    void finish() {
        if (done_) {
            auto done = std::move(done_);
            done_ = nullptr;
            deleteLater();
            done();
        }
    }
    std::function<void()> done_;
};

}  // namespace

void WebEngine::afterNextPaint(BrowserKey browser, std::function<void()> done, int timeoutMs) {
    const Browser* b = find(browser);
    if (b == nullptr || !b->view) {
        return;
    }
    QWebEngineView* shown = b->over ? static_cast<QWebEngineView*>(b->over) : b->view.data();
    QWidget* drawn = shown->focusProxy() != nullptr ? shown->focusProxy() : shown;
    new NextPaint(drawn, std::move(done), timeoutMs);
}

QImage WebEngine::grabPage(BrowserKey browser) {
    const Browser* b = find(browser);
    if (b == nullptr || !b->view) {
        return {};
    }
    // The widget that draws what the view shows: its picture at the screen's ratio.
    QWebEngineView* shown = b->over ? static_cast<QWebEngineView*>(b->over) : b->view.data();
    QWidget* drawn = shown->focusProxy() != nullptr ? shown->focusProxy() : shown;
    return drawn->grab().toImage();
}

void WebEngine::showOverPage(BrowserKey browser, const QString& html,
                             std::function<void(bool)> done) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || !it->second.view) {
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
        return;
    }
    Browser& b = it->second;
    if (!b.over) {
        // A link followed in the document loads in the page, as the page's own link would: a
        // web address only (what the article's links say is the page's word), and through the
        // gate of the browser's loads.
        b.over = new OverPage(profile_, b.view, [this, browser](const QUrl& url) {
            const QString scheme = url.scheme().toLower();
            const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("ftp");
            if (const Browser* under = find(browser); under != nullptr && web) {
                under->page->startLoad(url, LoadOrigin::Browser);
            }
        });
        // The pointer over a link names where it goes, as over the page's own.
        connect(b.over->page(), &QWebEnginePage::linkHovered, this,
                [this, browser](const QString& address) {
                    if (events_ != nullptr && exists(browser)) {
                        events_->onLinkHovered(browser, address);
                    }
                });
        connect(b.over->page(), &QWebEnginePage::findTextFinished, this,
                [this, browser](const QWebEngineFindTextResult& result) {
                    if (events_ != nullptr && exists(browser)) {
                        events_->onFindResult(browser, result.activeMatch(),
                                              result.numberOfMatches());
                    }
                });
    }
    b.over->showDocument(html, std::move(done));
}

void WebEngine::removeOverPage(BrowserKey browser) {
    const auto it = browsers_.find(browser);
    if (it == browsers_.end() || !it->second.over) {
        return;
    }
    Browser& b = it->second;
    const bool hadFocus = b.over->focusProxy() != nullptr && b.over->focusProxy()->hasFocus();
    b.over->hide();
    b.over->deleteLater();
    b.over = nullptr;
    if (hadFocus && b.view) {
        b.view->setFocus();
    }
}

bool WebEngine::hasOverPage(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->over;
}

void WebEngine::evaluateOverPage(BrowserKey browser, const QString& script,
                                 std::function<void(const QVariant&)> done) {
    const Browser* b = find(browser);
    if (b == nullptr || !b->over) {
        QTimer::singleShot(0, [done = std::move(done)] { done(QVariant()); });
        return;
    }
    b->over->evaluate(script, std::move(done));
}

void WebEngine::reportBlocked(const QUrl& page, const QUrl& address) {
    if (events_ == nullptr) {
        return;
    }
    const QString shown = address.toString();
    std::vector<BrowserKey> showing;
    for (const auto& [key, b] : browsers_) {
        if (b.page != nullptr && b.page->url().matches(page, QUrl::RemoveFragment)) {
            showing.push_back(key);
        }
    }
    for (const BrowserKey key : showing) {
        if (events_ != nullptr && exists(key)) {
            events_->onRequestBlocked(key, shown);
        }
    }
    if (showing.empty()) {
        constexpr std::size_t kMostWaiting = 64;
        if (waitingBlocks_.size() == kMostWaiting) {
            waitingBlocks_.erase(waitingBlocks_.begin());
        }
        WaitingBlock block{page, shown, {}};
        block.since.start();
        waitingBlocks_.push_back(std::move(block));
    }
}

void WebEngine::reportWaitingBlocks(BrowserKey key, const QUrl& page) {
    constexpr qint64 kWaitMs = 10000;
    std::vector<QString> now;
    std::erase_if(waitingBlocks_, [&](const WaitingBlock& block) {
        if (block.since.elapsed() > kWaitMs) {
            return true;
        }
        if (block.page.matches(page, QUrl::RemoveFragment)) {
            now.push_back(block.address);
            return true;
        }
        return false;
    });
    for (const QString& address : now) {
        if (events_ != nullptr && exists(key)) {
            events_->onRequestBlocked(key, address);
        }
    }
}

bool WebEngine::isLoading(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->loading;
}

bool WebEngine::canGoBack(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->page->history()->canGoBack();
}

bool WebEngine::canGoForward(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->page->history()->canGoForward();
}

void WebEngine::goBack(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        b->page->triggerAction(QWebEnginePage::Back);
    }
}

void WebEngine::goForward(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        b->page->triggerAction(QWebEnginePage::Forward);
    }
}

void WebEngine::reload(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        b->page->triggerAction(QWebEnginePage::Reload);
    }
}

// Walks outward from the current entry, nearest first, and stops at the end of the history or
// after 15 entries. With index 3 current among 6 entries, back gives 2, 1, 0 and forward gives 4,
// 5. Each item carries its absolute index, the one goToEntry() takes.
std::vector<Engine::HistoryEntryInfo> WebEngine::historyEntries(BrowserKey browser,
                                                                bool back) const {
    std::vector<HistoryEntryInfo> entries;
    const Browser* b = find(browser);
    if (b == nullptr) {
        return entries;
    }
    const QWebEngineHistory* history = b->page->history();
    const int step = back ? -1 : 1;
    for (int i = history->currentItemIndex() + step;
         i >= 0 && i < history->count() && entries.size() < 15; i += step) {
        const QWebEngineHistoryItem item = history->itemAt(i);
        entries.push_back({i, item.title(), item.url().toString()});
    }
    return entries;
}

void WebEngine::goToEntry(BrowserKey browser, int index) {
    if (const Browser* b = find(browser)) {
        QWebEngineHistory* history = b->page->history();
        // The page may have navigated since the list was made, so the index is held against the
        // history's present length.
        if (index >= 0 && index < history->count()) {
            history->goToItem(history->itemAt(index));
        }
    }
}

void WebEngine::forgetOtherEntries(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        b->page->history()->clear();
    }
}

void WebEngine::pageCommand(BrowserKey browser, PageCommand command) {
    // In the order of PageCommand.
    static constexpr QWebEnginePage::WebAction kActions[] = {
        QWebEnginePage::ReloadAndBypassCache, QWebEnginePage::SavePage, QWebEnginePage::ViewSource,
        QWebEnginePage::Stop};
    const Browser* b = find(browser);
    if (b == nullptr) {
        return;
    }
    // The bottom is reached by overshooting. Which of the two heights covers the content depends
    // on the page, so they are added, and the scroll stops at the end anyway: 800 and 3000 ask for
    // 3800 and land at the bottom.
    if (command == PageCommand::ScrollToTop || command == PageCommand::ScrollToBottom) {
        // In the browser's own world: a page's scripts and content policy have no say.
        b->page->runJavaScript(command == PageCommand::ScrollToTop
                                   ? QStringLiteral("window.scrollTo(0, 0)")
                                   : QStringLiteral("window.scrollTo(0, document.documentElement."
                                                    "scrollHeight + document.body.scrollHeight)"),
                               QWebEngineScript::ApplicationWorld);
        return;
    }
    // The command's number is the index into kActions, so these four commands have to keep the
    // values 0 to 3. The scroll commands have no entry there and must have returned above.
    b->page->triggerAction(kActions[static_cast<int>(command)]);
}

// Installed on the views that exist and remembered for later ones, on which newBrowser() installs
// it.
void WebEngine::addPageDropFilter(QObject* filter) {
    dropFilters_.emplace_back(filter);
    for (auto& [key, b] : browsers_) {
        if (b.view) {
            b.view->installEventFilter(filter);
        }
    }
}

// Mouse and key events go to the widget inside the view, so the filter is put on the focus proxy
// and not on the view. A widget that Qt adds later gets it in eventFilter().
void WebEngine::addPageInputFilter(QObject* filter) {
    inputFilters_.emplace_back(filter);
    for (auto& [key, b] : browsers_) {
        if (b.view && b.view->focusProxy() != nullptr) {
            b.view->focusProxy()->installEventFilter(filter);
        }
    }
}

void WebEngine::load(BrowserKey browser, const QString& address, LoadOrigin origin) {
    forgetFirstAddress(browser);
    if (const Browser* b = find(browser)) {
        b->page->startLoad(urlOfAddress(address), origin);
    }
}

void WebEngine::loadWithReferrer(BrowserKey browser, const QString& address,
                                 const QString& referrer) {
    forgetFirstAddress(browser);
    if (const Browser* b = find(browser)) {
        const QUrl url = urlOfAddress(address);
        interceptor_->expect(url, referrer.toUtf8());
        b->page->startLoad(url, LoadOrigin::Browser);
    }
}

void WebEngine::forgetFirstAddress(BrowserKey browser) {
    if (const auto it = browsers_.find(browser); it != browsers_.end()) {
        it->second.firstAddress.clear();  // a load asked for now comes after it, and wins
    }
}

void WebEngine::copySelection(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        (b->over ? b->over->page() : b->page)->triggerAction(QWebEnginePage::Copy);
    }
}

void WebEngine::find(BrowserKey browser, const QString& text, bool backward, bool caseSensitive) {
    if (const Browser* b = find(browser)) {
        QWebEnginePage::FindFlags flags;
        flags.setFlag(QWebEnginePage::FindBackward, backward);
        flags.setFlag(QWebEnginePage::FindCaseSensitively, caseSensitive);
        // What the view shows is searched: the document over the page, when one is.
        (b->over ? b->over->page() : b->page)->findText(text, flags);
    }
}

// QWebEnginePage takes factors from 0.25 to 5.0. Normal size is 1.0, which zoom() also returns for
// an unknown browser.
void WebEngine::setZoom(BrowserKey browser, double factor) {
    if (const Browser* b = find(browser)) {
        b->page->setZoomFactor(factor);
    }
}

double WebEngine::zoom(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr ? b->page->zoomFactor() : 1.0;
}

void WebEngine::setMuted(BrowserKey browser, bool muted) {
    if (const Browser* b = find(browser)) {
        b->page->setAudioMuted(muted);
    }
}

bool WebEngine::isMuted(BrowserKey browser) const {
    const Browser* b = find(browser);
    return b != nullptr && b->page->isAudioMuted();
}

namespace {

// done, called once: with the answer of the first finish, or false when sender goes first.
std::function<void(bool)> once(QObject* sender, std::function<void(bool)> done) {
    // Copies of finish share this one function, held by the signal connection and by the caller,
    // so whichever runs first empties it for the others. When sender is destroyed after a normal
    // finish, that last call finds nothing left.
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto finish = [pending](bool ok) {
        if (*pending) {
            // Taken out before it is called, so done cannot run a second time even if it deletes
            // sender and so leads back here.
            const std::function<void(bool)> call = std::move(*pending);
            *pending = nullptr;
            call(ok);
        }
    };
    QObject::connect(sender, &QObject::destroyed, [finish] { finish(false); });
    return finish;
}

}  // namespace

// Printing goes on after this returns, so the caller has to keep the printer alive until done is
// called. Without a browser or a printer done gets false from the event loop.
void WebEngine::print(BrowserKey browser, QPrinter* printer, std::function<void(bool)> done) {
    const Browser* b = find(browser);
    if (b == nullptr || printer == nullptr) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    // Connected before printing begins, so the result cannot be missed, and for a single signal,
    // so this handler does not answer for a later job on the same view.
    connect(b->view, &QWebEngineView::printFinished, this, once(b->view, std::move(done)),
            Qt::SingleShotConnection);
    b->view->print(printer);
}

void WebEngine::printToPdf(BrowserKey browser, const QString& path,
                           std::function<void(bool)> done) {
    const Browser* b = find(browser);
    if (b == nullptr) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    // The page is watched here instead of the view, since the PDF signal is the page's. If the tab
    // closes before the file is written, done gets false.
    const auto finish = once(b->page, std::move(done));
    connect(
        b->page, &QWebEnginePage::pdfPrintingFinished, this,
        [finish](const QString&, bool printed) { finish(printed); }, Qt::SingleShotConnection);
    b->page->printToPdf(path);
}

// The data belongs to the profile, so this clears it for the tabs of sibling engines too.
void WebEngine::clearBrowsingData(bool cookies, bool cache, bool visitedLinks) {
    if (profile_ == nullptr) {
        return;
    }
    if (cookies) {
        profile_->cookieStore()->deleteAllCookies();
    }
    if (cache) {
        profile_->clearHttpCache();
    }
    if (visitedLinks) {
        profile_->clearAllVisitedLinks();
    }
}

namespace {

// Calls done when the profile reports its HTTP cache cleared, where its engine reports that
// (clearHttpCacheCompleted); false where it does not.
template <typename Profile>
bool whenCacheCleared(Profile* profile, QObject* context, std::function<void()> done) {
    if constexpr (requires { &Profile::clearHttpCacheCompleted; }) {
        QObject::connect(profile, &Profile::clearHttpCacheCompleted, context, std::move(done),
                         Qt::SingleShotConnection);
        return true;
    } else {
        return false;
    }
}

}  // namespace

void WebEngine::clearHttpCache(std::function<void()> done) {
    if (profile_ == nullptr) {
        QTimer::singleShot(0, this, std::move(done));
        return;
    }
    if (!whenCacheCleared(profile_, this, done)) {
        // The engine deletes the files of every entry its HTTP cache (the folder Cache of the
        // cache path) held as it empties it; a cache kept in memory has none. (It then renews
        // the profile's network context, which it reports nowhere.)
        const QString folder = profile_->httpCacheType() == QWebEngineProfile::DiskHttpCache &&
                                       !profile_->cachePath().isEmpty()
                                   ? profile_->cachePath() + QStringLiteral("/Cache")
                                   : QString();
        CacheEntryWatch::whenEmptied(folder, this, std::move(done));
    }
    profile_->clearHttpCache();
}

QByteArray WebEngine::saveHistory(BrowserKey browser) const {
    QByteArray state;
    if (const Browser* b = find(browser)) {
        if (b->page->aFrameSentAForm()) {
            return {};  // kept as its address alone
        }
        QDataStream out(&state, QIODevice::WriteOnly);
        out << *b->page->history();
    }
    // Every keeper (the session, the closed tabs, a copied or moved tab) gets the list without
    // what a form sent.
    return historyWithoutPostData(state);
}

void WebEngine::restoreHistory(BrowserKey browser, const QByteArray& state) {
    if (const Browser* b = find(browser); b != nullptr && !state.isEmpty()) {
        const RestorableHistory restorable = restorableHistory(state);
        if (!restorable.list.isEmpty()) {
            QDataStream in(restorable.list);
            in >> *b->page->history();
        }
        if (restorable.thenLoad.isValid()) {
            forgetFirstAddress(browser);
            b->page->load(restorable.thenLoad);
        }
    }
}

void WebEngine::exitFullScreen(BrowserKey browser) {
    if (const Browser* b = find(browser)) {
        b->page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
}

// Serves the area, the views and the widgets Qt adds inside them, told apart by watched and the
// event's type. It returns true, and so stops the event, for Ctrl and wheel over a page and for
// the closing of a page's own window; the rest goes on to its target.
bool WebEngine::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonRelease || type == QEvent::KeyPress) &&
        watched != area_.data()) {
        userInput_->start();  // a page's render widget or view: the user acted on a page
    }
    if (event->type() == QEvent::ChildAdded && qobject_cast<QWebEngineView*>(watched)) {
        // The widget that draws the page is put into the view by Qt after the view was made, so
        // newBrowser() cannot reach it. Its arrival here is the moment to install the filters on
        // it.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        child->installEventFilter(this);
        for (const QPointer<QObject>& filter : inputFilters_) {
            if (filter != nullptr) {
                child->installEventFilter(filter);  // the last installed sees events first
            }
        }
    } else if (event->type() == QEvent::Wheel &&
               static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl and the wheel zoom the page by the browser's levels, not the engine's own.
        for (auto& [key, b] : browsers_) {
            // The event may be seen at the view or at the widget directly inside it; both lead to
            // the same key.
            if (b.view && (watched == b.view || watched->parent() == b.view)) {
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                // A sideways turn has no vertical part. Nothing is reported for it, but the event
                // still ends here, so the engine's own zoom stays out of it.
                if (delta != 0 && events_ != nullptr) {
                    // One notch of a common wheel is 120, so 240 gives 2 steps and -120 gives -1.
                    // A fine step of 30 would divide to 0 and is raised to 1, and -30 becomes -1,
                    // so slow turning still zooms.
                    events_->onZoomWheel(
                        key, delta > 0 ? std::max(1, delta / 120) : std::min(-1, delta / 120));
                }
                return true;
            }
        }
    }
    if (watched == area_ && event->type() == QEvent::Resize) {
        // Hidden tabs follow the area's size along with the visible one, while pages in windows of
        // their own keep theirs.
        for (auto& [key, b] : browsers_) {
            if (!b.ownWindow && b.view) {
                b.view->setGeometry(area_->rect());
            }
        }
    } else if (event->type() == QEvent::Close) {
        for (auto& [key, b] : browsers_) {
            if (b.ownWindow && b.view == watched) {
                // A page's own window closes like its tab: the page may still refuse.
                event->ignore();
                // close() may erase the entry this loop stands on, so the function returns right
                // after it instead of going on through browsers_.
                close(key);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvel
