#pragma once

#include <QObject>
#include <QPointer>
#include <map>

#include "browser/engine/engine.h"
#include "common/ui/skinned_window.h"

class QCheckBox;
class QPushButton;
class QLineEdit;

namespace tarvel {

// A page's alert, confirm or prompt: its message, a text box for a prompt, 确定 and (but for
// an alert) 取消; from a page's second dialog on, 禁止此网页再显示对话框.
class PageDialogWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    PageDialogWindow(const PageDialog& dialog, bool offerSilence, QWidget* owner);

    QLineEdit* textBox() const { return text_; }
    QCheckBox* silenceBox() const { return silence_; }
    QString text() const;
    bool silenced() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* text_ = nullptr;
    QCheckBox* silence_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The JavaScript dialogs of a window's pages, modal as the page waits for them. A page that
// shows one dialog after another can be silenced from its second on: its later dialogs are
// answered at once (an alert closes, a confirm or prompt is cancelled) until it loads again.
class PageDialogs : public QObject {
    Q_OBJECT
public:
    explicit PageDialogs(QWidget* window);

    // Asks the user (or answers at once for a silenced page); true: the answer is in dialog.
    bool ask(BrowserKey browser, PageDialog& dialog);
    bool showing() const { return showing_ > 0; }
    bool silenced(BrowserKey browser) const;
    void onLoadStarted(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);

signals:
    // A dialog window opened (tests answer it).
    void dialogOpened(PageDialogWindow* window);

private:
    struct PageState {
        int shown = 0;
        bool silenced = false;
    };

    QPointer<QWidget> window_;
    std::map<BrowserKey, PageState> pages_;
    int showing_ = 0;
};

}  // namespace tarvel
