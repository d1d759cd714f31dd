#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "browser/gestures/gesture_table.h"
#include "browser/gestures/stroke.h"

class QMouseEvent;
class QWidget;

namespace tarvel {

class CommandHandlers;
class GestureTrail;
class SiteSettings;

// 鼠标手势: strokes of the right mouse button on a page, seen on the page's widget before the
// page (Engine::addPageInputFilter). The press is held back: a release without a stroke gives
// the page the press and the release, so a right click still opens the page's menu (late by
// the click's length); a stroke runs its command through the window's command table, and
// neither the page nor its menu see it. Esc, or the left button, gives a stroke up.
class MouseGestures : public QObject {
    Q_OBJECT
public:
    // area: the widget the pages are shown in, where the trail is drawn. With settings, each
    // stroke reads whether strokes are on and which runs what (设置 → 鼠标手势) as it begins.
    MouseGestures(QWidget* area, const CommandHandlers& handlers,
                  const SiteSettings* settings = nullptr, QObject* parent = nullptr);
    ~MouseGestures() override;

    void setEnabled(bool on) { enabled_ = on; }
    void setTable(GestureTable table) { table_ = std::move(table); }
    const GestureTable& table() const { return table_; }
    // The trail, for tests.
    const GestureTrail& trail() const { return *trail_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouse(QObject* watched, QMouseEvent* event);
    void giveUp();
    void finish();

    const CommandHandlers& handlers_;
    const SiteSettings* settings_;
    GestureTable table_;
    GestureTrail* trail_;
    bool enabled_ = true;
    bool tracking_ = false;
    bool givenUp_ = false;  // the right button is still down after a stroke given up
    bool replaying_ = false;
    StrokeRecognizer recognizer_;
    QPointer<QObject> target_;  // the page widget the press was held back from
    std::unique_ptr<QMouseEvent> press_;
};

}  // namespace tarvel
