#include "browser/shell/key_bindings.h"

#include <QShortcut>
#include <QWidget>

namespace tarvel {

KeyBindings::KeyBindings(QWidget* window, QWidget* pageArea, Actions actions) : QObject(window) {
    bind(window, Qt::Key_F11, actions.toggleFullScreen);
    bind(window, Qt::CTRL | Qt::Key_T, actions.newTab);
    bind(window, Qt::CTRL | Qt::Key_W, actions.closeTab);
    bind(window, Qt::CTRL | Qt::Key_L, actions.focusAddress);
    bind(window, Qt::Key_F6, actions.focusAddress);
    bind(window, Qt::ALT | Qt::Key_D, actions.focusAddress);
    bind(window, Qt::Key_F5, actions.reload);
    bind(window, Qt::CTRL | Qt::Key_R, actions.reload);
    bind(window, Qt::ALT | Qt::Key_Left, actions.back);
    bind(window, Qt::ALT | Qt::Key_Right, actions.forward);
    bind(window, Qt::CTRL | Qt::Key_Tab, actions.nextTab);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, actions.previousTab);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, actions.previousTab);
    bind(window, Qt::CTRL | Qt::Key_F, actions.find);
    bind(window, Qt::Key_F3, actions.findNext);
    bind(window, Qt::SHIFT | Qt::Key_F3, actions.findPrevious);
    bind(window, Qt::CTRL | Qt::Key_Equal, actions.zoomIn);
    bind(window, Qt::CTRL | Qt::Key_Plus, actions.zoomIn);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, actions.zoomIn);
    bind(window, Qt::CTRL | Qt::Key_Minus, actions.zoomOut);
    bind(window, Qt::CTRL | Qt::Key_0, actions.zoomReset);
    bind(window, Qt::CTRL | Qt::Key_P, actions.print);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_T, actions.reopenClosedTab);
    bind(window, Qt::CTRL | Qt::Key_H, actions.history);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, actions.clearData);
    bind(window, Qt::CTRL | Qt::Key_J, actions.downloads);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_N, actions.privateWindow);
    bind(window, Qt::CTRL | Qt::Key_N, actions.newWindow);
    bind(window, Qt::CTRL | Qt::Key_PageDown, actions.nextTab);
    bind(window, Qt::CTRL | Qt::Key_PageUp, actions.previousTab);
    bind(window, Qt::CTRL | Qt::Key_F4, actions.closeTab);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, actions.moveTabLeft);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, actions.moveTabRight);
    bind(window, Qt::ALT | Qt::Key_Home, actions.homePage);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_R, actions.hardReload);
    bind(window, Qt::CTRL | Qt::Key_F5, actions.hardReload);
    bind(window, Qt::SHIFT | Qt::Key_F5, actions.hardReload);
    bind(window, Qt::CTRL | Qt::Key_D, actions.addFavourite);
    bind(window, Qt::CTRL | Qt::Key_S, actions.savePage);
    bind(window, Qt::CTRL | Qt::Key_U, actions.viewSource);
    for (int number = 1; number <= 9; ++number) {
        const auto select = actions.selectTab;
        bind(window, QKeyCombination(Qt::CTRL, static_cast<Qt::Key>(Qt::Key_0 + number)),
             [select, number] { select(number); });
    }
    leaveFullScreen_ = new QShortcut(Qt::Key_Escape, window);
    leaveFullScreen_->setEnabled(false);
    connect(leaveFullScreen_, &QShortcut::activated, this, actions.leaveFullScreen);
    if (pageArea != nullptr && actions.stopLoading) {
        stopLoading_ = new QShortcut(Qt::Key_Escape, pageArea);
        stopLoading_->setContext(Qt::WidgetWithChildrenShortcut);
        stopLoading_->setEnabled(false);
        connect(stopLoading_, &QShortcut::activated, this, actions.stopLoading);
    }
}

void KeyBindings::bind(QWidget* window, const QKeySequence& keys,
                       const std::function<void()>& action) {
    if (!action) {
        return;
    }
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, action);
}

void KeyBindings::setFullScreen(bool on) {
    fullScreen_ = on;
    updateEsc();
}

void KeyBindings::setPageLoading(bool on) {
    pageLoading_ = on;
    updateEsc();
}

void KeyBindings::updateEsc() {
    leaveFullScreen_->setEnabled(fullScreen_);
    if (stopLoading_ != nullptr) {
        stopLoading_->setEnabled(pageLoading_ && !fullScreen_);  // one Esc, one meaning
    }
}

}  // namespace tarvel
