/*
 * Checks that the standard message box buttons carry Chinese captions while a ChineseQtTexts
 * object lives, and have their earlier captions again after it is destroyed.
 */
#include "browser/startup/chinese_qt_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

namespace tarvel {
namespace {

// Builds a new box on each call, so the captions are those in force at that moment; the texts come
// in the order OK, Cancel, Yes, No.
QStringList buttonTexts() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    QStringList texts;
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No}) {
        texts << box.button(button)->text();
    }
    return texts;
}

TEST(ChineseQtTexts, MessageBoxButtonsSpeakChineseWhileInstalled) {
    const QStringList english = buttonTexts();
    {
        ChineseQtTexts chinese;
        const QStringList texts = buttonTexts();
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts[0], "确定");
        EXPECT_EQ(texts[1], "取消");
        // Only the start is compared, which leaves room for a keyboard mnemonic after the
        // character.
        EXPECT_TRUE(texts[2].startsWith("是")) << texts[2].toStdString();
        EXPECT_TRUE(texts[3].startsWith("否")) << texts[3].toStdString();
    }
    EXPECT_EQ(buttonTexts(), english);
}

}  // namespace
}  // namespace tarvel
