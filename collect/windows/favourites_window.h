#pragma once

#include <string>

#include "collect/store/favourites_store.h"
#include "common/ui/skinned_window.h"

class QMenu;
class QTimer;
class QPushButton;
class QTreeWidget;

namespace tarvel::ui {
class TransferWindow;
}

namespace vuzaziz {

class CategoryTabs;
class FavouritesHost;
class SectionBar;

// 收藏夹: categories as tabs, the sections of the current category as headers, the entries of
// the current section as a list. Every change goes straight to the store. Not modal.
class FavouritesWindow : public tarvel::ui::SkinnedWindow {
    Q_OBJECT
public:
    explicit FavouritesWindow(FavouritesHost& library);

    // Places the window near the top-right corner, loads it and shows the first-run hint.
    void open();

    std::string currentCategory() const;
    std::string currentSection() const;
    void refreshFavouritesWindow();
    void showSectionEntries(const QString& section);
    // Shows the entry titled title of that category's section as the list's current row.
    void jumpTo(const std::string& category, const std::string& section, const std::string& title);
    // After a search without a jump: the list takes the icon list back and starts empty.
    void takeBackIcons();

    // 分类 (on the tab last right-clicked).
    void newCategory();
    void deleteCategory();
    void renameCategory();
    // 栏目 (on the header last right-clicked).
    void newSection();
    void deleteSection();
    void renameSection();
    void search();
    // 导入收藏夹… / 导出收藏夹…: asks for the file, then importFrom / exportTo.
    void importFavourites();
    void exportFavourites();
    // Reads a bookmark file (Chrome, Firefox, Edge) into the favourites, on a thread of its
    // own; the window that shows its progress (modal to this one) says how it went.
    tarvel::ui::TransferWindow* importFrom(const QString& path);
    // Writes every category, section and entry to a bookmark file, replacing it whole.
    tarvel::ui::TransferWindow* exportTo(const QString& path);
    // 网址操作 (on the selected entry).
    void openEntry();
    void deleteEntry();
    void changeEntry();
    void addAddress();
    void copyAddress();

    void rememberTab(int index) { rememberedTab_ = index; }
    void rememberHeader(int index) { rememberedHeader_ = index; }
    // The menu a right click in the list shows.
    QMenu* listMenu() const;

    CategoryTabs* categories() const { return tabs_; }
    SectionBar* sections() const { return sectionBar_; }
    QTreeWidget* entries() const { return list_; }
    QPushButton* refreshButton() const { return refresh_; }
    QMenu* categoryMenu() const { return categoryMenu_; }
    QMenu* sectionMenu() const { return sectionMenu_; }
    QMenu* entryMenu() const { return entryMenu_; }
    QMenu* transferMenu() const { return transferMenu_; }

private:
    void layOut();
    void placeList(int widthLess);
    void chooseSection(int index);
    void loadCategories();
    // The category tabs again from the store (after an import), the current one kept.
    void reloadCategories();
    void showFirstRunHint();
    // The entry named by the current tab, header and row (empty when none matches).
    FavouriteEntry selectedEntry();
    bool rowSelected() const;
    QString rememberedTabName() const;

    FavouritesHost& library_;
    FavouritesStore& store_;
    CategoryTabs* tabs_;
    SectionBar* sectionBar_;
    QTreeWidget* list_;
    QPushButton* refresh_;
    QMenu* categoryMenu_;
    QMenu* sectionMenu_;
    QMenu* entryMenu_;
    QMenu* transferMenu_;
    // The first-run hint's delay: a timer of the window's own, so nothing of this library
    // waits in the program's event loop once the window has gone.
    QTimer* hintTimer_;
    int rememberedTab_ = -1;
    int rememberedHeader_ = -1;
};

}  // namespace vuzaziz
