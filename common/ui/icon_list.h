#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <vector>

namespace tarvel::ui {

// A list of same-sized icons on a solid background that one item view shows its rows' icons
// from. When the list goes, the view that was given it loses those icons.
class IconList {
public:
    IconList(QSize size, QColor background) : size_(size), background_(background) {}
    ~IconList();
    IconList(const IconList&) = delete;
    IconList& operator=(const IconList&) = delete;

    // Adds a copy of the icon, drawn on the background; its index, or -1 for a null icon.
    int add(const QIcon& icon);
    QIcon icon(int index) const;
    int count() const { return static_cast<int>(icons_.size()); }
    QSize iconSize() const { return size_; }

    // The view whose rows show icons from this list.
    void attachTo(QAbstractItemView* view);
    QAbstractItemView* view() const { return view_.data(); }
    // Shows icon index (from this list) on a row of the attached view.
    void setRowIcon(int row, int index);

private:
    QSize size_;
    QColor background_;
    std::vector<QIcon> icons_;
    QPointer<QAbstractItemView> view_;
};

}  // namespace tarvel::ui
