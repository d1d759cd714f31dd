#include "browser/passwords/login_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <vector>

namespace tarvel {
namespace {

// The list under a login field on a clock of the test's own.
class LoginChooserTest : public testing::Test {
protected:
    void SetUp() override {
        area.resize(600, 400);
        area.show();
        QObject::connect(&chooser, &LoginChooser::chosen,
                         [this](int row) { picked.push_back(row); });
        showList();
    }
    void showList() {
        chooser.showFor({"alice", "bob"}, QRect(20, 20, 220, 30));
        ASSERT_TRUE(chooser.isVisible());
    }
    QPoint centreOf(int row) {
        return chooser.list()->visualItemRect(chooser.list()->item(row)).center();
    }
    // The pointer's move over the list, as the window system reports it.
    void moveTo(QPoint at) {
        QWidget* viewport = chooser.list()->viewport();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    void click(int row) {
        QTest::mouseClick(chooser.list()->viewport(), Qt::LeftButton, {}, centreOf(row));
    }
    void pressEnterOn(int row) {
        chooser.list()->setCurrentRow(row);
        QTest::keyClick(&chooser, Qt::Key_Return);
    }

    std::int64_t now = 10'000;
    QWidget area;
    LoginChooser chooser{&area, [this] { return now; }};
    std::vector<int> picked;
};

// A click or Enter picks a login only once the list has been shown for the hold and the pointer
// has moved inside it: at once, with the pointer still (one report of where it stands, as a list
// coming up under it gives), or moved but too soon, nothing is chosen and the list stays. Shown
// again (for another field), it holds again.
TEST_F(LoginChooserTest, TakesAChoiceOnlyAfterTheHoldAndAMoveInside) {
    click(1);
    pressEnterOn(1);
    EXPECT_TRUE(picked.empty()) << "taken at once";

    now += LoginChooser::kHoldMs + 100;
    click(1);
    pressEnterOn(1);
    moveTo(centreOf(1));  // where the pointer stood as the list came
    click(1);
    EXPECT_TRUE(picked.empty()) << "taken without the pointer moving in the list";
    EXPECT_FALSE(chooser.takesInput());
    EXPECT_TRUE(chooser.isVisible());

    moveTo(centreOf(1) + QPoint(3, 1));
    EXPECT_TRUE(chooser.takesInput());
    click(1);
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_FALSE(chooser.isVisible());

    // Moved in at once, but shown too short a time; then Enter once held.
    ASSERT_NO_FATAL_FAILURE(showList());
    moveTo(centreOf(0));
    moveTo(centreOf(0) + QPoint(5, 0));
    now += LoginChooser::kHoldMs - 1;
    click(0);
    pressEnterOn(0);
    EXPECT_EQ(picked, std::vector<int>{1});
    now += 1;
    pressEnterOn(0);
    EXPECT_EQ(picked, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace tarvel
