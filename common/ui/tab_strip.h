#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace tarvel::ui {

// The row of tabs of the skinned window. Positions count from 1; 0 means none.
// Each tab has a caption, an icon and a display state: 0 plain, 1 loading (a turning arc),
// 2 loaded (its icon). A close button sits on every tab and a new-tab button after the last.
// Tabs narrow as they grow in number; when even narrow ones do not fit, the strip shows the
// ones around the current tab, between two arrows that scroll through the others. Pinned tabs
// come first, narrow, with their mark only and no close button, always in sight. A tab dragged
// along the strip takes the place of each tab it passes (pinned ones among themselves).
class TabStrip : public QWidget {
    Q_OBJECT
public:
    enum State { Plain = 0, Loading = 1, Loaded = 2, Crashed = 3 };
    // The sound mark: none, a page playing sound, or a muted one.
    enum Audio { Silent = 0, Playing = 1, Muted = 2 };

    explicit TabStrip(QWidget* parent = nullptr);

    // Appends a tab, which becomes the current one.
    void addTab(const QString& caption);
    // The same at a place (past the end appends; never among the pinned tabs); gives the place.
    int insertTab(int index, const QString& caption);
    // Removes a tab. The current tab stays when the removed one lay after it; otherwise the
    // current position moves one towards the start, but never below 1.
    void removeTab(int index);
    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    // Moves a tab to another place (both within 1 .. count(), both pinned or neither); the
    // current tab stays current.
    void moveTab(int from, int to);
    // Pins a tab (to the end of the pinned ones) or lets it go (to the start of the others);
    // gives its new place.
    int setPinned(int index, bool pinned);
    bool isPinned(int index) const;
    int pinnedCount() const;
    // Scrolls an overflowing strip by whole tabs (steps < 0 towards the start).
    void scrollTabs(int steps);

    void setCaption(int index, const QString& caption);
    QString caption(int index) const;
    void setState(int index, int state);
    int state(int index) const;
    // Replaces the icon; an icon equal to the present one changes nothing.
    void setIcon(int index, const QIcon& icon);
    QIcon icon(int index) const;
    // The strip lies on a dark band (a private window): its own marks are drawn light.
    void setOnDarkBand(bool on);
    void setAudio(int index, Audio audio);
    Audio audio(int index) const;

    // Where things are drawn, for the program's own use and for tests; a tab scrolled out of
    // sight has an empty rectangle.
    QRect tabRect(int index) const;
    QRect closeButtonRect(int index) const;
    // The sound mark, left of the close button; empty when the tab shows none.
    QRect audioRect(int index) const;
    // Where a tab shows its state: the spinner, the page's icon or the crash mark.
    QRect stateMarkRect(int index) const;
    QRect newTabButtonRect() const;
    // The arrow that scrolls left (side < 0) or right; empty while every tab fits.
    QRect scrollArrowRect(int side) const;

signals:
    void tabSelected(int index);   // the user picked a tab
    void closeClicked(int index);  // the user clicked a tab's close button
    // Both clicks of a double click fell on this tab (not on its buttons).
    void tabDoubleClicked(int index);
    // The mouse wheel turned over the strip (not over its arrows, which scroll it): whole
    // notches, positive away from the user.
    void wheelTurned(int steps);
    void audioClicked(int index);  // the user clicked a tab's sound mark
    // A right click: on a tab (index), or on the strip beside the tabs (0).
    void menuRequested(int index, const QPoint& globalPosition);
    void newTabClicked();
    // The user dragged a tab from one place to the next; the strip has moved it already.
    void tabMoved(int from, int to);
    // The user dragged a tab away from the strip and let it go there (globalPosition):
    // the tab is to become a window of its own.
    void tabDraggedOut(int index, const QPoint& globalPosition);
    void layoutChanged();
    // Text or a link dropped on a tab (index) or beside the tabs (0).
    void dropped(int index, const QString& text);
    // A file of another program's (a file manager's) dropped there: the user's own, not a
    // page's word.
    void fileDropped(int index, const QUrl& file);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Tab {
        QString caption;
        QIcon icon;
        qint64 iconKey = 0;
        int state = Plain;
        Audio audio = Silent;
        bool pinned = false;
    };
    bool valid(int index) const { return index >= 1 && index <= count(); }
    // Moves a tab's entry from one place to another, the current tab staying current.
    void shift(int from, int to);
    int tabWidth() const;
    // More tabs than fit at their least width: they scroll, between two arrows.
    bool overflowing() const;
    int tabsLeft() const;     // where the first shown tab not pinned begins
    int pinnedRight() const;  // where the pinned tabs end
    // The tabs in sight, in order: the pinned ones, then those scrolled into view.
    std::vector<int> shownTabs() const;
    void scrollBy(int steps);
    QRect slotRect(int index) const;  // where a tab stands, a dragged one too
    // How many tabs not pinned the strip has room for, at least 1.
    int shownCount() const;
    // How many tabs not pinned lie scrolled out of sight before the shown ones.
    int firstShown() const;
    void reveal(int index);
    int tabAt(const QPoint& pos) const;
    void updateSpinner();

    std::vector<Tab> tabs_;
    int current_ = 0;
    int scroll_ = 0;
    int hovered_ = 0;
    int hoveredClose_ = 0;
    bool hoveredNew_ = false;
    bool onDark_ = false;
    int pressedClose_ = 0;
    int pressedBody_ = 0;  // the tab whose body the last left press fell on
    int wheelTurn_ = 0;    // the wheel's turn not yet a whole notch
    int dragged_ = 0;      // the tab the left button holds, 0 when none
    int pressX_ = 0;       // where the button went down
    int pressY_ = 0;
    bool dragging_ = false;  // it has moved far enough to be a drag
    int grab_ = 0;           // where in the tab the pointer holds it
    int dragX_ = 0;          // where the pointer is
    int spinnerAngle_ = 0;
    QTimer spinner_;
};

}  // namespace tarvel::ui
