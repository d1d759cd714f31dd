#include "browser/safety/page_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/navigation/host_display.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kCaption = ui::kCaptionHeight;

}  // namespace

PageDialogWindow::PageDialogWindow(const PageDialog& dialog, bool offerSilence, QWidget* owner)
    : ui::SkinnedWindow(owner, ui::SkinnedWindow::Close) {
    const QUrl origin(dialog.origin);
    const QString site =
        origin.host().isEmpty()
            ? QStringLiteral("此网页")
            : displayedHost(origin.host(QUrl::FullyEncoded)) +
                  (origin.port() != -1 ? QStringLiteral(":%1").arg(origin.port()) : QString());
    setCaptionHeight(kCaption);
    setCaptionText(site + " 显示");
    setWindowTitle(site + " 显示");
    setFont(ui::uiFont(9));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, kCaption + 8, 16, 12);
    column->setSpacing(10);
    auto* message = new QLabel(dialog.message.left(4000), body);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
    if (dialog.kind == PageDialog::Prompt) {
        text_ = new QLineEdit(dialog.text, body);
        column->addWidget(text_);
    }
    if (offerSilence) {
        silence_ = new QCheckBox("禁止此网页再显示对话框", body);
        column->addWidget(silence_);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("确定", body);
    ok->setDefault(true);
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { finish(1); });
    if (dialog.kind != PageDialog::Alert) {
        auto* cancel = new QPushButton("取消", body);
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    }
    column->addLayout(buttons);
    // Enter is 确定, Esc is 取消 (or closes an alert), and the focus shows where it is: in the
    // prompt's text, all of it selected, else on 确定.
    setClosedByEscape();
    ok_ = ok;
    if (text_ != nullptr) {
        text_->selectAll();
        text_->setFocus(Qt::TabFocusReason);
    } else {
        ok->setFocus(Qt::TabFocusReason);
    }
    const QSize size = body->sizeHint().expandedTo(QSize(380, 0));
    body->setGeometry(0, 0, size.width(), size.height());
    setFixedSize(size);
    if (owner != nullptr) {
        centreOver(owner);
    }
}

void PageDialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // On 取消 (reached by Tab), Enter presses it; anywhere else it is 确定.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused != ok_) {
            focused->click();
        } else {
            finish(1);
        }
        return;
    }
    ui::SkinnedWindow::keyPressEvent(event);
}

QString PageDialogWindow::text() const {
    return text_ != nullptr ? text_->text() : QString();
}

bool PageDialogWindow::silenced() const {
    return silence_ != nullptr && silence_->isChecked();
}

PageDialogs::PageDialogs(QWidget* window) : QObject(window), window_(window) {}

bool PageDialogs::ask(BrowserKey browser, PageDialog& dialog) {
    PageState& page = pages_[browser];
    if (page.silenced) {
        dialog.accepted = dialog.kind == PageDialog::Alert;
        return true;
    }
    ++page.shown;
    auto* window = new PageDialogWindow(dialog, page.shown >= 2, window_);
    emit dialogOpened(window);
    ++showing_;
    struct Answer {
        int result = -1;
        QString text;
        bool silenced = false;
    };
    const Answer answer = ui::runModal(window, [](PageDialogWindow* shown, int result) {
        return shown != nullptr ? Answer{result, shown->text(), shown->silenced()} : Answer{};
    });
    --showing_;
    dialog.accepted = answer.result == 1;
    dialog.text = answer.text;
    // The page may have gone meanwhile.
    if (const auto it = pages_.find(browser); it != pages_.end() && answer.silenced) {
        it->second.silenced = true;
    }
    return true;
}

bool PageDialogs::silenced(BrowserKey browser) const {
    const auto it = pages_.find(browser);
    return it != pages_.end() && it->second.silenced;
}

void PageDialogs::onLoadStarted(BrowserKey browser) {
    pages_.erase(browser);
}

void PageDialogs::onBrowserClosed(BrowserKey browser) {
    pages_.erase(browser);
}

}  // namespace tarvel
