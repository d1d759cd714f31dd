#include "browser/boss_key/boss_key.h"

#include <QApplication>
#include <QKeySequence>
#include <QToolTip>
#include <QWidget>

#include "common/ui/out_of_sight.h"

namespace tarvel {

BossKey::BossKey(std::function<void(bool)> quiet, QObject* parent)
    : QObject(parent), quiet_(std::move(quiet)), hotKey_([this] { toggle(); }) {}

ui::GlobalHotKey::Grab BossKey::setKey(const QString& key) {
    key_ = key;
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // An empty key gives up the grab and reports Unavailable, the same state as before any key was
    // set.
    if (sequence.isEmpty()) {
        hotKey_.release();
        state_ = ui::GlobalHotKey::Grab::Unavailable;
        return state_;
    }
    // Only the first combination of a sequence is grabbed.
    state_ = hotKey_.grab(sequence[0]);
    return state_;
}

QString BossKey::freeKey() {
    const QString wanted = key_;
    QString found;
    for (const char* candidate :
         {"Ctrl+`", "Ctrl+Alt+`", "Alt+`", "Ctrl+Alt+Z", "Ctrl+Alt+Q", "Ctrl+Alt+B"}) {
        // The current key is skipped, since the caller wants a different one.
        if (candidate == wanted) {
            continue;
        }
        ui::GlobalHotKey trial({});
        const QKeySequence sequence(QString::fromLatin1(candidate));
        if (trial.grab(sequence[0]) == ui::GlobalHotKey::Grab::Done) {
            found = QString::fromLatin1(candidate);
            break;
        }
    }
    setKey(wanted);  // the trial let go of nothing of ours, but the grab is made again anyway
    return found;
}

void BossKey::toggle() {
    if (windowsHidden()) {
        showWindows();
    } else {
        hideWindows();
    }
}

void BossKey::hideWindows() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();  // a menu open over a page goes, rather than staying on the screen
    }
    QToolTip::hideText();
    active_ = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
            type != Qt::Desktop) {
            hidden_.push_back({window, window->saveGeometry()});
        }
    }
    if (hidden_.empty()) {
        return;
    }
    hiding_ = true;
    for (const Hidden& hidden : hidden_) {
        ui::unmapWindow(hidden.window);  // out of the task bar as well; a dialog goes on waiting
    }
    // Whatever would come on the screen from now on (a page's dialog, a new window, the
    // download's 另存为, a notification) waits until the windows are back.
    ui::OutOfSight::instance().setActive(true);
    if (quiet_) {
        quiet_(true);
    }
    emit toggled(true);
}

void BossKey::showWindows() {
    const std::vector<Hidden> hidden = std::move(hidden_);
    hidden_.clear();
    hiding_ = false;
    // The windows first, then what came meanwhile, a dialog that waits for its answer in front.
    ui::OutOfSight::instance().setActive(false, [this, &hidden] {
        for (const Hidden& window : hidden) {
            if (window.window != nullptr) {
                window.window->restoreGeometry(window.geometry);  // place, size and state
                window.window->show();
            }
        }
        if (active_ != nullptr && active_->isVisible()) {
            active_->raise();
            active_->activateWindow();
        }
    });
    if (quiet_) {
        quiet_(false);
    }
    emit toggled(false);
}

}  // namespace tarvel
