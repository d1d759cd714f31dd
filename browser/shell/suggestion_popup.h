#pragma once

#include <QWidget>

class QListWidget;

namespace tarvel {

// The list of visited pages under the address box: a child form of the main window with the
// 搜索 row (what Enter does with no page chosen: search for the text, or go to the address)
// above one list, as high as its rows, hidden while it has none. Neither takes the keyboard
// focus: typing and choosing by keyboard stay in the address box.
class SuggestionPopup : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionPopup(QWidget* mainWindow);

    QListWidget* list() const { return list_; }
    // The 搜索 row's text (empty: no such row).
    void setSearchRow(const QString& text);
    QString searchRow() const;
    bool searchRowSelected() const;
    // The row the keyboard chose (-1: none, and the 搜索 row is drawn selected).
    void selectRow(int row);
    // As high as the rows the list holds.
    void fitRows();

signals:
    // A suggestion was chosen: the left button released over the item where it was pressed,
    // or Enter on the selected item.
    void chosen(int row);
    // The 搜索 row was clicked.
    void searchRowChosen();
    // The mouse left the list.
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QListWidget* searchList_ = nullptr;
    QListWidget* list_ = nullptr;
    int pressedRow_ = -1;
};

}  // namespace tarvel
