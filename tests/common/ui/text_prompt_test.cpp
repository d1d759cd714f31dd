/*
 * Answers the modal prompt from a timer, as a user would, and checks what its blocking call
 * returns; a second test reads the captions of a prompt that is never shown.
 */
#include "common/ui/text_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tarvel::ui {
namespace {

// Answers the prompt that shows up: types text, then presses the button with that caption.
QString answerPrompt(const QString& typed, const QString& button, QString* shownInitial) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* prompt = qobject_cast<TextPrompt*>(w); prompt && prompt->isVisible()) {
                *shownInitial = prompt->answerBox()->text();
                // A null string keeps the initial text, so confirming returns 分类2; an empty,
                // non-null one would clear the box.
                if (!typed.isNull()) {
                    prompt->answerBox()->setText(typed);
                }
                for (QPushButton* b : prompt->findChildren<QPushButton*>()) {
                    if (b->text() == button) {
                        b->click();
                    }
                }
            }
        }
    });
    // Must start before ask, which blocks until the prompt is answered; a tick that comes before
    // the prompt is visible finds nothing and the next one tries again.
    timer.start(20);
    return TextPrompt::ask("输入分类名称：", "分类2");
}

TEST(TextPrompt, ConfirmGivesTheTextCancelGivesNothing) {
    QString initial;
    EXPECT_EQ(answerPrompt("工作", "确认输入(&O)", &initial), "工作");
    EXPECT_EQ(initial, "分类2");
    EXPECT_EQ(answerPrompt(QString(), "确认输入(&O)", &initial), "分类2");
    // Comparing with "" accepts a null QString too.
    EXPECT_EQ(answerPrompt("工作", "取消(&C)", &initial), "");
}

TEST(TextPrompt, CaptionAndButtons) {
    TextPrompt prompt("输入：", "x");
    EXPECT_EQ(prompt.windowTitle(), "请输入：");
    QStringList captions;
    for (QPushButton* b : prompt.findChildren<QPushButton*>()) {
        captions << b->text();
    }
    // Order counts here: confirm has to be found before cancel.
    EXPECT_EQ(captions, QStringList({"确认输入(&O)", "取消(&C)"}));
}

}  // namespace
}  // namespace tarvel::ui
