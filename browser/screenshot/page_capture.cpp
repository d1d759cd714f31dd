/*
 * Photographs a whole web page by scrolling it screen by screen and painting each shot into one
 * tall image. The work runs as a chain of asynchronous steps: the page is measured, then each stop
 * is scrolled to, waited for and shot, and the shot leads on to the next stop. Scripts and C++
 * share state through two window variables, one listing the hidden elements and one holding the
 * position reached. Success, failure and timeout end alike in finish(), which puts the page back
 * and reports the result.
 */
#include "browser/screenshot/page_capture.h"

#include <QPainter>
#include <QTimer>
#include <QVariantMap>

namespace tarvel {
namespace {

// body can be missing, and clientHeight can be 0, in which case innerHeight stands in. The object
// arrives in measured() as a variant map.
constexpr char kMeasure[] = R"JS((() => {
  const d = document.documentElement;
  const b = document.body;
  return {w: d.clientWidth, h: Math.max(d.scrollHeight, b ? b.scrollHeight : 0),
          vh: d.clientHeight || innerHeight, x: scrollX, y: scrollY};
})())JS";

// Hides what stays on the screen as the page scrolls (kept to be shown again).
constexpr char kHideFixed[] = R"JS((() => {
  const hidden = [];
  for (const e of document.querySelectorAll('body *')) {
    const p = getComputedStyle(e).position;
    if (p === 'fixed' || p === 'sticky') {
      hidden.push([e, e.style.getPropertyValue('visibility'), e.style.getPropertyPriority('visibility')]);
      e.style.setProperty('visibility', 'hidden', 'important');
    }
  }
  window.__tarvelCaptureHidden = hidden;
  return hidden.length;
})())JS";

// Puts back each element's own inline visibility with its priority. Where there was none the
// property is removed, so that the page's style sheets decide again. The fallback to an empty list
// lets this run even if nothing was hidden.
constexpr char kShowFixed[] = R"JS((() => {
  for (const [e, value, priority] of window.__tarvelCaptureHidden || []) {
    if (value) e.style.setProperty('visibility', value, priority); else e.style.removeProperty('visibility');
  }
  window.__tarvelCaptureHidden = null;
})())JS";

}  // namespace

PageCapture::PageCapture(Engine& engine, BrowserKey browser, QObject* parent)
    : QObject(parent), engine_(engine), browser_(browser) {}

void PageCapture::start() {
    engine_.evaluateInPage(browser_, QString::fromLatin1(kMeasure),
                           guarded([this](const QVariant& metrics) { measured(metrics); }),
                           Engine::ScriptWorld::Own);
    // A page that never answers (gone, hung) ends the capture.
    QTimer::singleShot(kMostWaitMs, this, [this] { finish(false); });
}

// An answer that is not a map, or lacks a key, reads as 0 here, so the check below ends the
// capture instead of building an empty picture.
void PageCapture::measured(const QVariant& metrics) {
    const QVariantMap m = metrics.toMap();
    width_ = m.value("w").toInt();
    height_ = m.value("h").toInt();
    viewHeight_ = m.value("vh").toInt();
    startX_ = m.value("x").toInt();
    startY_ = m.value("y").toInt();
    const QImage first = engine_.grabPage(browser_);
    if (width_ <= 0 || height_ <= 0 || viewHeight_ <= 0 || first.isNull()) {
        finish(false);
        return;
    }
    const qreal dpr = first.devicePixelRatio();
    // The limit counts device pixels while heights are CSS pixels: at a ratio of 2, 30000 becomes
    // 15000.
    const int most = static_cast<int>(kMostHeight / dpr);
    height_ = std::min(height_, most);
    // The last stop is pulled up so that it still fills a screen. A height of 2500 with screens of
    // 1000 gives stops 0, 1000 and 1500, the last two overlapping; a page shorter than a screen
    // gets the single stop 0.
    for (int y = 0; y < height_; y += viewHeight_) {
        stops_.push_back(std::min(y, std::max(0, height_ - viewHeight_)));
    }
    dpr_ = dpr;
    // Painted pixel for pixel (a ratio of 1 while painting); its ratio is set when done.
    picture_ = QImage(qRound(width_ * dpr), qRound(height_ * dpr), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    scrollTo(0);
}

void PageCapture::scrollTo(std::size_t step) {
    if (step >= stops_.size()) {
        finish(true);
        return;
    }
    // Scrolled, then two frames later marked: the screen then shows the new place.
    engine_.evaluateInPage(browser_,
                           QString("window.__tarvelCaptureAt = 0; scrollTo(0, %1);"
                                   "requestAnimationFrame(() => requestAnimationFrame(() => "
                                   "{ window.__tarvelCaptureAt = scrollY + 1; }));")
                               .arg(stops_[step]),
                           guarded([this, step](const QVariant&) { awaitFrame(step, 100); }),
                           Engine::ScriptWorld::Own);
}

// Polls until the page's marker is set, 20 ms apart. The marker is scrollY + 1, so that a page
// resting at the top (1) differs from one not yet drawn (0); the 1 is taken off again before
// shooting. When the tries run out the capture fails.
void PageCapture::awaitFrame(std::size_t step, int tries) {
    engine_.evaluateInPage(
        browser_, "window.__tarvelCaptureAt", guarded([this, step, tries](const QVariant& at) {
            if (at.toInt() > 0) {
                // The frame drawn in the page: shot once the window has it.
                engine_.afterNextPaint(
                    browser_, guarded([this, step, y = at.toInt() - 1] { shoot(step, y); }), 300);
            } else if (tries > 1) {
                QTimer::singleShot(20, this, [this, step, tries] { awaitFrame(step, tries - 1); });
            } else {
                finish(false);
            }
        }),
        Engine::ScriptWorld::Own);
}

// Paints at the position the page really reached, which may differ from the stop asked for. With
// ratio 1.5, a scroll of 1000 lands at row 1500. The source rectangle leaves out the scroll bar,
// since width_ is the client width.
void PageCapture::shoot(std::size_t step, int scrolledTo) {
    QImage screen = engine_.grabPage(browser_);
    if (screen.isNull()) {
        finish(false);
        return;
    }
    // Both images have ratio 1 while painting; otherwise the painter would scale the shot.
    screen.setDevicePixelRatio(1);
    const qreal dpr = dpr_;
    QPainter p(&picture_);
    const QRect source(0, 0, qRound(width_ * dpr), qRound(std::min(viewHeight_, height_) * dpr));
    p.drawImage(QPoint(0, qRound(scrolledTo * dpr)), screen, source);
    p.end();
    if (step == 0) {
        // After the first screen, what stays in place is shown no more.
        engine_.evaluateInPage(browser_, QString::fromLatin1(kHideFixed),
                               guarded([this](const QVariant&) { scrollTo(1); }),
                               Engine::ScriptWorld::Own);
        return;
    }
    scrollTo(step + 1);
}

// Runs its body once: the timeout may still call it after the capture has ended. Setting finished_
// first also silences the guarded callbacks still under way. The script's own callback is empty
// and touches no member, so it may come after this object is gone.
void PageCapture::finish(bool ok) {
    if (finished_) {
        return;
    }
    finished_ = true;
    engine_.evaluateInPage(
        browser_,
        QString::fromLatin1(kShowFixed) + QString(";scrollTo(%1, %2);").arg(startX_).arg(startY_),
        [](const QVariant&) {}, Engine::ScriptWorld::Own);
    if (ok) {
        picture_.setDevicePixelRatio(dpr_);
    }
    emit done(ok ? picture_ : QImage());
}

}  // namespace tarvel
