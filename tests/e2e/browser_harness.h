#pragma once

#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "browser/engine/web_engine.h"
#include "browser/favourites/vuzaziz_link.h"
#include "browser/history/history_store.h"
#include "browser/shell/main_window.h"
#include "browser/storage/browser_database.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

class QTimer;
class QWebEngineView;

namespace tarvel::test {

// The whole browser in this process, on the real engine, in a fresh run directory, with an
// HTTP server on 127.0.0.1 standing for the web. HOME points into the run directory, so the
// desktop launcher and the engine's own files stay there too.
class BrowserHarness {
public:
    // Runs in a fresh temporary run directory, or in the one given.
    explicit BrowserHarness(std::filesystem::path runDirectory = {});
    ~BrowserHarness();

    // Pages served; add them before start().
    void page(const std::string& path, const std::string& html);
    // The answer to a form posted to path; requests() lists "POST " + path and the body.
    void posted(const std::string& path, const std::string& html);
    void file(const std::string& path, const std::string& bytes, const std::string& type,
              const std::string& disposition = {});
    std::string url(const std::string& path) const { return server_.url(path); }
    // A download served slowly, 64 KiB every delayMs, so that it can be paused or cancelled.
    void slowDownload(const std::string& path, const std::string& bytes, int delayMs);
    // A file answered only after delayMs (sooner when the harness closes); once answered,
    // requests() lists "answered " + path.
    void slowFile(const std::string& path, const std::string& bytes, const std::string& type,
                  int delayMs);
    // A download that says it has size bytes and breaks off after cutAt; each request is listed
    // in requests() (with " from N" for a range asked for).
    void cutDownload(const std::string& path, std::uint64_t size, std::uint64_t cutAt);
    // A download of size bytes served as fast as the engine takes them.
    void streamedDownload(const std::string& path, std::uint64_t size);
    // Answers every save-as chooser with target, as a user would, until stopped.
    void answerSaveAs(const std::filesystem::path& target);
    void stopAnsweringSaveAs();
    // Every path the server was asked for, in order.
    std::vector<std::string> requests();

    // Stores the home page in cc.ini under machineKey (this machine's when empty), opens the
    // main window and waits until the first tab has gone on from the start page. With a
    // Vuzaziz.so in the run directory the browser has its favourites, as the program does.
    void start(const std::string& home, const std::string& machineKey = {});

    // Closes the window, its engine and the browser's databases, runs whileClosed, then starts
    // again on the same run directory, as the program's next start does (the favourites
    // library stays loaded).
    void restart(const std::function<void()>& whileClosed = {});

    MainWindow* window() const { return window_.data(); }
    WebEngine& engine() { return engine_; }
    HistoryStore& history() { return history_; }
    // cnn/browser.db, as the window uses it (its session, its settings).
    BrowserDatabase& store() { return store_; }
    const std::filesystem::path& runDirectory() const { return run_; }

    BrowserKey currentBrowser() const;
    QWebEngineView* currentView() const;
    // Runs a script in the page and gives its result.
    QVariant runScript(BrowserKey browser, const QString& script);
    static QVariant runScript(QWebEngineView* view, const QString& script);
    // Processes events until the condition holds or the time runs out.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000);

private:
    void openWindow();

    TempDir dir_;
    std::filesystem::path run_;
    QByteArray oldHome_;
    LoopbackServer server_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::atomic<bool> closing_{false};
    SqliteDatabase historyDatabase_;
    HistoryStore history_{historyDatabase_};
    BrowserDatabase store_;
    WebEngine engine_;
    std::unique_ptr<VuzazizLink> favourites_;
    std::unique_ptr<QTimer> saveAs_;
    QPointer<MainWindow> window_;
};

}  // namespace tarvel::test
