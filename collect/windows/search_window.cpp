/*
 * Looks up entries by keyword and hands a chosen one to the favourites context. The button and the
 * return key both lead to search(), which refills the tree from the store; the tree's context menu
 * leads to jumpToCurrent(), which closes the window and passes the names on. The rows carry the
 * names only as text, so the code that writes them and the code that reads them rely on the same
 * columns.
 */
#include "collect/windows/search_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "common/ui/theme.h"

namespace vuzaziz {
namespace {

constexpr int kCaption = tarvel::ui::kCaptionHeight;
// The order must match the header labels set in the constructor, since both count columns from 0.
enum Column { Title = 0, Section = 1, Category = 2, Address = 3 };

}  // namespace

SearchWindow::SearchWindow(FavouritesStore& store, FavouritesContext& context,
                           SharedIconList& icons, std::filesystem::path entryIcon)
    : tarvel::ui::SkinnedWindow(nullptr, tarvel::ui::SkinnedWindow::Close),
      store_(store),
      context_(context),
      icons_(icons),
      entryIcon_(std::move(entryIcon)) {
    setCaptionHeight(kCaption);
    setCaptionText("搜索框");
    setFont(tarvel::ui::uiFont(9));
    setFixedSize(417, 481 + kCaption);
    auto* label = new QLabel("关键字", this);  // 标签1
    label->setGeometry(16, kCaption + 14, 48, 32);
    keyword_ = new QLineEdit(this);  // 编辑框1
    keyword_->setGeometry(72, kCaption + 14, 208, 32);
    auto* button = new QPushButton("搜索", this);  // 按钮搜索
    button->setGeometry(304, kCaption + 14, 56, 32);
    results_ = new QTreeWidget(this);  // 超级列表框1
    results_->setGeometry(16, kCaption + 62, 368, 370);
    results_->setRootIsDecorated(false);
    results_->setHeaderLabels({"名称", "栏目", "分类", "路径"});
    results_->setContextMenuPolicy(Qt::CustomContextMenu);
    icons_.giveTo(results_);

    connect(button, &QPushButton::clicked, this, &SearchWindow::search);
    connect(keyword_, &QLineEdit::returnPressed, this, &SearchWindow::search);
    connect(results_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu acts on the current row, which need not be the one under the pointer; with no
        // current row there is no menu.
        if (results_->currentItem() == nullptr) {
            return;
        }
        QMenu menu(this);  // 搜索
        menu.addAction("跳转到处处", this, &SearchWindow::jumpToCurrent);
        menu.exec(results_->viewport()->mapToGlobal(pos));
    });
}

void SearchWindow::search() {
    const std::string keyword = keyword_->text().toStdString();
    // Leaves before clear(), so an empty keyword keeps the earlier hits on show.
    if (keyword.empty()) {
        return;
    }
    results_->clear();
    std::vector<SearchHit> hits;
    store_.searchEntries(keyword, hits);
    for (const SearchHit& hit : hits) {
        auto* row = new QTreeWidgetItem(results_);
        row->setText(Title, QString::fromStdString(hit.entry.title));
        row->setText(Section, QString::fromStdString(hit.section));
        row->setText(Category, QString::fromStdString(hit.category));
        row->setText(Address, QString::fromStdString(hit.entry.address));
        icons_.setRowIconFromFile(results_->indexOfTopLevelItem(row), entryIcon_);
    }
}

void SearchWindow::jumpToCurrent() {
    const QTreeWidgetItem* hit = results_->currentItem();
    if (hit == nullptr) {
        return;
    }
    // Copied out as strings first, so the jump after close() does not depend on the row.
    const std::string category = hit->text(Category).toStdString();
    const std::string section = hit->text(Section).toStdString();
    const std::string title = hit->text(Title).toStdString();
    // Set before close(), so whatever runs during the close already sees jumped() as true.
    jumped_ = true;
    close();
    context_.jumpTo(category, section, title);
}

}  // namespace vuzaziz
