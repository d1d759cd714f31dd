/*
 * Draws a row of tabs and turns mouse, wheel and drop input into signals; closing a tab or opening
 * a new one is only asked for, and happens when the owner calls back. Tab indexes count from 1,
 * with 0 for no tab, and the pinned tabs stand before the loose ones in tabs_. No rectangle is
 * stored: painting and hit testing both work out positions from the tabs, the width and scroll_,
 * the number of loose tabs hidden at the left. A press sets dragged_, a long enough move sets
 * dragging_, and the release, or a tab coming, going or changing its pin, clears both.
 */
#include "common/ui/tab_strip.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "common/ui/theme.h"

namespace tarvel::ui {
namespace {

constexpr int kMaxTabWidth = 200;
// A tab keeps room for its mark, a few characters of its title and its close button; more
// tabs than that fits scroll, with an arrow at each side.
constexpr int kMinTabWidth = 110;
constexpr int kArrowWidth = 16;
// A tab let go this far above or below the strip's middle leaves it for a window of its own.
constexpr int kDetachDistance = 40;
constexpr int kNewTabWidth = 28;
constexpr int kGap = 2;
// A pinned tab shows its mark only.
constexpr int kPinnedWidth = 40;

// Compares icons by their pixels at tab size, so the same picture loaded twice counts as equal.
qint64 iconKeyOf(const QIcon& icon) {
    if (icon.isNull()) {
        return 0;
    }
    // The low bit is forced on so that a real picture never gets key 0, which stands for no icon.
    const QImage image = icon.pixmap(16, 16).toImage();
    return static_cast<qint64>(
               qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()))) |
           1;
}

// Files from another program (a file manager): the user's own drag, opened as files; a page's
// drag is read as text (TabStrip::dropped).
bool filesFromElsewhere(const QDropEvent& event) {
    const QList<QUrl> urls = event.mimeData()->urls();
    // The source is null when the drag began outside this program. all_of() is true for an empty
    // list, hence the test before it; a single address that is not a local file makes the whole
    // drop count as text.
    return event.source() == nullptr && !urls.isEmpty() &&
           std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held and nothing would light up under
    // the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFont(uiFont(9));
    // A step of 30 degrees every 60 ms makes a full turn in 12 steps, or 720 ms.
    spinner_.setInterval(60);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        // Only the spinners move: the rest of the strip is not drawn again.
        for (const int i : shownTabs()) {
            if (tabs_[static_cast<size_t>(i - 1)].state == Loading) {
                update(stateMarkRect(i));
            }
        }
    });
}

void TabStrip::addTab(const QString& caption) {
    insertTab(count() + 1, caption);
}

int TabStrip::insertTab(int index, const QString& caption) {
    // A new tab is never pinned, so it may not land among the pinned ones. With 2 pinned tabs out
    // of 5, index 1 becomes 3 and index 9 becomes 6; callers need the returned index, not the one
    // they asked for.
    index = std::clamp(index, pinnedCount() + 1, count() + 1);
    tabs_.insert(tabs_.begin() + (index - 1), Tab{caption, QIcon(), 0, Plain});
    // A drag is held by index, and the insertion may have given that index to another tab.
    dragged_ = 0;
    dragging_ = false;
    current_ = index;
    reveal(current_);
    update();
    emit layoutChanged();
    return index;
}

void TabStrip::removeTab(int index) {
    if (!valid(index)) {
        return;
    }
    tabs_.erase(tabs_.begin() + (index - 1));
    dragged_ = 0;  // a drag ends with any tab going
    dragging_ = false;
    if (tabs_.empty()) {
        current_ = 0;
    } else if (index <= current_) {
        // Closing a tab left of the current one keeps the same tab current under its new number:
        // with 3 current, removing 2 leaves 2. Removing the current tab itself selects its left
        // neighbour, or for tab 1 the one that slides into its place.
        current_ = std::max(1, current_ - 1);
    }
    reveal(current_);
    // These are indexes too and could now name a different tab. With pressedBody_ cleared, a
    // second quick click is not taken for a double click on the tab that slid under the pointer.
    hovered_ = hoveredClose_ = pressedClose_ = pressedBody_ = 0;
    updateSpinner();
    update();
    emit layoutChanged();
}

