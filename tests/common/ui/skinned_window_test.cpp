#include "common/ui/skinned_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "common/ui/skinned_message_box.h"
#include "common/ui/text_prompt.h"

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

// The owner goes while its modal window runs (a page closing the main window's last tab): the
// window goes with it, the question answers as closed, and nothing touches either afterwards.
TEST(SkinnedWindow, AModalWindowWhoseOwnerGoesEndsAsClosed) {
    for (const char* kind : {"message box", "prompt"}) {
        SCOPED_TRACE(kind);
        auto* owner = new QWidget;
        owner->setAttribute(Qt::WA_DeleteOnClose);
        owner->show();
        QTimer::singleShot(50, owner, [owner] { owner->close(); });
        if (std::string(kind) == "message box") {
            EXPECT_EQ(SkinnedMessageBox::ask("提示：", "问题", {"否(&N)", "是(&Y)"}, owner), -1);
        } else {
            EXPECT_EQ(TextPrompt::ask("输入分类名称：", "分类2", owner), QString());
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<SkinnedWindow*>(w), nullptr);
        }
    }
}

// A question quoting a page title shows the title's characters, not markup made of them.
TEST(SkinnedMessageBox, ShowsItsTextAsItStands) {
    const QString text = "删除<b>官方</b><img src='http://x.test/a.png'>吗？";
    SkinnedMessageBox box("提示：", text, {"否(&N)", "是(&Y)"});
    auto* label = box.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    label->setSelection(0, static_cast<int>(text.size()));
    EXPECT_EQ(label->selectedText(), text);
}

}  // namespace
}  // namespace tarvel::ui
