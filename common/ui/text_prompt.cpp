#include "common/ui/text_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/theme.h"

namespace tarvel::ui {

TextPrompt::TextPrompt(const QString& prompt, const QString& initialText, QWidget* owner)
    : SkinnedWindow(owner, SkinnedWindow::Close) {
    setCaptionHeight(kCaptionHeight);
    setCaptionText("请输入：");
    setFont(uiFont(10));
    auto* line = new QLabel(prompt, this);
    line->setTextFormat(Qt::PlainText);
    answer_ = new QLineEdit(initialText, this);
    answer_->selectAll();
    auto* ok = new QPushButton("确认输入(&O)", this);
    auto* cancel = new QPushButton("取消(&C)", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { finish(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    connect(answer_, &QLineEdit::returnPressed, this, [this] { finish(1); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 30 + 14, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(line);
    layout->addWidget(answer_);
    layout->addLayout(buttons);
    setFixedWidth(360);
    adjustSize();
    centreOver(owner);
    answer_->setFocus();
}

QString TextPrompt::answer() const {
    return answer_->text();
}

QString TextPrompt::ask(const QString& prompt, const QString& initialText, QWidget* owner) {
    return runModal(new TextPrompt(prompt, initialText, owner), [](TextPrompt* window, int result) {
        return window != nullptr && result == 1 ? window->answer() : QString();
    });
}

}  // namespace tarvel::ui
