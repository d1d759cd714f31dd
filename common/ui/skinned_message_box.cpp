/*
 * Lays out a text above a row of buttons inside a skinned window and ties each button to its
 * index. A click passes that index to finish(), which keeps it as the result and closes the box.
 */
#include "common/ui/skinned_message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/theme.h"

namespace tarvel::ui {

SkinnedMessageBox::SkinnedMessageBox(const QString& caption, const QString& text,
                                     const QStringList& buttons, QWidget* owner)
    : SkinnedWindow(owner, SkinnedWindow::Close) {
    setCaptionHeight(kCaptionHeight);
    setCaptionText(caption);
    setFont(uiFont(10));
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);  // text from outside (a page title) shows as it is
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i], this);
        button->setMinimumWidth(80);
        // i is captured by value, so each button keeps its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { finish(i); });
        row->addWidget(button);
        // The last button is the default: of "Yes" and "No", Enter chooses "No", index 1.
        if (i == buttons.size() - 1) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 30 + 16, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(label, 1);
    layout->addLayout(row);
    // The width is fixed before adjustSize(), so the height suits the text as wrapped;
    // centreOver() then needs that final size.
    setFixedWidth(420);
    adjustSize();
    centreOver(owner);
}

int SkinnedMessageBox::ask(const QString& caption, const QString& text, const QStringList& buttons,
                           QWidget* owner) {
    return runModal(new SkinnedMessageBox(caption, text, buttons, owner));
}

}  // namespace tarvel::ui
