#pragma once

#include <filesystem>

#include "collect/icons/shared_icon_list.h"
#include "collect/windows/favourites_context.h"
#include "common/ui/skinned_window.h"

class QLineEdit;
class QTreeWidget;

namespace vuzaziz {

// "搜索框": finds entries of every category and section whose title or address holds a
// keyword, and jumps to one in the favourites window (跳转到处处).
class SearchWindow : public tarvel::ui::SkinnedWindow {
    Q_OBJECT
public:
    // The result list takes the shared icon list from whichever view had it.
    SearchWindow(FavouritesStore& store, FavouritesContext& context, SharedIconList& icons,
                 std::filesystem::path entryIcon);

    // 搜索: nothing for an empty keyword.
    void search();
    // 跳转到处处 on the current hit.
    void jumpToCurrent();
    bool jumped() const { return jumped_; }

    QLineEdit* keywordBox() const { return keyword_; }
    QTreeWidget* results() const { return results_; }

private:
    FavouritesStore& store_;
    FavouritesContext& context_;
    SharedIconList& icons_;
    std::filesystem::path entryIcon_;
    QLineEdit* keyword_;
    QTreeWidget* results_;
    bool jumped_ = false;
};

}  // namespace vuzaziz
