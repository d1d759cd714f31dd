#include "common/ui/skinned_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace tarvel::ui {
namespace {

// A prompt over a narrow window at the screen's edge stays whole on the screen.
TEST(SkinnedWindow, CentresOverItsOwnerAndStaysOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* where;
        QRect owner;
        bool centred;
    } cases[] = {
        {"middle", QRect(area.center() - QPoint(200, 150), QSize(400, 300)), true},
        {"right edge", QRect(area.right() - 265, area.top() + 40, 266, 500), false},
        {"bottom left", QRect(area.left(), area.bottom() - 60, 120, 61), false},
    };
    SkinnedWindow alone;
    alone.resize(360, 150);
    alone.centreOver(nullptr);
    EXPECT_EQ(alone.geometry().center(), area.center());

    for (const auto& [where, ownerFrame, centred] : cases) {
        QWidget owner;
        owner.setGeometry(ownerFrame);
        SkinnedWindow window;
        window.resize(360, 150);
        window.centreOver(&owner);
        EXPECT_TRUE(area.contains(window.geometry())) << where;
        if (centred) {
            EXPECT_EQ(window.geometry().center(), ownerFrame.center()) << where;
        }
    }
}

}  // namespace
}  // namespace tarvel::ui
