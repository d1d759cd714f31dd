/*
 * Shows a short list of user names over the page and reports the chosen row. showFor fills and
 * places the list and starts the hold anew; the event filter on the list's viewport then notes
 * whether the pointer moves and swallows presses until takesInput agrees. A click that gets
 * through comes back as itemClicked, Enter goes through keyPressEvent, and both hide the list
 * before emitting chosen.
 */
#include "browser/passwords/login_chooser.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kRowHeight = 30;

// Steady, so that setting the system's time neither shortens nor stretches the hold.
std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LoginChooser::LoginChooser(QWidget* pageArea, Clock clock)
    : QFrame(pageArea), clock_(clock ? std::move(clock) : Clock(steadyMilliseconds)) {
    setObjectName("loginChooser");
    setStyleSheet(
        "#loginChooser { background: white; border: 1px solid #c8c8cc; }"
        "QListWidget { border: none; outline: none; }"
        "QListWidget::item { padding-left: 8px; }"
        "QListWidget::item:hover, QListWidget::item:selected { background: #e8f0fe; color: black; "
        "}");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setFont(ui::uiFont(10));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pointer's moves are seen without a button held, and the buttons before the list.
    list_->viewport()->setMouseTracking(true);
    list_->viewport()->installEventFilter(this);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        hide();
        emit chosen(row);
    });
    hide();
}

void LoginChooser::showFor(const QStringList& usernames, const QRect& field) {
    list_->clear();
    for (const QString& name : usernames) {
        auto* item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("（无用户名）") : name);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setToolTip(QStringLiteral("使用为此网站保存的密码"));
        list_->addItem(item);
    }
    const QWidget* area = parentWidget();
    // Six rows at most, the rest by scrolling: 9 names give 6 * 30 + 2 = 182 pixels, the 2 being
    // the layout's margins above and below.
    const int rows = std::min<int>(static_cast<int>(usernames.size()), 6);
    const int width = std::max(field.width(), 200);
    const int height = rows * kRowHeight + 2;
    // The inner max keeps clamp's upper end from falling below 0 when the area is narrower than
    // the list.
    int x = std::clamp(field.x(), 0, std::max(0, area->width() - width));
    int y = field.bottom() + 2;
    // With an area 600 high, a field from 560 to 583 and three rows (92), y is 585 and would end
    // at 677, so the list goes to 466. When neither side has room it stays below.
    if (y + height > area->height() && field.top() - height - 2 >= 0) {
        y = field.top() - height - 2;  // above the field when it is low in the page
    }
    setGeometry(x, y, width, height);
    // No row is current at first, so Enter alone picks nothing.
    list_->setCurrentRow(-1);
    // Held anew: from now, until the pointer has moved in it.
    shownAt_ = clock_();
    firstMove_.reset();
    moved_ = false;
    pressTaken_ = false;
    show();
    raise();
}

bool LoginChooser::takesInput() const {
    return isVisible() && moved_ && clock_() - shownAt_ >= kHoldMs;
}

bool LoginChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) {
        return QFrame::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseMove: {
            // Moved: seen at two places. A list that comes up under a still pointer may be told
            // where it stands, which is no move.
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            if (!firstMove_) {
                firstMove_ = at;
            } else if (at != *firstMove_) {
                moved_ = true;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Judged at the press and kept for its release: pressed at 300 ms and let go at 600
            // ms, it still chooses nothing. The second press of a double click arrives as its own
            // event type and is judged likewise.
            pressTaken_ = takesInput();
            return !pressTaken_;
        case QEvent::MouseButtonRelease:
            // Only the release of a press that was taken chooses.
            return !pressTaken_;
        default:
            return false;
    }
}

void LoginChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (list_->currentRow() >= 0 && takesInput()) {
            const int row = list_->currentRow();
            hide();
            emit chosen(row);
        }
        // Enter ends here even when it was refused.
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tarvel
