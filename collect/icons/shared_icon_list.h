#pragma once

#include <QIcon>
#include <filesystem>
#include <memory>

#include "common/ui/icon_list.h"

class QAbstractItemView;

namespace vuzaziz {

// The one icon list of the library that its list views show their rows' icons from. Giving it
// to a list view makes a new one and destroys the old, so the view that had it loses its icons.
class SharedIconList {
public:
    // 置超级列表框图标: a new 32 x 32 list on white, given to view.
    void giveTo(QAbstractItemView* view);
    bool exists() const { return list_ != nullptr; }

    // 取文件信息: the icon of a file, null while no list exists or the file has none.
    QIcon fileIcon(const std::filesystem::path& file) const;
    // 图片索引: adds a copy of the icon; its index, -1 when refused, 0 while no list exists.
    int addIcon(const QIcon& icon);
    // Shows an icon of the list on a row of the view that has the list.
    void setRowIcon(int row, int index);

    // A row icon for a view's row made from a file, as the library's windows make them.
    void setRowIconFromFile(int row, const std::filesystem::path& file);

private:
    std::unique_ptr<tarvel::ui::IconList> list_;
};

}  // namespace vuzaziz
