#pragma once

#include "common/ui/skinned_window.h"

class QLineEdit;

namespace tarvel::ui {

// The skin's modal text prompt: caption "请输入：", a prompt line, an edit box with an initial
// text, and the buttons "确认输入(&O)" and "取消(&C)". Cancelling gives an empty answer.
class TextPrompt : public SkinnedWindow {
    Q_OBJECT
public:
    TextPrompt(const QString& prompt, const QString& initialText, QWidget* owner = nullptr);

    static QString ask(const QString& prompt, const QString& initialText, QWidget* owner = nullptr);

    QLineEdit* answerBox() const { return answer_; }
    QString answer() const;

private:
    QLineEdit* answer_;
};

}  // namespace tarvel::ui
