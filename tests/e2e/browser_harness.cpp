/*
 * Runs the browser's window and engine in the test's own process against a local HTTP server whose
 * answers the test registers beforehand. The server's handlers run on its own threads and share
 * two things with the test's thread: the request list, guarded by a mutex, and an atomic closing
 * flag. Window, engine and dialogs stay on the test's thread, so a wait there has to keep turning
 * the event loop, and waitFor() does this for the start, the restart, the scripts and the
 * teardown. Opening goes server, folders and databases, then window; closing begins with the
 * window and its engine.
 */
#include "tests/e2e/browser_harness.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWebEngineView>

#include "browser/engine/software_compositing.h"
#include "browser/safety/outdated_engine_notice.h"
#include "browser/settings/home_page.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/page_event_handler.h"
#include "browser/startup/start_page.h"
#include "browser/startup/working_folders.h"

namespace tarvel::test {

// An empty argument makes run_ the temporary directory itself. With a given directory, HOME still
// lies in the temporary one, so the two are then separate trees.
BrowserHarness::BrowserHarness(std::filesystem::path runDirectory)
    : run_(runDirectory.empty() ? dir_.path() : std::move(runDirectory)) {
    // Pages are composited as the program composites them on this machine; the choice holds
    // from the first web view of the process on.
    static const bool softwareCompositing = chooseSoftwareCompositing();
    static_cast<void>(softwareCompositing);
    // The bar of an outdated engine belongs to its own test: the other tests' windows show what
    // they would on a current engine, on either engine.
    setOutdatedEngineNoticeTold(true);
    oldHome_ = qgetenv("HOME");
    std::filesystem::create_directories(dir_ / "home" / "Desktop");
    qputenv("HOME", QByteArray::fromStdString((dir_ / "home").string()));
    // Bound here though served only from start(): tests build the home page's address with url()
    // and pass it to start().
    server_.bind();
}

// The window has to be gone before its engine quits, and the engine before the history's database
// closes, as each uses the next.
BrowserHarness::~BrowserHarness() {
    if (window_) {
        window_->close();
        // window_ is a QPointer, so it turns null when the window is really deleted, which comes
        // after close() has returned.
        waitFor([this] { return window_.isNull(); }, 10000);
    }
    engine_.quit();
    historyDatabase_.close();
    // Set before stop(), so that a slowFile() handler still waiting leaves its loop within one 50
    // ms step and does not hold the server up for its whole delay.
    closing_ = true;
    server_.stop();
    qputenv("HOME", oldHome_);
}

void BrowserHarness::page(const std::string& path, const std::string& html) {
    file(path, html, "text/html; charset=utf-8");
}

void BrowserHarness::posted(const std::string& path, const std::string& html) {
    server_.server().Post(
        path, [this, html](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                // The body goes in as it was sent, not decoded: a form with one field gives "POST
                // /form name=a".
                requests_.push_back("POST " + request.path + " " + request.body);
            }
            response.set_content(html, "text/html; charset=utf-8");
        });
}

void BrowserHarness::file(const std::string& path, const std::string& bytes,
                          const std::string& type, const std::string& disposition) {
    // The handler runs after file() has returned, on a server thread, so it holds its own copies
    // of the strings; only the harness is reached through this.
    server_.server().Get(path, [this, bytes, type, disposition](const httplib::Request& request,
                                                                httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            // A search's words, decoded, as "/s?q=天气 预报".
            requests_.push_back(request.path + (request.has_param("q")
                                                    ? "?q=" + request.get_param_value("q")
                                                    : std::string()));
        }
        if (!disposition.empty()) {
            response.set_header("Content-Disposition", disposition);
        }
        response.set_content(bytes, type.c_str());
    });
}

// The wait comes before every chunk, the first included: 200 KiB at a delay of 100 ms goes out as
// 64, 64, 64 and 8 KiB, in about 400 ms. These requests are not added to requests().
void BrowserHarness::slowDownload(const std::string& path, const std::string& bytes, int delayMs) {
    server_.server().Get(
        path, [bytes, delayMs](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Disposition", "attachment; filename=\"slow.bin\"");
            response.set_content_provider(
                bytes.size(), "application/octet-stream",
                [bytes, delayMs](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    const std::size_t chunk = std::min<std::size_t>(length, 64 * 1024);
                    return sink.write(bytes.data() + offset, chunk);
                });
        });
}

void BrowserHarness::slowFile(const std::string& path, const std::string& bytes,
                              const std::string& type, int delayMs) {
    server_.server().Get(path, [this, path, bytes, type, delayMs](const httplib::Request&,
                                                                  httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
        }
        // Sleeps in steps of 50 ms to notice closing_, so the delay is rounded up: 120 ms takes
        // three steps, 150 ms. A delay of 0 answers at once.
        for (int waited = 0; waited < delayMs && !closing_; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back("answered " + path);
        }
        response.set_content(bytes, type.c_str());
    });
}

