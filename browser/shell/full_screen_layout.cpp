#include "browser/shell/full_screen_layout.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "browser/shell/window_manager_state.h"
#include "common/ui/skinned_window.h"

namespace tarvel {

void FullScreenLayout::apply(bool on) {
    ui::SkinnedWindow& w = window_;
    if (on) {
        // Straight from the state the window is in to full screen: a maximised window does not
        // pass through its normal size on the way.
        wasMaximised_ = w.isMaximized();
        savedRect_ = wasMaximised_ ? w.normalGeometry() : w.geometry();
        const QRect screenRect =
            w.screen() != nullptr ? w.screen()->geometry() : QRect(0, 0, 1024, 768);
        w.setWindowState((w.windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        w.show();
        askWindowManagerForFullScreen(&w, true);
        w.setCaptionButtonsShown(false);
        pageArea_.setGeometry(w.rect());
        pageArea_.raise();
        // A window manager makes the window cover the screen; where none has done so a moment
        // later, the window covers it itself. (Placing the widget would drop the state asked
        // of the manager: the native window is placed.)
        QTimer::singleShot(600, &w, [this, screenRect] {
            ui::SkinnedWindow& later = window_;
            if (stillOn_() && later.geometry() != screenRect && later.windowHandle() != nullptr) {
                later.windowHandle()->setGeometry(screenRect);
            }
        });
        return;
    }
    pageArea_.lower();  // the toolbar, its popup and the bars lie over the page again
    w.setCaptionButtonsShown(true);
    if (wasMaximised_) {
        w.setWindowState((w.windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
        w.show();
        askWindowManagerForFullScreen(&w, false);
        askWindowManagerToMaximise(&w, true);
    } else {
        w.setWindowState(w.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
        w.show();
        askWindowManagerForFullScreen(&w, false);
        w.setGeometry(savedRect_);
    }
}

}  // namespace tarvel
