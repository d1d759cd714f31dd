/*
 * Keeps a single icon list that moves from view to view; until giveTo() has run, adding or setting
 * icons does nothing.
 */
#include "collect/icons/shared_icon_list.h"

#include <QFileInfo>

namespace vuzaziz {

void SharedIconList::giveTo(QAbstractItemView* view) {
    // The old list is destroyed before its successor is built, so two never exist together.
    list_.reset();
    list_ = std::make_unique<tarvel::ui::IconList>(QSize(32, 32), Qt::white);
    list_->attachTo(view);
}

QIcon SharedIconList::fileIcon(const std::filesystem::path& file) const {
    const QString name = QString::fromStdString(file.string());
    if (!exists() || !QFileInfo(name).isFile()) {
        return QIcon();
    }
    QIcon icon(name);
    // A QIcon made from a file name is not null even if the image cannot be read; having no sizes
    // reveals that.
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

int SharedIconList::addIcon(const QIcon& icon) {
    return exists() ? list_->add(icon) : 0;
}

void SharedIconList::setRowIcon(int row, int index) {
    if (exists()) {
        list_->setRowIcon(row, index);
    }
}

void SharedIconList::setRowIconFromFile(int row, const std::filesystem::path& file) {
    const QIcon icon = fileIcon(file);
    if (!icon.isNull()) {
        setRowIcon(row, addIcon(icon));
    }
}

}  // namespace vuzaziz