// Emits nothing, so the owner can set the index from its own side without hearing tabSelected()
// back.
void TabStrip::setCurrentIndex(int index) {
    if (valid(index) && index != current_) {
        current_ = index;
        reveal(current_);
        update();
    }
}

// Moves a tab and keeps current_ on the same tab. Both indexes must be valid; nothing is checked
// here. Since the tab is taken out first, to is its final place: moving 2 to 4 turns A B C D into
// A C D B, and a current 3 (C) becomes 2.
void TabStrip::shift(int from, int to) {
    const Tab moved = tabs_[static_cast<size_t>(from - 1)];
    tabs_.erase(tabs_.begin() + (from - 1));
    tabs_.insert(tabs_.begin() + (to - 1), moved);
    if (current_ == from) {
        current_ = to;
    } else if (from < current_ && current_ <= to) {
        --current_;
    } else if (to <= current_ && current_ < from) {
        ++current_;
    }
}

void TabStrip::moveTab(int from, int to) {
    // Refusing a move between the pinned and the loose tabs keeps the pinned ones in front, which
    // the geometry relies on. No signal is sent and a drag goes on; mouseMoveEvent() emits
    // tabMoved() itself.
    if (!valid(from) || !valid(to) || from == to || isPinned(from) != isPinned(to)) {
        return;
    }
    shift(from, to);
    reveal(to);
    hovered_ = hoveredClose_ = 0;
    update();
}

int TabStrip::setPinned(int index, bool pinned) {
    if (!valid(index) || isPinned(index) == pinned) {
        return index;
    }
    // A pinned tab goes to the end of the pinned ones; one let go, to the start of the others.
    const int to = pinned ? pinnedCount() + 1 : pinnedCount();
    // The target had to be worked out before this flag changes the count. With 2 tabs pinned,
    // pinning tab 5 sends it to 3; letting tab 1 go sends it to 2, the first loose place once only
    // one is pinned.
    tabs_[static_cast<size_t>(index - 1)].pinned = pinned;
    // moveTab() would refuse this step, since the tab at the target is of the other kind by now.
    shift(index, to);
    dragged_ = 0;
    dragging_ = false;
    hovered_ = hoveredClose_ = 0;
    reveal(current_);
    update();
    emit layoutChanged();
    return to;
}

bool TabStrip::isPinned(int index) const {
    return valid(index) && tabs_[static_cast<size_t>(index - 1)].pinned;
}

int TabStrip::pinnedCount() const {
    return static_cast<int>(
        std::count_if(tabs_.begin(), tabs_.end(), [](const Tab& t) { return t.pinned; }));
}

void TabStrip::setCaption(int index, const QString& caption) {
    if (valid(index)) {
        tabs_[static_cast<size_t>(index - 1)].caption = caption;
        update();
    }
}

QString TabStrip::caption(int index) const {
    return valid(index) ? tabs_[static_cast<size_t>(index - 1)].caption : QString();
}

void TabStrip::setState(int index, int state) {
    if (valid(index)) {
        tabs_[static_cast<size_t>(index - 1)].state = state;
        updateSpinner();
        update();
    }
}

int TabStrip::state(int index) const {
    return valid(index) ? tabs_[static_cast<size_t>(index - 1)].state : 0;
}

void TabStrip::setIcon(int index, const QIcon& icon) {
    if (!valid(index)) {
        return;
    }
    Tab& tab = tabs_[static_cast<size_t>(index - 1)];
    const qint64 key = iconKeyOf(icon);
    // Setting the same picture again costs no repaint, even when it comes in a new QIcon.
    if (key != tab.iconKey) {
        tab.icon = icon;
        tab.iconKey = key;
        update();
    }
}

QIcon TabStrip::icon(int index) const {
    return valid(index) ? tabs_[static_cast<size_t>(index - 1)].icon : QIcon();
}

