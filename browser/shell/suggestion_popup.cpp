/*
 * Draws a bordered white box holding two lists, a search row above the page suggestions, and turns
 * mouse and key events on them into signals. An event filter on both lists and their viewports
 * catches the choices, while selectRow moves the highlight between the two lists. Once the rows
 * are filled in, fitRows sets the height, and resizeEvent places the lists inside the border.
 */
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
    // Whole-pixel glyph positions: a glyph is then rasterised once, not once for each fraction
    // of a pixel it lands on, and the glyphs drawn ahead (GlyphWarmup) are the ones the rows use.
    QFont font = ui::uiFont(10);
    font.setHintingPreference(QFont::PreferFullHinting);
    const auto makeList = [this, &font] {
        auto* list = new QListWidget(this);
        list->setFont(font);
        list->setFrameShape(QFrame::NoFrame);
        list->setMouseTracking(true);
        list->setFocusPolicy(Qt::NoFocus);  // a click on a row leaves the focus in the box
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(
            QStringLiteral("QListWidget { background: white; outline: none; }"
                           "QListWidget::item { padding: 2px 8px; }"));
        list->setItemDelegate(new SuggestionRow(list));
        // An item view gets its mouse events on the viewport but key events on itself, so the
        // filter has to watch both.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        return list;
    };
    searchList_ = makeList();  // its one row is chosen by the keyboard only (selectRow)
    searchList_->hide();
    list_ = makeList();
    list_->setGeometry(0, 0, std::max(0, mainWindow->width() - 110), 100);
    hide();
}

// Leaves the popup's own height as it is, so fitRows has to follow when the row has come or gone.
void SuggestionPopup::setSearchRow(const QString& text) {
    if (text.isEmpty()) {
        searchList_->clear();
        searchList_->hide();
    } else {
        if (searchList_->count() == 0) {
            searchList_->addItem(text);
        } else {
            // The item is reused rather than replaced, so its selected state outlives a change of
            // text.
            searchList_->item(0)->setText(text);
        }
        searchList_->item(0)->setData(SuggestionRow::kAddressLengthRole, 0);
        searchList_->show();
    }
    // Called directly because the row can come or go without a change of size, which would bring
    // no resize event; the handler ignores its argument.
    resizeEvent(nullptr);
}

bool SuggestionPopup::searchRowSelected() const {
    return searchList_->count() > 0 && searchList_->item(0)->isSelected();
}

QString SuggestionPopup::searchRow() const {
    return searchList_->count() > 0 ? searchList_->item(0)->text() : QString();
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
    // The filter is already installed on the first list while list_ is null, and the comparisons
    // below dereference it.
    if (list_ == nullptr) {
        return false;  // still being made
    }
    if (watched == searchList_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit searchRowChosen();
            return true;
        }
        // Presses and double clicks stop here, so the view cannot change the selection that
        // selectRow made.
        return event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick;
    }
    if (watched == searchList_ && event->type() == QEvent::Leave) {
        return false;
    }
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Another button, or a press below the last row, stores -1, which no release can
            // match.
            pressedRow_ = mouse->button() == Qt::LeftButton
                              ? list_->indexAt(mouse->position().toPoint()).row()
                              : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = list_->indexAt(mouse->position().toPoint()).row();
            // Pressed on row 2 and released on row 3 chooses nothing; released on row 2 it emits
            // chosen(2).
            const bool same = mouse->button() == Qt::LeftButton && row >= 0 && row == pressedRow_;
            // Forgotten before the signal goes out, so a later release without its own press
            // chooses nothing.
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
        // The current item, which the Enter handling reads, and the selection, which the rows are
        // drawn by, are separate states, so both are reset.
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(row);
    }
    // With no page chosen, Enter does what the 搜索 row says: it is drawn chosen.
    if (searchList_->count() > 0) {
        searchList_->item(0)->setSelected(row < 0);
    }
}

void SuggestionPopup::fitRows() {
    int rows = searchList_->count() > 0 ? searchList_->sizeHintForRow(0) : 0;
    for (int i = 0; i < list_->count(); ++i) {
        rows += list_->sizeHintForRow(i);
    }
    // The 2 is the border, one pixel above and one below: four rows of 22 pixels give a height of
    // 90.
    resize(width(), rows + 2);  // the 搜索 row and at most five rows, all of them whole
}

void SuggestionPopup::resizeEvent(QResizeEvent*) {
    const int top = searchList_->count() > 0 ? searchList_->sizeHintForRow(0) : 0;
    searchList_->setGeometry(1, 1, width() - 2, top);
    // At 380 by 90 with a search row of 22, this list starts at y 23 and is 378 by 66. Without a
    // search row top is 0 and it fills the whole inside.
    list_->setGeometry(1, 1 + top, width() - 2, std::max(0, height() - 2 - top));
}

void SuggestionPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ui::themeColour());
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // adjustment the right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tarvel
