#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <map>
#include <memory>
#include <vector>

#include "browser/engine/engine.h"

class QWebEngineProfile;
class QWebEngineView;
class QWebEngineDownloadRequest;
class QWebEngineNewWindowRequest;

namespace tarvel {

class EnginePage;
class OverPage;
class ReferrerInterceptor;

// The engine on Qt WebEngine. Browsers in the browser area fill it and one is shown at a time;
// a browser that a page opened as a window of its own lives in a top-level window.
class WebEngine : public QObject, public Engine {
    Q_OBJECT
public:
    explicit WebEngine(QObject* parent = nullptr);
    // offTheRecord: a profile that keeps nothing on disk.
    WebEngine(bool offTheRecord, QObject* parent);
    ~WebEngine() override;

    bool start(EngineEvents* events, QWidget* browserArea) override;
    BrowserKey createBrowser(const QString& address,
                             LoadOrigin origin = LoadOrigin::Browser) override;
    bool exists(BrowserKey browser) const override;
    void show(BrowserKey browser) override;
    void focus(BrowserKey browser) override;
    void close(BrowserKey browser) override;
    void closeAll() override;
    void quit() override;
    bool isLoading(BrowserKey browser) const override;
    bool canGoBack(BrowserKey browser) const override;
    bool canGoForward(BrowserKey browser) const override;
    void goBack(BrowserKey browser) override;
    void goForward(BrowserKey browser) override;
    void reload(BrowserKey browser) override;
    void pageCommand(BrowserKey browser, PageCommand command) override;
    void addPageInputFilter(QObject* filter) override;
    void addPageDropFilter(QObject* filter) override;
    std::vector<HistoryEntryInfo> historyEntries(BrowserKey browser, bool back) const override;
    void goToEntry(BrowserKey browser, int index) override;
    void forgetOtherEntries(BrowserKey browser) override;
    void load(BrowserKey browser, const QString& address,
              LoadOrigin origin = LoadOrigin::Browser) override;
    void loadWithReferrer(BrowserKey browser, const QString& address,
                          const QString& referrer) override;
    void copySelection(BrowserKey browser) override;
    void exitFullScreen(BrowserKey browser) override;
    void find(BrowserKey browser, const QString& text, bool backward, bool caseSensitive) override;
    void setZoom(BrowserKey browser, double factor) override;
    double zoom(BrowserKey browser) const override;
    void setMuted(BrowserKey browser, bool muted) override;
    bool isMuted(BrowserKey browser) const override;
    void print(BrowserKey browser, QPrinter* printer, std::function<void(bool)> done) override;
    void printToPdf(BrowserKey browser, const QString& path,
                    std::function<void(bool)> done) override;
    void clearBrowsingData(bool cookies, bool cache, bool visitedLinks) override;
    void clearHttpCache(std::function<void()> done) override;
    void pauseDownload(quint32 id) override;
    void resumeDownload(quint32 id) override;
    void cancelDownload(quint32 id) override;
    void downloadAgain(const QString& address, const QString& path) override;
    QByteArray saveHistory(BrowserKey browser) const override;
    void restoreHistory(BrowserKey browser, const QByteArray& state) override;
    std::unique_ptr<Engine> offTheRecord() const override;
    std::unique_ptr<Engine> sibling() const override;
    EngineVersion version() const override;
    void answerCertificate(quint64 id, bool proceed) override;
    void ping(BrowserKey browser, std::function<void()> answered) override;
    void killRenderer(BrowserKey browser) override;
    void answerPermission(BrowserKey browser, const QString& origin, PagePermission permission,
                          bool granted) override;
    bool idle() const override { return deciding_ == 0; }
    void setRequestFilter(std::shared_ptr<RequestFilter> filter) override;
    void runInPage(BrowserKey browser, const QString& script) override;
    QWidget* devTools(BrowserKey browser) override;
    void closeDevTools(BrowserKey browser) override;
    bool hasDevTools(BrowserKey browser) const override;
    void evaluateInPage(BrowserKey browser, const QString& script,
                        std::function<void(const QVariant&)> done, ScriptWorld world) override;
    void showOverPage(BrowserKey browser, const QString& html,
                      std::function<void(bool)> done) override;
    void removeOverPage(BrowserKey browser) override;
    bool hasOverPage(BrowserKey browser) const override;
    void evaluateOverPage(BrowserKey browser, const QString& script,
                          std::function<void(const QVariant&)> done) override;
    QImage grabPage(BrowserKey browser) override;
    void afterNextPaint(BrowserKey browser, std::function<void()> done, int timeoutMs) override;
    void setPageSheets(PageSheets sheets) override;
    void setDocumentScript(const QString& name, const QString& source,
                           ScriptWorld world = ScriptWorld::Own) override;