// The full size is announced, but the provider fails at cutAt. With size 200000 and cutAt 100000
// it writes 65536 bytes, then 34464, then breaks off. A request for a range that begins at or
// after cutAt gets no bytes, so a resumed download breaks off again.
void BrowserHarness::cutDownload(const std::string& path, std::uint64_t size, std::uint64_t cutAt) {
    server_.server().Get(path, [this, path, size, cutAt](const httplib::Request& request,
                                                         httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path + (request.has_header("Range")
                                            ? " from " + request.get_header_value("Range")
                                            : std::string()));
        }
        response.set_header("Content-Disposition", "attachment; filename=\"cut.bin\"");
        response.set_content_provider(
            size, "application/octet-stream",
            [cutAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= cutAt) {
                    return false;  // the connection breaks off here
                }
                static const std::string block(64 * 1024, 'c');
                // The smallest of three limits: what is still asked for, the block's own length,
                // and what remains before the cut.
                return sink.write(block.data(),
                                  std::min({length, block.size(), std::size_t(cutAt - offset)}));
            });
    });
}

void BrowserHarness::streamedDownload(const std::string& path, std::uint64_t size) {
    server_.server().Get(path, [size](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"big.bin\"");
        // The same 1 MiB block is written again and again whatever the offset, so a very large
        // size costs no more memory than a small one.
        response.set_content_provider(size, "application/octet-stream",
                                      [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                          static const std::string block(1 << 20, 'x');
                                          return sink.write(block.data(),
                                                            std::min(length, block.size()));
                                      });
    });
}

// A save-as chooser blocks its caller in a nested event loop, where a timer still fires; so the
// answer comes from polling every 100 ms. A second call replaces the timer, and with it the
// target.
void BrowserHarness::answerSaveAs(const std::filesystem::path& target) {
    saveAs_ = std::make_unique<QTimer>();
    QObject::connect(saveAs_.get(), &QTimer::timeout, [target] {
        // The cast gives null when there is no modal widget or it is another kind of dialog, and
        // that tick does nothing.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->setDirectory(QString::fromStdString(target.parent_path().string()));
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText(QString::fromStdString(target.filename().string()));
            }
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    saveAs_->start(100);
}

void BrowserHarness::stopAnsweringSaveAs() {
    saveAs_.reset();
}

// Gives a copy made under the lock, so the caller can walk it while handlers go on adding.
std::vector<std::string> BrowserHarness::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void BrowserHarness::start(const std::string& home, const std::string& machineKey) {
    server_.start();
    ensureWorkingFolders(run_);
    history_.useSuggestionIndex(false);  // the window suggests from its own, as in the program
    history_.open(run_);
    store_.open(run_);
    writeStartPage(run_);
    // With an empty home nothing is written, and a home page already stored in the run directory
    // stays in force.
    if (!home.empty()) {
        saveHomePage(run_, home, machineKey);
    }
    if (std::filesystem::exists(run_ / "Vuzaziz.so")) {
        favourites_ = std::make_unique<VuzazizLink>(run_);
        favourites_->connectDatabase((run_ / "cnn" / "Collection.db").string());
    }
    openWindow();
}

void BrowserHarness::openWindow() {
    // The raw pointer is only watched by the QPointer, not owned: the harness ends the window
    // through close().
    window_ =
        new MainWindow(run_, engine_, selectPlugin(run_), &history_, favourites_.get(), &store_);
    // A failed ASSERT leaves only this function; start() and restart() return normally after it,
    // with the failure recorded.
    ASSERT_TRUE(waitFor([this] { return window_ && window_->events().finishedLoads() >= 1; }))
        << "the start page did not load";
}

// The server, its request list and a running save-as timer carry on across the restart.
void BrowserHarness::restart(const std::function<void()>& whileClosed) {
    window_->close();
    ASSERT_TRUE(waitFor([this] { return window_.isNull(); }, 10000));
    engine_.quit();
    historyDatabase_.close();
    store_.close();
    if (whileClosed) {
        // Runs with both databases closed, so it may change or replace their files; they are
        // opened again only afterwards.
        whileClosed();
    }
    history_.open(run_);
    store_.open(run_);
    openWindow();
}

BrowserKey BrowserHarness::currentBrowser() const {
    return window_ ? window_->commands().currentBrowser() : 0;
}

QWebEngineView* BrowserHarness::currentView() const {
    return engine_.view(currentBrowser());
}

QVariant BrowserHarness::runScript(BrowserKey browser, const QString& script) {
    return runScript(engine_.view(browser), script);
}

QVariant BrowserHarness::runScript(QWebEngineView* view, const QString& script) {
    // An invalid QVariant comes back for a missing view and also when no answer arrives in 10
    // seconds, so the caller cannot tell these from a script without a result.
    if (view == nullptr) {
        return {};
    }
    // The answer can come after the wait has given up (a page held up), or as the page goes,
    // when the engine answers what is still asked: it is kept where it outlives this call.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Shared by this call and the callback, so a late answer is written to memory that still
    // exists.
    const auto answer = std::make_shared<Answer>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    waitFor([&] { return answer->done; }, 10000);
    return answer->value;
}

// The condition is tested before the clock, so one that already holds returns true without turning
// the loop, and one that comes true during the last pause still counts.
bool BrowserHarness::waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        // Qt puts off a deleteLater() made at an outer loop level while a nested loop runs, so
        // such deletions are delivered here by hand; otherwise a wait for a closed window to
        // vanish could run out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The loop turns meanwhile: no sleep holds the window (benchmarks watch it).
        QEventLoop pause;
        // Ends the pause after 5 ms even when no other event comes, so the condition is tested
        // again soon.
        QTimer::singleShot(5, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

}  // namespace tarvel::test
