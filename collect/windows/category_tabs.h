#pragma once

#include <QTabBar>

namespace vuzaziz {

// The categories as tabs down the left edge of the favourites window, their names written
// top to bottom one character under the other.
class CategoryTabs : public QTabBar {
    Q_OBJECT
public:
    explicit CategoryTabs(QWidget* parent);

    // The first tab of that name, -1 when there is none.
    int indexOf(const QString& name) const;
    QStringList names() const;

signals:
    void tabRightClicked(int index);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace vuzaziz
