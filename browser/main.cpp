// Tarvel: the start order of the browser program.
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "browser/engine/software_compositing.h"
#include "browser/engine/web_engine.h"
#include "browser/favourites/vuzaziz_link.h"
#include "browser/history/history_store.h"
#include "browser/navigation/command_line.h"
#include "browser/navigation/instance_handover.h"
#include "browser/plugins/background_checks.h"
#include "browser/plugins/plugin_host.h"
#include "browser/shell/main_window.h"
#include "browser/startup/chinese_qt_texts.h"
#include "browser/startup/run_directory.h"
#include "browser/startup/run_lock.h"
#include "browser/startup/screenshot.h"
#include "browser/startup/start_page.h"
#include "browser/startup/termination_signal.h"
#include "browser/startup/working_folders.h"
#include "browser/storage/browser_database.h"
#include "browser/storage/saved_file_mode.h"
#include "common/db/pending_events.h"
#include "common/ui/event_pause.h"
#include "common/ui/plain_message_box.h"

int main(int argc, char** argv) {
    // Whatever this process and the engine's make from here on (the stores, their logs, the
    // engine's profile) is the user's alone.
    tarvel::makeNewFilesPrivate();

    // The run directory is this process's before any store in it opens. The first start takes it
    // at once, and keys its encrypted stores on threads of their own while the window system
    // starts (the history and cnn/browser.db: each is ready before the main window uses it). A
    // start that finds it taken (a running Tarvel holds it) hands its addresses over below and
    // opens nothing.
    const std::filesystem::path runDirectory = tarvel::runDirectory();
    static std::unique_ptr<tarvel::RunLock> runLock = tarvel::RunLock::take(runDirectory);
    static tarvel::SqliteDatabase historyDatabase;  // open until the program ends
    static tarvel::HistoryStore history(historyDatabase);
    // The main window suggests from an index of its own, on its own thread; this connection
    // only records visits.
    history.useSuggestionIndex(false);
    static tarvel::BrowserDatabase store;  // cnn/browser.db: preferences and per-site settings
    std::thread historyOpening;
    std::thread storeOpening;
    const auto openStores = [&runDirectory, &historyOpening, &storeOpening] {
        // The folders come first (the user's alone), so the stores in them work from the very
        // first run on.
        tarvel::ensureWorkingFolders(runDirectory);
        historyOpening = std::thread([&runDirectory] { history.open(runDirectory); });
        storeOpening = std::thread([&runDirectory] { store.open(runDirectory); });
    };
    if (runLock) {
        openStores();
    }

    // The engine shares the window system's OpenGL contexts; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    const tarvel::ChineseQtTexts chineseTexts;
    // The engine lists its start-up parameters on every start; users need not see them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    tarvel::setPendingEventsHook([] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            tarvel::ui::letPendingEventsRun();
        }
    });

    // One Tarvel per run directory: a later start hands its addresses (a link from another
    // program) to the running one and ends here.
    const QStringList addresses =
        tarvel::commandLineAddresses(QApplication::arguments().mid(1), QDir::currentPath());
    if (tarvel::handOverToRunningInstance(runDirectory, addresses)) {
        if (historyOpening.joinable()) {
            historyOpening.join();
            storeOpening.join();
        }
        return 0;
    }
    if (!runLock) {
        // Another start holding it (begun at the same instant) takes the addresses once it
        // listens; one that has ended lets it go.
        for (int tries = 0; tries < 100 && !runLock; ++tries) {
            if (tarvel::handOverToRunningInstance(runDirectory, addresses, 200)) {
                return 0;
            }
            runLock = tarvel::RunLock::take(runDirectory);
            if (!runLock) {
                QThread::msleep(100);
            }
        }
        if (!runLock) {
            tarvel::ui::showPlainMessageBox("Tarvel浏览器已在运行。", "Tarvel浏览器",
                                            QMessageBox::Ok, QMessageBox::Information);
            return 1;
        }
        openStores();
    }
    tarvel::chooseSoftwareCompositing();
    const tarvel::PluginChoice plugin = tarvel::selectPlugin(runDirectory);
    tarvel::writeStartPage(runDirectory);
    // The favourites library: a missing one ends the program here, before its window opens.
    static tarvel::VuzazizLink favourites(runDirectory);
    favourites.connectDatabase((runDirectory / "cnn" / "Collection.db").string());
    storeOpening.join();
    // The window tells at once what became of both stores (a damaged one set aside, one that
    // could not be opened): each has done opening before it is made.
    historyOpening.join();
    tarvel::ui::letPendingEventsRun();

    tarvel::WebEngine engine;
    auto* window =
        new tarvel::MainWindow(runDirectory, engine, plugin, &history, &favourites, &store);
    tarvel::closeOnTerminationSignal(window);
    const QPointer<tarvel::MainWindow> shown(window);
    static tarvel::InstanceServer instances(runDirectory, [shown](const QStringList& given) {
        if (shown) {
            shown->openAddresses(given);
        }
    });
    if (!addresses.isEmpty()) {
        // The addresses open once the first tab has gone on to the home page.
        auto* opening = new QObject(window);
        QObject::connect(window, &tarvel::MainWindow::finishedLoad, opening,
                         [shown, addresses, opening] {
                             QTimer::singleShot(
                                 0, shown, [shown, addresses] { shown->openAddresses(addresses); });
                             opening->deleteLater();
                         });
    }
    tarvel::startBackgroundChecks(runDirectory, plugin);
    tarvel::screenshotWhenHomePageLoaded(*window);
    if (qEnvironmentVariableIsSet("TARVEL_LOAD_LOG")) {
        // Every finished load on standard error, for the launch and memory measurements.
        QObject::connect(window, &tarvel::MainWindow::finishedLoad, [](int count) {
            std::fprintf(stderr, "loaded %d\n", count);
            std::fflush(stderr);
        });
    }
    const int code = app.exec();
    if (tarvel::backgroundChecksRunning()) {
        // The worker may still wait for a server or a message box: the process ends with it,
        // before static objects it might use are destroyed.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
