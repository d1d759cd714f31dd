// A stand-in host for the plug-in: it loads the library for each call, as the browser does,
// from the plugin folder beside itself, and reports on standard output:
//   result HEX        the bytes an export answered
//   box TEXT          a message box it was shown (answered with PROBE_ANSWER: ok, yes, no)
//   open ADDRESS      an address given to the system to open
// Usage: zelq_probe [--worker] LIBRARY EXPORT ARGUMENT [EXPORT ARGUMENT ...]
// An export is named in UTF-8 (its GBK symbol is looked up); an argument is the hex of its
// bytes, or "-" for a null pointer. --worker makes the calls from a second thread.
#include <dlfcn.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/hex.h"

namespace {

using tarvel::test::hex;
using tarvel::test::unhex;

class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) {
        std::printf("open %s\n", qPrintable(url.toString()));
        std::fflush(stdout);
    }
};

void answerBoxes() {
    const QString answer = qEnvironmentVariable("PROBE_ANSWER", "ok");
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) {
            continue;
        }
        box->setProperty("answered", true);
        std::printf("box %s|%s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        std::fflush(stdout);
        const auto which = answer == "yes"  ? QMessageBox::Yes
                           : answer == "no" ? QMessageBox::No
                                            : QMessageBox::Ok;
        QAbstractButton* button = box->button(which);
        if (button == nullptr && !box->buttons().isEmpty()) {
            button = box->buttons().first();
        }
        if (button != nullptr) {
            button->click();
        }
    }
}

void runCalls(const std::string& library, const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            std::printf("error %s\n", ::dlerror());
            continue;
        }
        const std::string gbk =
            args[i] == "获取地址" ? "\xBB\xF1\xC8\xA1\xB5\xD8\xD6\xB7" : args[i];
        auto call = reinterpret_cast<const char* (*)(const char*)>(::dlsym(handle, gbk.c_str()));
        if (call == nullptr) {
            std::printf("missing %s\n", args[i].c_str());
        } else {
            const std::string argument = unhex(args[i + 1]);
            const char* result = call(args[i + 1] == "-" ? nullptr : argument.c_str());
            std::printf("result %s\n", result != nullptr ? hex(result).c_str() : "null");
        }
        std::fflush(stdout);
        ::dlclose(handle);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // as the browser: a closed box ends nothing
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool worker = !args.empty() && args[0] == "--worker";
    if (worker) {
        args.erase(args.begin());
    }
    if (args.empty()) {
        return 2;
    }
    const std::string library = args[0];
    args.erase(args.begin());

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &answerBoxes);
    answering.start(20);

    if (worker) {
        std::thread calls([&] {
            runCalls(library, args);
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        });
        app.exec();
        calls.join();
    } else {
        runCalls(library, args);
    }
    // Let queued opens arrive.
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
    app.exec();
    return 0;
}

#include "zelq_probe.moc"
