/*
 * Filters the page widget's events and holds a right press back until its release shows what it
 * was. Moves feed the recognizer and the trail; the release then either queues the matching
 * command or replays the press to the page. tracking_ marks a press being held, and givenUp_
 * outlasts it so that the release of an abandoned stroke is swallowed too.
 */
#include "browser/gestures/mouse_gestures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "browser/commands/command_handlers.h"
#include "browser/gestures/gesture_trail.h"
#include "browser/site_settings/preferences.h"

namespace tarvel {

MouseGestures::MouseGestures(QWidget* area, const CommandHandlers& handlers,
                             const SiteSettings* settings, QObject* parent)
    : QObject(parent), handlers_(handlers), settings_(settings), trail_(new GestureTrail(area)) {}

// Defined here, where QMouseEvent is complete, because press_ has to delete one and the header
// only declares it.
MouseGestures::~MouseGestures() = default;

bool MouseGestures::eventFilter(QObject* watched, QEvent* event) {
    // The replayed press passes through this filter again; without this it would be held back a
    // second time and never reach the page.
    if (replaying_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return mouse(watched, static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            if (tracking_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                giveUp();
                return true;
            }
            return false;
        case QEvent::FocusOut:
            if (tracking_) {
                giveUp();  // another window, a menu: the stroke cannot end here
            }
            return false;
        default:
            return false;
    }
}

bool MouseGestures::mouse(QObject* watched, QMouseEvent* event) {
    QWidget* area = trail_->parentWidget();
    // Goes by way of global coordinates because the watched widget need not be the area the trail
    // is drawn in.
    const QPoint at = area->mapFromGlobal(event->globalPosition().toPoint());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (tracking_) {
                giveUp();  // another button as well: no stroke
                return false;
            }
            if (settings_ != nullptr && event->button() == Qt::RightButton) {
                // Read only at a right press, so the table stays the same through a stroke; with
                // settings present, this replaces what setEnabled and setTable gave.
                const Preferences kept(*settings_);
                enabled_ = kept.get(preferences::kMouseGestures);
                table_ = GestureTable(kept.get(preferences::kGestureStrokes));
            }
            // buttons() already includes the button just pressed, so equality means no other one
            // was down before it.
            if (!enabled_ || event->button() != Qt::RightButton ||
                event->buttons() != Qt::RightButton) {
                return false;
            }
            // Held back until the release tells a click from a stroke.
            tracking_ = true;
            // A release that went elsewhere after a focus loss may have left this set, and it
            // would swallow this click's release.
            givenUp_ = false;
            target_ = watched;
            // A copy, since the event being filtered is not ours to keep; a double click is also
            // stored as a plain press.
            press_ = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, event->position(),
                                                   event->scenePosition(), event->globalPosition(),
                                                   Qt::RightButton, Qt::RightButton,
                                                   event->modifiers(), event->pointingDevice());
            recognizer_.begin(at);
            return true;
        case QEvent::MouseMove:
            if (!tracking_) {
                return false;
            }
            if (recognizer_.move(at)) {
                const GestureCommand* command = table_.commandFor(recognizer_.stroke());
                const QString arrows = strokeArrows(recognizer_.stroke());
                trail_->showStroke(recognizer_.points(), command != nullptr
                                                             ? QString::fromUtf8(command->label) +
                                                                   QLatin1Char(' ') + arrows
                                                             : arrows);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (event->button() != Qt::RightButton) {
                return false;
            }
            // Tested before tracking_, which giveUp() has already cleared; the other order would
            // let this release through to the page.
            if (givenUp_) {
                givenUp_ = false;
                return true;  // a stroke given up opens no menu either
            }
            if (!tracking_) {
                return false;
            }
            tracking_ = false;
            if (recognizer_.started()) {
                finish();
                return true;
            }
            // A click: the page gets the press held back, then this release.
            if (target_ != nullptr && press_ != nullptr) {
                // sendEvent returns only after delivery, so the page has the press before this
                // release is passed on by returning false.
                replaying_ = true;
                QCoreApplication::sendEvent(target_, press_.get());
                replaying_ = false;
            }
            press_.reset();
            return false;
        default:
            return false;
    }
}

// Dropping press_ means the page never learns of the right press, which is why its release must be
// withheld as well.
void MouseGestures::giveUp() {
    tracking_ = false;
    givenUp_ = true;
    press_.reset();
    trail_->hide();
}

void MouseGestures::finish() {
    trail_->hide();
    press_.reset();
    const GestureCommand* command = table_.commandFor(recognizer_.stroke());
    if (command == nullptr) {
        return;  // a stroke that matches nothing does nothing
    }
    // After the event: closing the tab takes the widget the release came to with it.
    const Command run = command->command;
    // Having this as context drops the queued call if the object is destroyed first; handlers_ is
    // a reference and must still be alive when it runs.
    QMetaObject::invokeMethod(this, [this, run] { handlers_.execute(run); }, Qt::QueuedConnection);
}

}  // namespace tarvel