    // The view of a browser, for tests that drive a page as a user would; null when none.
    QWebEngineView* view(BrowserKey browser) const;
    QWebEngineProfile* profile() const { return profile_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A script run as each document (of main frames only, or of every frame) is made, in world;
    // one of the same name is replaced, an empty one taken away.
    void installScript(const QString& name, const QString& source, quint32 world, bool subFrames);
    struct Browser {
        QPointer<QWebEngineView> view;
        EnginePage* page = nullptr;
        bool ownWindow = false;
        bool closeAsked = false;  // its unload handlers were asked once
        // The address it was created with, until it starts loading; another load asked for
        // meanwhile takes its place.
        QString firstAddress;
        LoadOrigin firstOrigin = LoadOrigin::Browser;
        bool adopting = false;              // opened by a page, not shown until adopted
        bool focusWanted = false;           // to take the focus once shown
        bool loading = false;               // between a load's start and its end
        QPointer<QWebEngineView> devTools;  // its developer tools, while open
        QPointer<OverPage> over;            // the browser's document over the page, if any
    };

    // The first engine's profile, on disk where the settings say, and Chromium's switches.
    void startProfile(const EngineSettings& settings, const EngineCommandLine& commandLine);
    BrowserKey newBrowser(bool ownWindow);
    // A load asked for before a new browser's first one started replaces that first one.
    void forgetFirstAddress(BrowserKey browser);
    void wire(BrowserKey key, EnginePage* page, QWebEngineView* view);
    void release(BrowserKey key);
    void onNewWindowRequested(BrowserKey opener, QWebEngineNewWindowRequest& request);
    // Makes browser's page the one request opens, safely (see the comment inside).
    void adopt(Browser& browser, QWebEngineNewWindowRequest& request);
    void onDownloadRequested(QWebEngineDownloadRequest* download);
    const Browser* find(BrowserKey key) const;
    void deleteRetiredProfile();
    // Tells the pages of this engine showing page that the filter blocked address. A page's
    // first requests may come before its tab has taken the page's address: such a block waits
    // (a few seconds, a few dozen at most) for the tab that takes it.
    void reportBlocked(const QUrl& page, const QUrl& address);
    void reportWaitingBlocks(BrowserKey key, const QUrl& page);
    struct WaitingBlock {
        QUrl page;
        QString address;
        QElapsedTimer since;
    };
    std::vector<WaitingBlock> waitingBlocks_;

    bool offTheRecord_ = false;
    EngineEvents* events_ = nullptr;
    QPointer<QWidget> area_;
    std::vector<QPointer<QObject>> inputFilters_;  // addPageInputFilter's, in order
    std::vector<QPointer<QObject>> dropFilters_;   // addPageDropFilter's
    QWebEngineProfile* profile_ = nullptr;
    QPointer<ReferrerInterceptor> interceptor_;  // a sibling's is its profile owner's
    std::map<BrowserKey, Browser> browsers_;
    std::vector<QPointer<QWebEngineView>> released_;  // closed, their deletion pending
    BrowserKey nextKey_ = 1;
    BrowserKey shown_ = 0;
    // Since the user last clicked or pressed a key in a page of this profile (shared with the
    // profile's other windows).
    std::shared_ptr<QElapsedTimer> userInput_ = std::make_shared<QElapsedTimer>();
    // A sibling's profile belongs to the engine it came from, as do the profile's downloads,
    // request interceptor and notifications.
    bool profileShared_ = false;
    int deciding_ = 0;  // downloads whose save-as question is open
    QWebEngineProfile* retiredProfile_ = nullptr;
    // Downloads of this run by id, and the files retries go to by address.
    std::map<quint32, QPointer<QWebEngineDownloadRequest>> downloads_;
    std::map<QString, QString> retries_;
    // Certificate errors waiting for the user, by the id given to the shell.
    std::map<quint64, QWebEngineCertificateError> certificateErrors_;
    quint64 nextCertificateError_ = 1;
    // Follows a download's progress; started: a new one, not the engine's resumption of one.
    void track(QWebEngineDownloadRequest* download, bool started = true);
    // The file of each download of this run, by id.
    std::map<quint32, QString> downloadPaths_;
};

}  // namespace tarvel
