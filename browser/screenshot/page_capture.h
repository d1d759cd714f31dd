#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

// 整个网页: the whole page, shot a screen at a time as it is scrolled and joined into one
// picture of its own pixels; what stays fixed or sticky on the screen (a header) shows once,
// where it stands at the top. The page is scrolled back and shown as it was afterwards.
class PageCapture : public QObject {
    Q_OBJECT
public:
    // The longest picture made, in device pixels; a longer page is cut there.
    static constexpr int kMostHeight = 30000;
    // A capture the page has not let finish by then is given up.
    static constexpr int kMostWaitMs = 60000;

    PageCapture(Engine& engine, BrowserKey browser, QObject* parent = nullptr);
    void start();

signals:
    // The picture (null when the page went or could not be shot); the capture is done.
    void done(const QImage& picture);

private:
    void measured(const QVariant& metrics);
    void scrollTo(std::size_t step);
    void awaitFrame(std::size_t step);
    // Calls then once the window shows (or no longer shows) the step's mark.
    void awaitMark(bool shown, std::size_t step, std::function<void()> then);
    bool markShown(std::size_t step);
    void shoot(std::size_t step, int scrolledTo);
    void finish(bool ok);
    // The step, called back later by the page or the engine, only while this capture lives
    // and goes on.
    template <typename Step>
    auto guarded(Step step) {
        return [self = QPointer<PageCapture>(this), step](auto&&... args) {
            if (self != nullptr && !self->finished_) {
                step(std::forward<decltype(args)>(args)...);
            }
        };
    }

    Engine& engine_;
    BrowserKey browser_;
    int width_ = 0;       // the page's width without its scroll bar, CSS pixels
    int height_ = 0;      // its whole height
    int viewHeight_ = 0;  // a screen's height
    int startX_ = 0;      // where it was scrolled to
    int startY_ = 0;
    std::vector<int> stops_;  // where each screen is shot
    qreal dpr_ = 1;           // device pixels per CSS pixel
    QImage picture_;
    bool finished_ = false;
};

}  // namespace tarvel
