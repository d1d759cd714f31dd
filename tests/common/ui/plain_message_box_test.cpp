#include "common/ui/plain_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace tarvel::ui {
namespace {

// A short text in a box with a caption: the box is wide enough for the caption to show in a
// window manager's title bar, beside its buttons.
TEST(PlainMessageBox, IsWideEnoughForItsCaption) {
    int shownWidth = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shownWidth = box->width();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    timer.start(20);
    const QString caption = "Tarvel浏览器：收藏的网址";
    EXPECT_EQ(showPlainMessageBox("该网址已经存在", caption, QMessageBox::Ok), QMessageBox::Ok);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(shownWidth, QFontMetrics(bold).horizontalAdvance(caption) + 120);
}

}  // namespace
}  // namespace tarvel::ui
