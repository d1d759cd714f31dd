#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "common/ui/text_prompt.h"

namespace vuzaziz {

// Answers the modal windows a command opens: text prompts with the answers queued (nullopt
// cancels; none queued accepts the initial text) and message boxes with the buttons queued
// (OK when none is). Keeps what each of them showed.
class DialogAnswerer {
public:
    DialogAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }

    std::deque<std::optional<QString>> prompts;
    std::deque<QMessageBox::StandardButton> buttons;
    std::vector<QString> promptTexts;                   // each prompt's initial text
    std::vector<std::pair<QString, QString>> messages;  // text, caption
    std::vector<Qt::TextFormat> messageFormats;         // how each message's text was shown

private:
    void answer() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (auto* prompt = qobject_cast<tarvel::ui::TextPrompt*>(widget)) {
                promptTexts.push_back(prompt->answerBox()->text());
                std::optional<QString> reply = prompt->answerBox()->text();
                if (!prompts.empty()) {
                    reply = prompts.front();
                    prompts.pop_front();
                }
                if (reply) {
                    prompt->answerBox()->setText(*reply);
                }
                prompt->finish(reply ? 1 : 0);
            } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                messages.push_back({box->text(), box->windowTitle()});
                messageFormats.push_back(box->textFormat());
                QMessageBox::StandardButton choice = QMessageBox::Ok;
                if (!buttons.empty()) {
                    choice = buttons.front();
                    buttons.pop_front();
                }
                box->button(choice)->click();
            }
        }
    }

    QTimer timer_;
};

}  // namespace vuzaziz
