/*
 * Keeps flattened copies of icons and hands them by index to the first column of one view's model.
 * The view is held weakly, so it may go before the list does.
 */
#include "common/ui/icon_list.h"

#include <QCoreApplication>
#include <QPainter>

namespace tarvel::ui {

IconList::~IconList() {
    // Once the application has gone no widget may be touched: the view keeps its icons then.
    if (QCoreApplication::instance() != nullptr && view_ && view_->model() != nullptr) {
        QAbstractItemModel* model = view_->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // An empty value takes the decoration off each row, whoever set it.
            model->setData(model->index(row, 0), QVariant(), Qt::DecorationRole);
        }
    }
}

int IconList::add(const QIcon& icon) {
    if (icon.isNull()) {
        return -1;
    }
    QPixmap picture(size_);
    // A new pixmap's contents are undefined until filled.
    picture.fill(background_);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(QPoint(0, 0), size_));
    // Painting must end before the pixmap is copied into an icon.
    painter.end();
    icons_.emplace_back(picture);
    return count() - 1;
}

QIcon IconList::icon(int index) const {
    // An index out of range, such as the -1 of add(), gives a null icon, so setRowIcon() then
    // clears the row's picture.
    return index >= 0 && index < count() ? icons_[static_cast<size_t>(index)] : QIcon();
}

void IconList::attachTo(QAbstractItemView* view) {
    view_ = view;
    if (view != nullptr) {
        view->setIconSize(size_);
    }
}

void IconList::setRowIcon(int row, int index) {
    if (view_ && view_->model() != nullptr) {
        QAbstractItemModel* model = view_->model();
        model->setData(model->index(row, 0), icon(index), Qt::DecorationRole);
    }
}

}  // namespace tarvel::ui
