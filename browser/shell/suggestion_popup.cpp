#include "browser/shell/suggestion_popup.h"

#include <QListWidget>
#include <QPainter>

#include "common/ui/theme.h"

namespace tarvel {

SuggestionPopup::SuggestionPopup(QWidget* mainWindow) : QWidget(mainWindow) {
    resize(380, 100);
    list_ = new QListWidget(this);
    list_->setGeometry(0, 0, std::max(0, mainWindow->width() - 110), 100);
    list_->setFont(ui::uiFont(10));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setStyleSheet(
        QStringLiteral(
            "QListWidget { background: white; outline: none; }"
            "QListWidget::item { padding: 2px 8px; }"
            "QListWidget::item:selected, QListWidget::item:hover { background: rgb(%1, %2, %3); "
            "color: white; }")
            .arg(ui::themeColour().red())
            .arg(ui::themeColour().green())
            .arg(ui::themeColour().blue()));
    hide();
}

void SuggestionPopup::resizeEvent(QResizeEvent*) {
    list_->setGeometry(1, 1, width() - 2, 98);
}

void SuggestionPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ui::themeColour());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tarvel
