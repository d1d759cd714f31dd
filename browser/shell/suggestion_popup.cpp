#include "browser/shell/suggestion_popup.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include "browser/shell/suggestion_row.h"
#include "common/ui/theme.h"

namespace tarvel {

SuggestionPopup::SuggestionPopup(QWidget* mainWindow) : QWidget(mainWindow) {
    resize(380, 100);
    list_ = new QListWidget(this);
    list_->setGeometry(0, 0, std::max(0, mainWindow->width() - 110), 100);
    // Whole-pixel glyph positions: a glyph is then rasterised once, not once for each fraction
    // of a pixel it lands on, and the glyphs drawn ahead (GlyphWarmup) are the ones the rows use.
    QFont font = ui::uiFont(10);
    font.setHintingPreference(QFont::PreferFullHinting);
    list_->setFont(font);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setFocusPolicy(Qt::NoFocus);  // a click on a row leaves the focus in the address box
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { background: white; outline: none; }"
                       "QListWidget::item { padding: 2px 8px; }"));
    list_->setItemDelegate(new SuggestionRow(list_));
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    hide();
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            pressedRow_ = mouse->button() == Qt::LeftButton
                              ? list_->indexAt(mouse->position().toPoint()).row()
                              : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = list_->indexAt(mouse->position().toPoint()).row();
            const bool same = mouse->button() == Qt::LeftButton && row >= 0 && row == pressedRow_;
            pressedRow_ = -1;
            if (same) {
                emit chosen(row);
                return true;
            }
        }
    } else if (watched == list_) {
        if (event->type() == QEvent::Leave) {
            emit left();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentRow() >= 0) {
                emit chosen(list_->currentRow());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SuggestionPopup::selectRow(int row) {
    if (row < 0) {
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(row);
    }
}

void SuggestionPopup::fitRows() {
    int rows = 0;
    for (int i = 0; i < list_->count(); ++i) {
        rows += list_->sizeHintForRow(i);
    }
    resize(width(), rows + 2);  // at most five rows, all of them whole
}

void SuggestionPopup::resizeEvent(QResizeEvent*) {
    list_->setGeometry(1, 1, width() - 2, height() - 2);
}

void SuggestionPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ui::themeColour());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tarvel
