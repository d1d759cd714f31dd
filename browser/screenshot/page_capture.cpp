#include "browser/screenshot/page_capture.h"

#include <QColor>
#include <QPainter>
#include <QTimer>
#include <QVariantMap>
#include <QtMath>
#include <cstdlib>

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

// A pixel of the browser's own at the bottom right of the screen, to know when the window
// shows a frame the page drew after the scroll: the page tells when it drew it, the window
// shows it only once its raster has been done, which a page slow to draw makes later than the
// next paint of the window.
constexpr char kMarkName[] = "tarvel-capture-mark";
constexpr QRgb kMarkColours[] = {qRgb(0xfe, 0x01, 0xfd), qRgb(0x01, 0xfe, 0x02)};

QString markScript(std::size_t step) {
    return QString(
               "(() => { let m = document.querySelector('%1');"
               " if (!m) { m = document.createElement('%1'); document.documentElement"
               ".appendChild(m); }"
               " m.setAttribute('style', 'all: initial !important; position: fixed !important;"
               " right: 0 !important; bottom: 0 !important; width: 1px !important;"
               " height: 1px !important; z-index: 2147483647 !important;"
               " pointer-events: none !important; display: block !important;"
               " background: #%2 !important'); })();")
        .arg(QLatin1String(kMarkName))
        .arg(QColor(kMarkColours[step % 2]).name().mid(1));
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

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
    // Scrolled and marked, then two frames later told: the screen then shows the new place.
    engine_.evaluateInPage(
        browser_,
        QString("window.__tarvelCaptureAt = 0; scrollTo(0, %1);").arg(stops_[step]) +
            markScript(step) +
            "requestAnimationFrame(() => requestAnimationFrame(() => "
            "{ window.__tarvelCaptureAt = scrollY + 1; }));",
        guarded([this, step](const QVariant&) { awaitFrame(step); }), Engine::ScriptWorld::Own);
}

void PageCapture::awaitFrame(std::size_t step) {
    engine_.evaluateInPage(
        browser_, "window.__tarvelCaptureAt", guarded([this, step](const QVariant& at) {
            if (at.toInt() > 0) {
                // The frame drawn in the page: once the window shows its mark, the mark goes,
                // and the screen is shot once the window shows the frame without it.
                const int y = at.toInt() - 1;
                awaitMark(true, step, [this, step, y] {
                    engine_.evaluateInPage(browser_,
                                           QString("document.querySelector('%1')?.remove();")
                                               .arg(QLatin1String(kMarkName)),
                                           guarded([this, step, y](const QVariant&) {
                                               awaitMark(false, step,
                                                         [this, step, y] { shoot(step, y); });
                                           }),
                                           Engine::ScriptWorld::Own);
                });
            } else {
                // Asked again until the page has drawn them, however long it takes to draw
                // (a page that never does is given up by start's limit).
                QTimer::singleShot(20, this, [this, step] { awaitFrame(step); });
            }
        }),
        Engine::ScriptWorld::Own);
}

void PageCapture::awaitMark(bool shown, std::size_t step, std::function<void()> then) {
    // Looked for at each paint of the window (and again when none comes a while: it may have
    // been painted already); a capture never shown is given up by start's limit.
    engine_.afterNextPaint(browser_, guarded([this, shown, step, then] {
                               if (markShown(step) == shown) {
                                   then();
                               } else {
                                   awaitMark(shown, step, then);
                               }
                           }),
                           300);
}

bool PageCapture::markShown(std::size_t step) {
    const QImage screen = engine_.grabPage(browser_);
    const QPoint at(qFloor((width_ - 0.5) * dpr_), qFloor((viewHeight_ - 0.5) * dpr_));
    if (screen.isNull() || !screen.rect().contains(at)) {
        return false;
    }
    return near(screen.pixel(at), kMarkColours[step % 2]);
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

void PageCapture::finish(bool ok) {
    if (finished_) {
        return;
    }
    finished_ = true;
    engine_.evaluateInPage(
        browser_,
        QString::fromLatin1(kShowFixed) +
            QString(";document.querySelector('%1')?.remove();").arg(QLatin1String(kMarkName)) +
            QString("scrollTo(%1, %2);").arg(startX_).arg(startY_),
        [](const QVariant&) {}, Engine::ScriptWorld::Own);
    if (ok) {
        picture_.setDevicePixelRatio(dpr_);
    }
    emit done(ok ? picture_ : QImage());
}

}  // namespace tarvel
