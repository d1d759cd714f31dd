/*
 * Waits for the window's second finished load, then 1.5 seconds more, before it grabs the window,
 * saves the picture and closes.
 */
#include "browser/startup/screenshot.h"

#include <QTimer>
#include <cstdio>

#include "browser/shell/main_window.h"

namespace tarvel {

void screenshotWhenHomePageLoaded(MainWindow& window) {
    const QString file = qEnvironmentVariable("TARVEL_SCREENSHOT");
    if (file.isEmpty()) {
        return;
    }
    QObject::connect(&window, &MainWindow::finishedLoad, &window, [&window, file](int count) {
        if (count != 2) {
            return;  // the first finished load is the start page's
        }
        // With the window as context, the timer's call is dropped if the window is destroyed
        // first.
        QTimer::singleShot(1500, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            std::printf("%s %s\n", saved ? "screenshot:" : "cannot write", qPrintable(file));
            std::fflush(stdout);
            window.close();
        });
    });
}

}  // namespace tarvel
