/*
 * Draws a vertical tab bar whose names read from top to bottom, and reports right clicks with the
 * tab's index. tabSizeHint reserves the height that paintEvent then fills, so both must go on
 * using the same line height.
 */
#include "collect/windows/category_tabs.h"

#include <QContextMenuEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace vuzaziz {
namespace {

constexpr int kTabWidth = 23;
constexpr int kTabPadding = 14;

}  // namespace

CategoryTabs::CategoryTabs(QWidget* parent) : QTabBar(parent) {
    setShape(QTabBar::RoundedWest);
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
}

int CategoryTabs::indexOf(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == name) {
            return i;
        }
    }
    return -1;
}

QStringList CategoryTabs::names() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        out << tabText(i);
    }
    return out;
}

QSize CategoryTabs::tabSizeHint(int index) const {
    // One line per character plus padding: three characters at a font height of 12 give 3 * 12 +
    // 14 = 50. An empty name counts as one character, so its tab can still be clicked.
    const int characters = std::max<int>(1, static_cast<int>(tabText(index).size()));
    return {kTabWidth, characters * fontMetrics().height() + kTabPadding};
}

void CategoryTabs::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QString text = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // One character under the other, centred in the tab.
        const int line = fontMetrics().height();
        // Starts half the text's height above the centre: three lines of 12 begin 18 pixels
        // higher.
        int y = option.rect.center().y() - static_cast<int>(text.size()) * line / 2;
        painter.setPen(palette().color(QPalette::WindowText));
        for (const QChar character : text) {
            painter.drawText(QRect(option.rect.left(), y, option.rect.width(), line),
                             Qt::AlignCenter, QString(character));
            y += line;
        }
    }
}

void CategoryTabs::contextMenuEvent(QContextMenuEvent* event) {
    // tabAt gives -1 beside the tabs, and such a click is dropped.
    const int index = tabAt(event->pos());
    if (index >= 0) {
        emit tabRightClicked(index);
    }
}

}  // namespace vuzaziz