void TabStrip::updateSpinner() {
    const bool loading =
        std::any_of(tabs_.begin(), tabs_.end(), [](const Tab& t) { return t.state == Loading; });
    // Starting a running timer would begin its interval anew, so frequent state changes could hold
    // the spinner still.
    if (loading && !spinner_.isActive()) {
        spinner_.start();
    } else if (!loading) {
        spinner_.stop();
    }
}

int TabStrip::pinnedRight() const {
    return pinnedCount() * (kPinnedWidth + kGap);
}

// True when equal shares of the room would fall below the least tab width. At width 1000 without
// pinned tabs, 8 tabs get 954 / 8 = 119 each and fit; 9 would get 952 / 9 = 105 and scroll. It
// must not call tabWidth(), which itself asks this method.
bool TabStrip::overflowing() const {
    const int loose = count() - pinnedCount();
    const int room = width() - pinnedRight() - kNewTabWidth - kGap * (loose + 1);
    return loose > 0 && room / loose < kMinTabWidth;
}

int TabStrip::tabsLeft() const {
    return pinnedRight() + (overflowing() ? kArrowWidth : 0);
}

int TabStrip::tabWidth() const {
    const int loose = count() - pinnedCount();
    // Guards the division below when there are no loose tabs.
    if (loose == 0) {
        return kMaxTabWidth;
    }
    if (overflowing()) {
        return kMinTabWidth;
    }
    const int room = width() - pinnedRight() - kNewTabWidth - kGap * (loose + 1);
    return std::clamp(room / loose, kMinTabWidth, kMaxTabWidth);
}

int TabStrip::shownCount() const {
    const int room =
        width() - pinnedRight() - kNewTabWidth - kGap - (overflowing() ? 2 * kArrowWidth : 0);
    // At width 1000, 9 scrolling tabs leave 938 pixels after the new tab button and both arrows,
    // and 938 / 112 gives 8 in sight. The result is at least 1, even with no loose tab or a very
    // narrow strip, so callers also limit it by the real number of loose tabs.
    return std::clamp(room / (tabWidth() + kGap), 1, std::max(1, count() - pinnedCount()));
}

// Gives the indexes in sight in rising order, so back() is the rightmost; the list is empty only
// when there are no tabs. With 2 pinned, 3 scrolled away and room for 4 of many, it holds 1, 2, 6,
// 7, 8, 9.
std::vector<int> TabStrip::shownTabs() const {
    std::vector<int> shown;
    const int pinned = pinnedCount();
    for (int i = 1; i <= pinned; ++i) {
        shown.push_back(i);
    }
    const int first = firstShown();
    const int last = std::min(count() - pinned, first + shownCount());
    for (int k = first + 1; k <= last; ++k) {
        shown.push_back(pinned + k);
    }
    return shown;
}

QRect TabStrip::scrollArrowRect(int side) const {
    if (!overflowing()) {
        // A null rectangle contains no point, so the mouse handlers can test both arrows without
        // asking whether they are there.
        return {};
    }
    if (side < 0) {
        return QRect(pinnedRight(), 0, kArrowWidth, height());
    }
    const int shown = std::min(count() - pinnedCount(), shownCount());
    return QRect(tabsLeft() + shown * (tabWidth() + kGap), 0, kArrowWidth, height());
}

void TabStrip::scrollBy(int steps) {
    // Steps count from firstShown() and not from scroll_, which may lie past the end; otherwise
    // the first clicks back might move nothing.
    scroll_ =
        std::clamp(firstShown() + steps, 0, std::max(0, count() - pinnedCount() - shownCount()));
    hovered_ = hoveredClose_ = 0;
    update();
}

void TabStrip::scrollTabs(int steps) {
    if (overflowing()) {
        scrollBy(steps);
    }
}

int TabStrip::firstShown() const {
    // scroll_ can be out of range after the strip has widened or tabs have gone, so readers take
    // it through this clamp.
    return std::clamp(scroll_, 0, std::max(0, count() - pinnedCount() - shownCount()));
}

