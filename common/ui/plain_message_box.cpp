#include "common/ui/plain_message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QThread>
#include <future>
#include <memory>

namespace tarvel::ui {
namespace {

QMessageBox* makeBox(const QString& text, const QString& caption,
                     QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, caption, text, buttons);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

QMessageBox::StandardButton firstOf(QMessageBox::StandardButtons buttons) {
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit))) {
            return static_cast<QMessageBox::StandardButton>(bit);
        }
    }
    return QMessageBox::NoButton;
}

}  // namespace

QMessageBox::StandardButton showPlainMessageBox(const QString& text, const QString& caption,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon) {
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr) {
        return firstOf(buttons);
    }
    if (QThread::currentThread() == app->thread()) {
        QPointer<QMessageBox> box = makeBox(text, caption, buttons, icon);
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        const auto answer = static_cast<QMessageBox::StandardButton>(box->exec());
        delete box.data();
        return answer;
    }
    auto answer = std::make_shared<std::promise<QMessageBox::StandardButton>>();
    std::future<QMessageBox::StandardButton> future = answer->get_future();
    QMetaObject::invokeMethod(
        app,
        [=] {
            QMessageBox* box = makeBox(text, caption, buttons, icon);
            box->setWindowModality(Qt::NonModal);
            QObject::connect(box, &QMessageBox::finished, box, [answer, box](int) {
                QAbstractButton* clicked = box->clickedButton();
                answer->set_value(clicked != nullptr ? box->standardButton(clicked)
                                                     : QMessageBox::NoButton);
            });
            box->show();
        },
        Qt::QueuedConnection);
    return future.get();
}

void openWithSystem(const QUrl& address) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app, [address] { QDesktopServices::openUrl(address); }, Qt::QueuedConnection);
}

}  // namespace tarvel::ui
