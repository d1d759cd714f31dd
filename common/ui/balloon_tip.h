#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace tarvel::ui {

// A small tip bubble with text at a point of the screen, as an edit box shows for a field
// that needs attention. It goes away by itself.
void showBalloonTip(const QPoint& globalPosition, const QString& text, QWidget* owner);

// The text of the tip shown last, empty when none is showing.
QString shownBalloonTip();

}  // namespace tarvel::ui