// Scrolls just far enough to bring a tab into sight. With 8 loose tabs in view from the first,
// revealing the 10th sets scroll_ to 2 and shows 3 to 10. A tab already in sight, or a pinned one,
// only has scroll_ brought back into range.
void TabStrip::reveal(int index) {
    // Pinned tabs are always in sight; the others count from the first one not pinned.
    const int loose = index - pinnedCount();
    const int first = firstShown();
    if (loose >= 1 && loose <= first) {
        scroll_ = loose - 1;
    } else if (loose > first + shownCount()) {
        scroll_ = loose - shownCount();
    } else {
        scroll_ = first;
    }
}

// The place a tab has at rest, null for one scrolled out of sight. With 9 tabs at width 1000 and
// one scrolled away, tab 2 starts at 16, just after the left arrow, and tab 3 at 128.
QRect TabStrip::slotRect(int index) const {
    if (!valid(index)) {
        return {};
    }
    if (isPinned(index)) {
        return QRect((index - 1) * (kPinnedWidth + kGap), 0, kPinnedWidth, height());
    }
    const int loose = index - pinnedCount();
    const int first = firstShown();
    if (loose <= first || loose > first + shownCount()) {
        return {};
    }
    const int w = tabWidth();
    return QRect(tabsLeft() + (loose - 1 - first) * (w + kGap), 0, w, height());
}

QRect TabStrip::tabRect(int index) const {
    const QRect slot = slotRect(index);
    if (!dragging_ || index != dragged_ || slot.isNull()) {
        return slot;
    }
    // The dragged tab follows the pointer, within the shown tabs of its kind (pinned or not).
    const std::vector<int> shown = shownTabs();
    const int pinned = pinnedCount();
    const int least = isPinned(index) ? 0 : tabsLeft();
    const int last = isPinned(index) ? pinned : shown.back();
    // grab_ is how far into the tab it was gripped, so the tab does not jump to the pointer:
    // gripped at 30 with the pointer at 250, its left edge is at 220. The clamp holds it between
    // the first and last slots.
    const int left = std::clamp(dragX_ - grab_, least, slotRect(last).left());
    return slot.translated(left - slot.left(), 0);
}

QRect TabStrip::closeButtonRect(int index) const {
    const QRect tab = tabRect(index);
    if (tab.isNull() || isPinned(index)) {
        // A pinned tab has no close button, though a middle click on it still asks for closing.
        return {};
    }
    return QRect(tab.right() - 22, tab.center().y() - 7, 15, 15);
}

QRect TabStrip::audioRect(int index) const {
    if (!valid(index) || tabs_[static_cast<size_t>(index - 1)].audio == Silent || isPinned(index)) {
        return {};
    }
    const QRect close = closeButtonRect(index);
    return close.isNull() ? QRect() : QRect(close.left() - 20, close.top(), 16, close.height());
}

void TabStrip::setAudio(int index, Audio audio) {
    if (valid(index) && tabs_[static_cast<size_t>(index - 1)].audio != audio) {
        tabs_[static_cast<size_t>(index - 1)].audio = audio;
        update();
    }
}

TabStrip::Audio TabStrip::audio(int index) const {
    return valid(index) ? tabs_[static_cast<size_t>(index - 1)].audio : Silent;
}

QRect TabStrip::newTabButtonRect() const {
    // shownCount() is 1 even in an empty strip; the smaller number puts the button at the very
    // left there.
    const int shown = std::min(count() - pinnedCount(), shownCount());
    const int x = tabsLeft() + shown * (tabWidth() + kGap) + (overflowing() ? kArrowWidth : 0) + 2;
    return QRect(x, (height() - 24) / 2 + 1, 24, 24);
}

// Tests where tabs are drawn, so a dragged tab is hit at its moved place. Where it overlaps a
// neighbour, the lower index wins; gaps and hidden tabs give 0.
int TabStrip::tabAt(const QPoint& pos) const {
    for (int i = 1; i <= count(); ++i) {
        if (tabRect(i).contains(pos)) {
            return i;
        }
    }
    return 0;
}

