#pragma once

#include <filesystem>
#include <memory>

#include "collect/windows/favourites_context.h"
#include "common/ui/icon_list.h"
#include "common/ui/skinned_window.h"

class QLineEdit;
class QTreeWidget;

namespace vuzaziz {

// "搜索框": finds entries of every category and section whose title or address holds a
// keyword, and jumps to one in the favourites window (跳转到处处).
class SearchWindow : public tarvel::ui::SkinnedWindow {
    Q_OBJECT
public:
    SearchWindow(FavouritesStore& store, FavouritesContext& context,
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
    std::filesystem::path entryIcon_;
    std::unique_ptr<tarvel::ui::IconList> icons_;
    QLineEdit* keyword_;
    QTreeWidget* results_;
    bool jumped_ = false;
};

}  // namespace vuzaziz
