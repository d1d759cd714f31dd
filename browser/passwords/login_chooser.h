#pragma once

#include <QFrame>
#include <QPointF>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QListWidget;

namespace tarvel {

// The saved logins of a site, listed under the page's user-name field for a click to choose
// one: the browser's own widget over the page, so the page learns a user name only once it is
// chosen. A list that has just come takes no click and no Enter: only once it has been shown a
// moment and the pointer has moved inside it, so that a click meant for the page, where the
// list came up under it, picks nothing.
class LoginChooser : public QFrame {
    Q_OBJECT
public:
    // Milliseconds from any fixed start: a steady clock, unless a test drives it.
    using Clock = std::function<std::int64_t()>;
    // How long a list is shown before it takes a choice.
    static constexpr std::int64_t kHoldMs = 500;

    explicit LoginChooser(QWidget* pageArea, Clock clock = {});

    // Shows the user names under field (in the page area's pixels).
    void showFor(const QStringList& usernames, const QRect& field);
    QListWidget* list() const { return list_; }
    // Whether a click or Enter chooses now.
    bool takesInput() const;

signals:
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
    Clock clock_;
    std::int64_t shownAt_ = 0;
    std::optional<QPointF> firstMove_;  // where the pointer was first seen over the list
    bool moved_ = false;
    bool pressTaken_ = false;
};

}  // namespace tarvel