QRect TabStrip::stateMarkRect(int index) const {
    // The same inset as in paintEvent(), which draws the mark in this rectangle, so the spinner's
    // small update covers all that turns.
    const QRectF r = QRectF(tabRect(index)).adjusted(0.5, 2.5, -0.5, 0);
    const int left =
        isPinned(index) ? static_cast<int>(r.center().x()) - 8 : static_cast<int>(r.left()) + 10;
    return {left, static_cast<int>(r.center().y()) - 8, 16, 16};
}

void TabStrip::paintEvent(QPaintEvent* event) {
    const QRegion& dirty = event->region();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor theme = themeColour();
    const std::vector<int> shown = shownTabs();
    std::vector<int> order;
    for (const int i : shown) {
        if (!dragging_ || i != dragged_) {
            order.push_back(i);
        }
    }
    if (dragging_ && std::find(shown.begin(), shown.end(), dragged_) != shown.end()) {
        order.push_back(dragged_);  // drawn last, over the tabs it passes
    }
    for (const int i : order) {
        // A spinner tick marks only a small square dirty, so the other tabs are passed over.
        if (!dirty.intersects(tabRect(i))) {
            continue;
        }
        const Tab& tab = tabs_[static_cast<size_t>(i - 1)];
        const QRectF r = QRectF(tabRect(i)).adjusted(0.5, 2.5, -0.5, 0);
        QPainterPath shape;
        shape.moveTo(r.bottomLeft());
        shape.lineTo(r.left(), r.top() + 5);
        shape.quadTo(r.topLeft(), QPointF(r.left() + 5, r.top()));
        shape.lineTo(r.right() - 5, r.top());
        shape.quadTo(r.topRight(), QPointF(r.right(), r.top() + 5));
        shape.lineTo(r.bottomRight());
        const bool current = i == current_;
        QColor fill =
            current ? theme : (i == hovered_ ? QColor(226, 236, 247) : QColor(236, 237, 241));
        p.setPen(current ? Qt::NoPen : QPen(QColor(218, 218, 223), 1));
        p.setBrush(fill);
        p.drawPath(shape);

        const QColor ink = current ? QColor(Qt::white) : QColor(51, 51, 56);
        const QRect iconRect = stateMarkRect(i);
        // The caption starts at the mark's place and moves right by 22 only when a mark is drawn.
        int textLeft = iconRect.left();
        if (tab.state == Loading) {
            p.setPen(QPen(current ? QColor(Qt::white) : theme, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, anticlockwise; the minus sign makes the
            // spinner turn clockwise. Three quarters of the ring are drawn.
            p.drawArc(QRectF(iconRect).adjusted(2, 2, -2, -2), -spinnerAngle_ * 16, 270 * 16);
            textLeft += 22;
        } else if (tab.state == Loaded || tab.pinned) {
            if (!tab.icon.isNull()) {
                tab.icon.paint(&p, iconRect);
            } else {
                // A page without an icon of its own: a plain sheet.
                p.setPen(QPen(ink, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(iconRect).adjusted(3.5, 1.5, -3.5, -1.5), 1.5, 1.5);
            }
            textLeft += 22;
        } else if (tab.state == Crashed) {
            // The page died: a red disc with a white mark.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(217, 48, 37));
            p.drawEllipse(QRectF(iconRect).adjusted(1, 1, -1, -1));
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            const QPointF c = QRectF(iconRect).center();
            p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 1));
            p.drawPoint(QPointF(c.x(), c.y() + 4));
            textLeft += 22;
        }
        if (tab.pinned) {
            continue;  // its mark alone
        }
        const QRect close = closeButtonRect(i);
        const QRect sound = audioRect(i);
        // The caption gives way to the speaker when there is one, and stops 4 pixels short of what
        // follows it.
        const int textRight = sound.isNull() ? close.left() : sound.left();
        const QRect textRect(textLeft, static_cast<int>(r.top()), textRight - textLeft - 4,
                             static_cast<int>(r.height()));
        if (!sound.isNull()) {
            // A speaker: its body, then waves while it plays or a cross when muted.
            const QPointF o = QRectF(sound).center();
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPolygon(
                QPolygonF({QPointF(o.x() - 6, o.y() - 2), QPointF(o.x() - 3, o.y() - 2),
                           QPointF(o.x() + 1, o.y() - 6), QPointF(o.x() + 1, o.y() + 6),
                           QPointF(o.x() - 3, o.y() + 2), QPointF(o.x() - 6, o.y() + 2)}));
            p.setPen(QPen(ink, 1.2));
            p.setBrush(Qt::NoBrush);
            if (tab.audio == Muted) {
                p.drawLine(QPointF(o.x() + 3, o.y() - 3), QPointF(o.x() + 7, o.y() + 3));
                p.drawLine(QPointF(o.x() + 3, o.y() + 3), QPointF(o.x() + 7, o.y() - 3));
            } else {
                p.drawArc(QRectF(o.x() - 2, o.y() - 4, 8, 8), -50 * 16, 100 * 16);
                p.drawArc(QRectF(o.x() - 4, o.y() - 7, 14, 14), -50 * 16, 100 * 16);
            }
        }
        if (dirty.intersects(textRect)) {
            p.setPen(ink);
            p.setFont(font());
            p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(tab.caption, Qt::ElideRight, textRect.width()));
        }

        if (i == hoveredClose_) {
            p.setPen(Qt::NoPen);
            p.setBrush(current ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 28));
            p.drawEllipse(close);
        }
        p.setPen(QPen(ink, 1.3));
        const QPointF c = QRectF(close).center();
        p.drawLine(QPointF(c.x() - 3.5, c.y() - 3.5), QPointF(c.x() + 3.5, c.y() + 3.5));
        p.drawLine(QPointF(c.x() - 3.5, c.y() + 3.5), QPointF(c.x() + 3.5, c.y() - 3.5));
    }

    // Tabs out of sight: an arrow at each side that scrolls, dim where nothing lies beyond.
    if (overflowing()) {
        const qreal mid = height() / 2.0 + 1;
        const int first = firstShown();
        for (const int side : {-1, 1}) {
            // Overflow implies at least one tab, so shown has a last element.
            const bool more = side < 0 ? first > 0 : shown.back() < count();
            const QRectF a = scrollArrowRect(side);
            const qreal x = a.center().x() + side * 2.5;
            p.setPen(Qt::NoPen);
            p.setBrush(more ? (onDark_ ? QColor(235, 235, 240) : theme) : QColor(180, 180, 186));
            // Multiplying by side mirrors one triangle, so its tip points outwards at both ends.
            p.drawPolygon(QPolygonF({QPointF(x + side * 1.0, mid), QPointF(x - side * 5.0, mid - 5),
                                     QPointF(x - side * 5.0, mid + 5)}));
        }
    }

    const QRect plus = newTabButtonRect();
    if (hoveredNew_) {
        p.setPen(Qt::NoPen);
        p.setBrush(onDark_ ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 20));
        p.drawRoundedRect(plus, 4, 4);
    }
    p.setPen(QPen(onDark_ ? QColor(235, 235, 240) : QColor(90, 90, 96), 1.6));
    const QPointF c = QRectF(plus).center();
    p.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
}

