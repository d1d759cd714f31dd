#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace tarvel::ui {

// The row of tabs of the skinned window. Positions count from 1; 0 means none.
// Each tab has a caption, an icon and a display state: 0 plain, 1 loading (a turning arc),
// 2 loaded (its icon). A close button sits on every tab and a new-tab button after the last.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    enum State { Plain = 0, Loading = 1, Loaded = 2 };

    explicit TabStrip(QWidget* parent = nullptr);

    // Appends a tab, which becomes the current one.
    void addTab(const QString& caption);
    // Removes a tab. The current tab stays when the removed one lay after it; otherwise the
    // current position moves one towards the start, but never below 1.
    void removeTab(int index);
    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    void setCaption(int index, const QString& caption);
    QString caption(int index) const;
    void setState(int index, int state);
    int state(int index) const;
    // Replaces the icon; an icon equal to the present one changes nothing.
    void setIcon(int index, const QIcon& icon);
    QIcon icon(int index) const;

    // Where things are drawn, for the program's own use and for tests.
    QRect tabRect(int index) const;
    QRect closeButtonRect(int index) const;
    QRect newTabButtonRect() const;

signals:
    void tabSelected(int index);   // the user picked a tab
    void closeClicked(int index);  // the user clicked a tab's close button
    void newTabClicked();
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Tab {
        QString caption;
        QIcon icon;
        qint64 iconKey = 0;
        int state = Plain;
    };
    bool valid(int index) const { return index >= 1 && index <= count(); }
    int tabWidth() const;
    int tabAt(const QPoint& pos) const;
    void updateSpinner();

    std::vector<Tab> tabs_;
    int current_ = 0;
    int hovered_ = 0;
    int hoveredClose_ = 0;
    bool hoveredNew_ = false;
    int pressedClose_ = 0;
    int spinnerAngle_ = 0;
    QTimer spinner_;
};

}  // namespace tarvel::ui
