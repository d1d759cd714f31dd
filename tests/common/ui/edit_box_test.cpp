#include "common/ui/edit_box.h"

#include <gtest/gtest.h>

#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

namespace tarvel::ui {
namespace {

// Regression: F11 pressed in the address box went to full screen and, on its release, opened
// the suggestions over the full-screen page.
TEST(EditBox, ReportsTheReleaseOfKeysPressedInItNotOfShortcuts) {
    QWidget window;
    auto* box = new EditBox(&window);
    int fullScreenToggles = 0;
    QObject::connect(new QShortcut(Qt::Key_F11, &window), &QShortcut::activated,
                     [&] { ++fullScreenToggles; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QSignalSpy released(box, &EditBox::keyReleased);
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_F11);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyRelease(box, Qt::Key_Shift);  // pressed elsewhere, released here
    EXPECT_EQ(fullScreenToggles, 1);
    ASSERT_EQ(released.count(), 2);
    EXPECT_EQ(released[0][0].toInt(), Qt::Key_A);
    EXPECT_EQ(released[1][0].toInt(), Qt::Key_Backspace);
}

}  // namespace
}  // namespace tarvel::ui