// Changes only the arrows and the new tab button, which lie on the band itself; the tabs have
// fills of their own.
void TabStrip::setOnDarkBand(bool on) {
    onDark_ = on;
    update();
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int index = tabAt(pos);
    if (event->button() == Qt::LeftButton && newTabButtonRect().contains(pos)) {
        emit newTabClicked();
        return;
    }
    for (const int side : {-1, 1}) {
        if (event->button() == Qt::LeftButton && scrollArrowRect(side).contains(pos)) {
            scrollBy(side);
            return;
        }
    }
    if (event->button() == Qt::RightButton) {
        // index is 0 for a click beside the tabs, so a receiver must expect a menu request without
        // a tab.
        emit menuRequested(index, event->globalPosition().toPoint());
        return;
    }
    pressedBody_ = 0;
    if (index == 0) {
        event->ignore();  // the empty strip belongs to the caption area: it moves the window
        return;
    }
    if (event->button() == Qt::LeftButton && closeButtonRect(index).contains(pos)) {
        // Only noted here: the closing is asked for on release, and only if the pointer is still
        // on the same button, so sliding off cancels it.
        pressedClose_ = index;
        return;
    }
    if (event->button() == Qt::LeftButton && audioRect(index).contains(pos)) {
        emit audioClicked(index);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressedBody_ = index;
        dragged_ = index;
        pressX_ = pos.x();
        pressY_ = pos.y();
        grab_ = pos.x() - slotRect(index).left();
        // A press is not yet a drag; mouseMoveEvent() decides that once the pointer has gone the
        // system's drag distance.
        dragging_ = false;
        setCurrentIndex(index);
        // Sent even when the tab was already current.
        emit tabSelected(index);
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int index = tabAt(pos);
    if (event->button() == Qt::LeftButton && pressedClose_ != 0 && index == pressedClose_ &&
        closeButtonRect(index).contains(pos)) {
        // Cleared before the signal, whose receiver may remove the tab and renumber the rest.
        pressedClose_ = 0;
        emit closeClicked(index);
        return;
    }
    pressedClose_ = 0;
    if (event->button() == Qt::LeftButton) {
        const int dragged = dragged_;
        // Only the vertical distance counts. In a strip 30 high, letting go at y = 60 is 45 from
        // the middle and takes the tab out; at y = 50 it is 35 and the tab stays.
        const bool away =
            dragging_ && valid(dragged) && std::abs(pos.y() - height() / 2) > kDetachDistance;
        if (dragging_) {
            update();  // the tab settles into its place
        }
        // The drag ends before tabDraggedOut() is sent, so a receiver that changes the tabs meets
        // no half-finished drag; the index lives on in the local copy.
        dragged_ = 0;
        dragging_ = false;
        if (away) {
            emit tabDraggedOut(dragged, event->globalPosition().toPoint());
        }
    }
    if (event->button() == Qt::MiddleButton && index != 0) {
        emit closeClicked(index);
    }
}

void TabStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    for (const int side : {-1, 1}) {
        if (scrollArrowRect(side).contains(event->position().toPoint())) {
            scrollBy(side);  // a quick second click scrolls on
            return;
        }
    }
    const QPoint pos = event->position().toPoint();
    const int index = tabAt(pos);
    // pressedBody_ holds the tab whose body took the first click, so a click on a close button
    // followed by one on a body does not count as a double click.
    if (event->button() == Qt::LeftButton && index != 0 && index == pressedBody_ &&
        !closeButtonRect(index).contains(pos) && !audioRect(index).contains(pos)) {
        // Both clicks on the same tab: the window may close it.
        pressedBody_ = 0;
        dragged_ = 0;
        dragging_ = false;
        emit tabDoubleClicked(index);
        return;
    }
    if (index == 0 && !newTabButtonRect().contains(pos)) {
        // Left to the window, whose caption area this is.
        event->ignore();
        return;
    }
    // Quick clicks on close buttons close tab after tab: the second is a click of its own.
    mousePressEvent(event);
}

void TabStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (dragged_ != 0 && (event->buttons() & Qt::LeftButton)) {
        // Once set it stays set, so bringing the tab back near its start does not turn the drag
        // into a click.
        dragging_ = dragging_ || std::abs(pos.x() - pressX_) >= QApplication::startDragDistance() ||
                    std::abs(pos.y() - pressY_) >= QApplication::startDragDistance();
        if (dragging_) {
            dragX_ = pos.x();
            update();
            // The place under the pointer, the first or the last shown one beyond the tabs;
            // a pinned tab moves among the pinned ones, another among the others.
            const int pinned = pinnedCount();
            int to = 0;
            if (isPinned(dragged_)) {
                to = std::clamp(1 + pos.x() / (kPinnedWidth + kGap), 1, pinned);
            } else {
                const int first = pinned + firstShown();
                // With 9 tabs at width 1000 and one scrolled away, x = 250 gives 1 + 1 + 234 / 112
                // = 4, the tab whose slot starts at 240. The clamp stops at the tabs in sight:
                // dragging does not scroll.
                to = std::clamp(first + 1 + (pos.x() - tabsLeft()) / (tabWidth() + kGap), first + 1,
                                shownTabs().back());
            }
            // Away from the strip the tab is on its way out: it keeps its place.
            const bool away = std::abs(pos.y() - height() / 2) > kDetachDistance;
            if (valid(dragged_) && to != dragged_ && !away) {
                const int from = dragged_;
                moveTab(from, to);
                // moveTab() leaves dragged_ alone; without this the next move would carry off the
                // neighbour.
                dragged_ = to;
                emit tabMoved(from, to);
            }
        }
        return;
    }
    const int index = tabAt(pos);
    const int close = index != 0 && closeButtonRect(index).contains(pos) ? index : 0;
    const bool plus = newTabButtonRect().contains(pos);
    // Tracking brings an event for every small move, so the strip is redrawn only when something
    // lit has changed.
    if (index != hovered_ || close != hoveredClose_ || plus != hoveredNew_) {
        hovered_ = index;
        hoveredClose_ = close;
        hoveredNew_ = plus;
        update();
    }
    if (index == 0 && !plus) {
        event->ignore();
    }
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    // A touchpad turns in small steps: they add up to whole notches.
    wheelTurn_ += event->angleDelta().y();
    // A notch is 120 units. Three turns of 50 give nothing, nothing, then one step with 30 left
    // over. Division and remainder both round towards zero, so turning back adds up the same way.
    const int steps = wheelTurn_ / 120;
    wheelTurn_ %= 120;
    if (steps == 0) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (scrollArrowRect(-1).contains(pos) || scrollArrowRect(1).contains(pos)) {
        // A wheel turned away from the user counts as positive and goes left, hence the minus.
        scrollBy(-steps);
        return;
    }
    emit wheelTurned(steps);
}

