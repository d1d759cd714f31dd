/*
 * Shows tips through Qt's shared QToolTip, asking for a display time of 4000 milliseconds.
 */
#include "common/ui/balloon_tip.h"

#include <QToolTip>

namespace tarvel::ui {

void showBalloonTip(const QPoint& globalPosition, const QString& text, QWidget* owner) {
    QToolTip::showText(globalPosition, text, owner, {}, 4000);
}

QString shownBalloonTip() {
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace tarvel::ui
