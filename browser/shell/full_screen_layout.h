#pragma once

#include <QRect>
#include <functional>

class QWidget;

namespace tarvel {

namespace ui {
class SkinnedWindow;
}

// How a window lies over the whole screen and back: straight from the state it is in (a
// maximised window does not pass through its normal size), asking the window manager, and
// covering the screen itself where no manager did; back maximised, or at the place it had.
class FullScreenLayout {
public:
    // pageArea: raised over the window's chrome while full screen. stillOn tells whether the
    // window is still to be full screen a moment later.
    FullScreenLayout(ui::SkinnedWindow& window, QWidget& pageArea, std::function<bool()> stillOn)
        : window_(window), pageArea_(pageArea), stillOn_(std::move(stillOn)) {}

    void apply(bool on);
    // Where the window was before it went full screen (its normal place when maximised).
    const QRect& savedRect() const { return savedRect_; }

private:
    ui::SkinnedWindow& window_;
    QWidget& pageArea_;
    std::function<bool()> stillOn_;
    bool wasMaximised_ = false;
    QRect savedRect_;
};

}  // namespace tarvel
