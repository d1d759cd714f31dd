#include "common/ui/edit_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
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

// Chinese comes through an input method: its commit changes the text without a key of the
// box's own and is reported as such; its uncommitted pre-edit text is not. Menu pastes and
// cuts are reported the same way; a typed key only by its release.
TEST(EditBox, ReportsEditsThatNoKeyOfItsOwnMade) {
    QWidget window;
    auto* box = new EditBox(&window);
    window.show();
    box->setFocus();
    QSignalSpy released(box, &EditBox::keyReleased);
    QSignalSpy edited(box, &EditBox::editedWithoutKey);

    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(edited.count(), 0);

    QInputMethodEvent preedit(QStringLiteral("xinwen"), {});
    QCoreApplication::sendEvent(box, &preedit);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(box->text(), "x");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("新闻"));
    QCoreApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), "x新闻");
    EXPECT_EQ(edited.count(), 1);

    box->selectAll();
    box->cut();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(edited.count(), 2);
    box->paste();
    EXPECT_EQ(box->text(), "x新闻");
    EXPECT_EQ(edited.count(), 3);
    box->setText("set by the program");
    EXPECT_EQ(edited.count(), 3);
    EXPECT_EQ(released.count(), 1);
}

}  // namespace
}  // namespace tarvel::ui
