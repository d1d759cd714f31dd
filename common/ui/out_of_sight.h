#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace tarvel::ui {

// The program out of sight (老板键): nothing of it may come on the desktop until it is back. A
// window shown meanwhile — a page's dialog, a new window, the download's 另存为 — is shown
// hidden: it counts as open (a dialog goes on waiting for its answer) but is not on the screen
// or in the task bar; it comes there when the program does, a menu or a tooltip does not come
// at all. What would show otherwise (a notification) waits for that moment.
class OutOfSight : public QObject {
    Q_OBJECT
public:
    static OutOfSight& instance();

    bool active() const { return active_; }
    // Out of sight, or back: first runs (the windows hidden come back), then the windows held
    // meanwhile come on the screen, a modal one in front, then what waited runs, in order.
    void setActive(bool active, const std::function<void()>& first = {});
    // Runs done now, or once the program is back (not when context went meanwhile).
    void whenInSight(QObject* context, std::function<void()> done);
    // Returns once the program is back (at once when it is), the events going on meanwhile;
    // false when watched went meanwhile.
    bool waitUntilInSight(const QObject* watched);

signals:
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutOfSight() = default;

    bool active_ = false;
    std::vector<QPointer<QWidget>> held_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting_;
};

// Takes a window off the screen (unmapped, so out of the task bar too) as hide() does, but a
// dialog waiting in exec() — a page's file chooser, a message box — goes on waiting: hidden as
// a dialog, it would end as cancelled. show() brings it back.
void unmapWindow(QWidget* window);

}  // namespace tarvel::ui
