// Keys in a page's JavaScript dialog, under an X server of its own (the keyboard focus needs
// a real window system).
#include "browser/safety/page_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tarvel::test {
namespace {

// Shows a page's dialog modal, presses keys in whatever has the focus once it shows, and
// gives its result (1 确定, 0 取消) and the prompt's text.
std::pair<int, QString> answer(PageDialog::Kind kind, bool offerSilence,
                               const std::vector<Qt::Key>& keys) {
    PageDialog dialog;
    dialog.kind = kind;
    dialog.origin = "http://127.0.0.1:8000";
    dialog.message = "问";
    dialog.text = "默认";
    auto* window = new PageDialogWindow(dialog, offerSilence, nullptr);
    QTimer::singleShot(0, window, [window, keys] {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            window->finish(-2);
            return;
        }
        for (const Qt::Key key : keys) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused != nullptr ? focused : window, key);
        }
    });
    return ui::runModal(window, [](PageDialogWindow* shown, int result) {
        return std::make_pair(result, shown != nullptr ? shown->text() : QString());
    });
}

// Enter is 确定 and Esc 取消 in every dialog, from the first key on: a prompt's text has the
// focus, otherwise 确定 has it (with the silencing box of a second dialog too).
TEST(PageDialogKeys, EnterAndEscAnswerEveryDialog) {
    const struct {
        const char* name;
        PageDialog::Kind kind;
        bool silence;
        std::vector<Qt::Key> keys;
        int result;
    } cases[] = {
        {"prompt Enter", PageDialog::Prompt, false, {Qt::Key_Return}, 1},
        {"prompt Esc", PageDialog::Prompt, false, {Qt::Key_Escape}, 0},
        {"second alert Enter", PageDialog::Alert, true, {Qt::Key_Return}, 1},
        {"second alert Esc", PageDialog::Alert, true, {Qt::Key_Escape}, 0},
        {"confirm Esc", PageDialog::Confirm, false, {Qt::Key_Escape}, 0},
        {"confirm Tab to 取消, Enter",
         PageDialog::Confirm,
         false,
         {Qt::Key_Tab, Qt::Key_Return},
         0},
        {"second confirm Space on 确定", PageDialog::Confirm, true, {Qt::Key_Space}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(c.kind, c.silence, c.keys).first, c.result) << c.name;
    }
    // What is typed replaces the prompt's default text.
    const auto typed = answer(PageDialog::Prompt, true, {Qt::Key_X, Qt::Key_Return});
    EXPECT_EQ(typed.first, 1);
    EXPECT_EQ(typed.second, "x");
}

}  // namespace
}  // namespace tarvel::test
