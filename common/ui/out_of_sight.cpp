#include "common/ui/out_of_sight.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace tarvel::ui {
namespace {

// Menus and tooltips belong to a moment: shown while out of sight, they do not come back.
bool passing(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

}  // namespace

OutOfSight& OutOfSight::instance() {
    static auto* const single = new OutOfSight;
    return *single;
}

void OutOfSight::setActive(bool active, const std::function<void()>& first) {
    if (active == active_) {
        if (!active && first) {
            first();
        }
        return;
    }
    active_ = active;
    if (active) {
        qApp->installEventFilter(this);
        emit activeChanged(true);
        return;
    }
    qApp->removeEventFilter(this);
    if (first) {
        first();
    }
    const std::vector<QPointer<QWidget>> held = std::move(held_);
    held_.clear();
    for (const QPointer<QWidget>& window : held) {
        if (window == nullptr) {
            continue;
        }
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
        if (!window->isVisible()) {
            continue;
        }
        if (passing(window)) {
            window->hide();
            continue;
        }
        // Open all along but never mapped: shown once more, now on the screen, without being
        // hidden first — hide() would end a dialog's exec() (a page's file chooser, a message
        // box) as cancelled. The window only counts as hidden for show() to map it.
        window->setAttribute(Qt::WA_WState_Hidden, true);
        window->show();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    emit activeChanged(false);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [context, done] : waiting) {
        if (context != nullptr) {
            done();
        }
    }
}

void OutOfSight::whenInSight(QObject* context, std::function<void()> done) {
    if (!active_) {
        done();
        return;
    }
    waiting_.emplace_back(context, std::move(done));
}

bool OutOfSight::waitUntilInSight(const QObject* watched) {
    const QPointer<const QObject> kept(watched);
    if (active_) {
        QEventLoop loop;
        connect(this, &OutOfSight::activeChanged, &loop, &QEventLoop::quit);
        if (watched != nullptr) {
            connect(watched, &QObject::destroyed, &loop, &QEventLoop::quit);
        }
        while (active_ && (watched == nullptr || kept != nullptr)) {
            loop.exec();
        }
    }
    return watched == nullptr || kept != nullptr;
}

void unmapWindow(QWidget* window) {
    // The widget's own hiding, not the dialog's: QDialog's is what ends its exec() loop.
    window->QWidget::setVisible(false);
}

bool OutOfSight::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes before the window is mapped: a window that must not be on the
    // screen is then shown hidden instead.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->windowType() != Qt::Desktop &&
            !window->testAttribute(Qt::WA_DontShowOnScreen)) {
            window->setAttribute(Qt::WA_DontShowOnScreen, true);
            held_.emplace_back(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvel::ui
