#include "common/ui/plain_message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QThread>

namespace tarvel::ui {
namespace {

bool onUserInterfaceThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

QMessageBox::StandardButton firstOf(QMessageBox::StandardButtons buttons) {
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit))) {
            return static_cast<QMessageBox::StandardButton>(bit);
        }
    }
    return QMessageBox::NoButton;
}

// A box as wide as its caption needs beside a window manager's buttons: a short text made
// the box so narrow that the title bar showed only "…".
void fitCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

// Everything a call sets up is gone when it returns, on both roads: this code may live in a
// plug-in that is unloaded right afterwards.
QMessageBox::StandardButton showPlainMessageBox(const QString& text, const QString& caption,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon) {
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr || QCoreApplication::closingDown()) {
        return firstOf(buttons);
    }
    if (onUserInterfaceThread()) {
        QMessageBox box(icon, caption, text, buttons);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setTextFormat(Qt::PlainText);  // text from outside (a page title) shows as it is
        fitCaption(box, caption);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    // From a worker: the user-interface thread shows the box without blocking the program's
    // windows, and only this thread waits. Quitting the application ends the wait as well.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QMetaObject::invokeMethod(
        app,
        [&] {
            QMessageBox box(icon, caption, text, buttons);
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            box.setTextFormat(Qt::PlainText);  // text from outside (a page title) shows as it is
            fitCaption(box, caption);
            box.setWindowModality(Qt::NonModal);
            QEventLoop loop;
            QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
            box.show();
            loop.exec();
            if (QAbstractButton* clicked = box.clickedButton()) {
                answer = box.standardButton(clicked);
            }
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

void openWithSystem(const QUrl& address) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    if (onUserInterfaceThread()) {
        QDesktopServices::openUrl(address);
        return;
    }
    QMetaObject::invokeMethod(
        app, [&address] { QDesktopServices::openUrl(address); }, Qt::BlockingQueuedConnection);
}

}  // namespace tarvel::ui