void TabStrip::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void TabStrip::dragMoveEvent(QDragMoveEvent* event) {
    // Accepted over the whole strip; a drop beside the tabs is reported with index 0.
    event->acceptProposedAction();
}

void TabStrip::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const QList<QUrl> urls = data->urls();
    if (filesFromElsewhere(*event)) {
        event->acceptProposedAction();
        // Only the first file is reported, however many were dropped.
        emit fileDropped(tabAt(event->position().toPoint()), urls.constFirst());
        return;
    }
    // An address goes before the text that may come with it. simplified() folds line breaks and
    // runs of spaces into single spaces, and a drop with nothing left is not accepted.
    const QString text = !urls.isEmpty() ? urls.constFirst().toString() : data->text().simplified();
    if (text.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    emit dropped(tabAt(event->position().toPoint()), text);
}

void TabStrip::resizeEvent(QResizeEvent*) {
    // A narrower strip shows fewer tabs, and the current one could otherwise drop out of sight.
    reveal(current_);
}

void TabStrip::leaveEvent(QEvent*) {
    // No more moves arrive once the pointer is outside, so the highlight would stay lit.
    hovered_ = hoveredClose_ = 0;
    hoveredNew_ = false;
    update();
}

bool TabStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index != 0 && closeButtonRect(index).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), "关闭标签页", this);
        } else if (index != 0) {
            // A page's title as it stands, not as markup.
            QToolTip::showText(help->globalPos(),
                               "<span>" + caption(index).toHtmlEscaped() + "</span>", this);
        } else if (newTabButtonRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), "新建标签页", this);
        } else {
            // Clears a tip still showing from a tab when the pointer now rests on the empty strip.
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tarvel::ui
