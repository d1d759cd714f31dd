/*
 * Runs the favourites window: category tabs on the left, a section bar beside them, and the open
 * section's entry titles in a list. Control runs downwards: a tab change rebuilds the section bar,
 * and the bar's currentChanged fills the list. Names are the only keys, so the texts on tabs,
 * headers and rows are what the store is asked with. Menu actions work on the tab or header last
 * right-clicked, or on the list's current row. Import and export hand a job with its own database
 * connection to a TransferWindow, and the tabs are reloaded after an import.
 */
#include "collect/windows/favourites_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "collect/icons/shared_icon_list.h"
#include "collect/store/connection.h"
#include "collect/transfer/favourites_export.h"
#include "collect/transfer/favourites_import.h"
#include "collect/windows/category_tabs.h"
#include "collect/windows/favourites_host.h"
#include "collect/windows/section_bar.h"
#include "common/text/ini_file.h"
#include "common/text/leading_number.h"
#include "common/ui/balloon_tip.h"
#include "common/ui/event_pause.h"
#include "common/ui/plain_message_box.h"
#include "common/ui/text_prompt.h"
#include "common/ui/theme.h"
#include "common/ui/transfer_window.h"

namespace vuzaziz {
namespace {

using tarvel::ui::TransferWindow;

constexpr int kBand = 56;  // the picture band at the top, which also moves the window
constexpr int kTop = 63;   // where the tabs and the section bar begin
constexpr int kHintOpenings = 3;
constexpr int kHintDelayMs = 400;

// toStdString gives UTF-8, and every name read from the store comes back through
// QString::fromStdString, so names survive the round trip unchanged.
std::string text(const QString& s) {
    return s.toStdString();
}

void exclaim(const QString& message) {
    tarvel::ui::showPlainMessageBox(message, "信息：", QMessageBox::Ok, QMessageBox::Warning);
}

void tell(const QString& message, const QString& caption = "信息：") {
    tarvel::ui::showPlainMessageBox(message, caption, QMessageBox::Ok);
}

// Any result other than the OK button counts as no.
bool confirmed(const QString& question) {
    return tarvel::ui::showPlainMessageBox(
               question, "信息：", QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// A name from the prompt; empty when the prompt was cancelled or the name is taken, which
// is said with an exclamation.
template <typename Names>
QString askFreeName(const QString& prompt, const QString& initialText, const Names& names,
                    const QString& taken, QWidget* owner) {
    const QString name = tarvel::ui::TextPrompt::ask(prompt, initialText, owner);
    if (!name.isEmpty() && names.indexOf(name) >= 0) {
        exclaim(taken);
        return {};
    }
    return name;
}

// A connection of a worker's own, closed when the work ends.
struct OwnConnection {
    tarvel::SqliteDatabase db;
    ~OwnConnection() { db.close(); }
};

}  // namespace

// Builds the widgets and menus and wires them up, but reads nothing from the store; open() does
// that.
FavouritesWindow::FavouritesWindow(FavouritesHost& library)
    : tarvel::ui::SkinnedWindow(
          nullptr, tarvel::ui::SkinnedWindow::Minimise | tarvel::ui::SkinnedWindow::Close),
      library_(library),
      store_(library.store()) {
    // Closing deletes the object, so it must live on the heap, and code that lets events run must
    // check that the window still exists afterwards, as jumpTo does.
    setAttribute(Qt::WA_DeleteOnClose);
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    connect(hintTimer_, &QTimer::timeout, this, [this] {
        const QPoint at(sectionBar_->x() + sectionBar_->width() / 2, sectionBar_->y());
        tarvel::ui::showBalloonTip(mapToGlobal(at), "在不同的地址单击右键即可操作哦", this);
    });
    setCaptionHeight(kBand);
    setCaptionText("收藏夹");
    setFont(tarvel::ui::uiFont(9));
    resize(265, 591);
    setMinimumSize(200, 240);
    const QImage band(QString::fromStdString((library.folder() / "s.png").string()));
    // band is captured by value because the routine runs long after the constructor has returned;
    // the picture is loaded once and not on each paint.
    setPaintRoutine([this, band](QPainter& p, int width, int height) {
        p.fillRect(0, 0, width, height, Qt::white);
        // A missing or unreadable s.png gives a null image, and the band is then filled with the
        // theme colour.
        if (band.isNull()) {
            p.fillRect(0, 0, width, kBand, tarvel::ui::themeColour());
        } else {
            p.drawImage(QRect(0, 0, width, kBand), band);
        }
        p.setPen(Qt::white);
        p.setFont(tarvel::ui::uiFont(11));
        p.drawText(QRect(12, 0, width - 90, 30), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
        p.setPen(QColor(191, 191, 191));
        // QPainter draws a one-pixel outline one pixel wider and taller than the rectangle given,
        // so the 1 is taken off to keep the right and bottom edges inside the window.
        p.drawRect(0, 0, width - 1, height - 1);
    });

    tabs_ = new CategoryTabs(this);  // 高级选择夹1
    // Tab 0 exists from the start: loadCategories renames it to the first category, and it keeps
    // this name when the store has none. It is added before currentChanged is connected, so making
    // it current starts no refresh.
    tabs_->addTab("常用类");
    sectionBar_ = new SectionBar(this);    // 卷帘式菜单1
    // As a child of the section bar, the list has its position measured from the bar's corner,
    // which placeList relies on.
    list_ = new QTreeWidget(sectionBar_);  // 超级列表框1, inside the section bar
    list_->setColumnCount(1);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    refresh_ = new QPushButton("刷新", this);  // 按钮1
    refresh_->setGeometry(176, 30, 64, 24);
    // Bookmark files of other browsers, in and out.
    transferMenu_ = new QMenu(this);
    transferMenu_->addAction("导入收藏夹…", this, &FavouritesWindow::importFavourites);
    transferMenu_->addAction("导出收藏夹…", this, &FavouritesWindow::exportFavourites);
    auto* transfer = new QPushButton("导入导出", this);
    transfer->setGeometry(104, 30, 68, 24);
    transfer->setMenu(transferMenu_);

    categoryMenu_ = new QMenu(this);  // 分类
    categoryMenu_->addAction("新建分类", this, &FavouritesWindow::newCategory);
    categoryMenu_->addAction("删除分类", this, &FavouritesWindow::deleteCategory);
    categoryMenu_->addAction("修改分类", this, &FavouritesWindow::renameCategory);
    categoryMenu_->addSeparator();
    // Both menus share the same QAction objects, which belong to transferMenu_; a change to one
    // shows in the other.
    categoryMenu_->addActions(transferMenu_->actions());
    sectionMenu_ = new QMenu(this);  // 栏目
    sectionMenu_->addAction("新建栏目", this, &FavouritesWindow::newSection);
    sectionMenu_->addAction("删除分栏", this, &FavouritesWindow::deleteSection);
    sectionMenu_->addAction("修改分栏标题", this, &FavouritesWindow::renameSection);
    sectionMenu_->addAction("搜索", this, &FavouritesWindow::search);
    entryMenu_ = new QMenu(this);  // 网址操作
    entryMenu_->addAction("打开", this, &FavouritesWindow::openEntry);
    entryMenu_->addAction("删除", this, &FavouritesWindow::deleteEntry);
    entryMenu_->addAction("修改/查看", this, &FavouritesWindow::changeEntry);
    for (const char* idle : {"复制", "剪切", "粘贴"}) {
        entryMenu_->addAction(idle);
    }
    entryMenu_->addAction("添加网址", this, &FavouritesWindow::addAddress);
    entryMenu_->addAction("复制网址", this, &FavouritesWindow::copyAddress);
    entryMenu_->addAction("浏览路");

    // popup returns at once and the chosen action runs later without an index, so the clicked tab
    // is remembered first. It need not be the current tab. Section headers work the same way
    // below.
    connect(tabs_, &CategoryTabs::tabRightClicked, this, [this](int index) {
        rememberTab(index);
        categoryMenu_->popup(QCursor::pos());
    });
    connect(sectionBar_, &SectionBar::headerRightClicked, this, [this](int index) {
        rememberHeader(index);
        sectionMenu_->popup(QCursor::pos());
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this] { listMenu()->popup(QCursor::pos()); });
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refreshFavouritesWindow(); });
    connect(sectionBar_, &SectionBar::currentChanged, this, &FavouritesWindow::chooseSection);
    connect(list_, &QTreeWidget::itemActivated, this, [this] { openEntry(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refreshFavouritesWindow(); });
    setResizeRoutine([this](int) { layOut(); });
    // The resize above came before the resize routine was set, so the first layout is done by
    // hand.
    layOut();
}

void FavouritesWindow::open() {
    // this-> is needed because the local variable hides the method of the same name. On a screen
    // 1920 wide starting at 0, a window 265 wide goes to x = 1920 - 265 - 30 = 1625.
    const QRect screen =
        (this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    move(screen.x() + screen.width() - width() - 30, screen.y() + 40);
    // Comes before the refresh, because filling the list sets row icons through the shared icon
    // list.
    library_.icons().giveTo(list_);
    loadCategories();
    refreshFavouritesWindow();
    list_->setHeaderLabels({"yyyyyyyyyyyyyy"});
    show();
    raise();
    activateWindow();
    showFirstRunHint();
}

// Expects tabs_ to hold just its first tab: that one is renamed and the rest are appended, so a
// second call without the clearing in reloadCategories would double the tabs. It does not refresh;
// the caller does, once the tabs are complete.
void FavouritesWindow::loadCategories() {
    std::vector<std::string> names;
    store_.listCategories(names);
    const QSignalBlocker quiet(tabs_);
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        if (i == 0) {
            tabs_->setTabText(0, name);
        } else {
            tabs_->addTab(name);
        }
    }
}

void FavouritesWindow::reloadCategories() {
    // Taken before the tabs go, since the name is the only way to find the same category again;
    // its index may have changed.
    const QString current = tabs_->tabText(tabs_->currentIndex());
    {
        // Blocked because removing tabs can change the current one, and each change would query
        // the store for a half-emptied tab row. The block ends with this scope, so the later
        // setCurrentIndex signals normally.
        const QSignalBlocker quiet(tabs_);
        while (tabs_->count() > 1) {
            tabs_->removeTab(tabs_->count() - 1);
        }
        tabs_->setTabText(0, "常用类");
    }
    loadCategories();
    const int again = tabs_->indexOf(current);
    // A category that is gone falls back to the first tab. When the index stays the same no
    // currentChanged is sent, so the refresh below is needed to show new sections and entries.
    tabs_->setCurrentIndex(again >= 0 ? again : 0);
    refreshFavouritesWindow();
}

void FavouritesWindow::showFirstRunHint() {
    const auto counter = library_.folder() / "cnn" / "scj.ini";
    const int openings =
        tarvel::readLeadingNumber(tarvel::readProfileString(counter, "运行", "次数"));
    // Stored counts 0, 1 and 2 still give the tip and are written back as 1, 2 and 3; from 3 on
    // nothing is shown or written.
    if (openings >= kHintOpenings) {
        return;
    }
    tarvel::writeProfileString(counter, "运行", "次数", std::to_string(openings + 1));
    // A tip goes away when a window becomes active, so it shows once this one has become so.
    hintTimer_->start(kHintDelayMs);
}

// The tab's text is the store key, so a tab must always show the exact category name, without
// shortening or decoration.
std::string FavouritesWindow::currentCategory() const {
    return text(tabs_->tabText(tabs_->currentIndex()));
}

std::string FavouritesWindow::currentSection() const {
    return text(sectionBar_->currentName());
}

// At the starting size of 265 by 591 the tabs cover x 8 to 31 and are 491 high; the bar starts at
// 31, is 265 - 20 - 20 = 225 wide and 490 high, and the column gets 165.
void FavouritesWindow::layOut() {
    tabs_->setGeometry(8, kTop, 23, height() - 100);
    const int tabControlWidth = width() - 20;
    sectionBar_->setGeometry(31, kTop, tabControlWidth - 20, height() - 100 - 1);
    placeList(2);
    list_->setColumnWidth(0, std::max(0, sectionBar_->width() - 60));
}

// Fills the pane between the current header and the headers below it.
void FavouritesWindow::placeList(int widthLess) {
    // With four headers and the second one current, the list starts below two headers and is the
    // bar's height less four, which leaves room for the other two beneath it.
    const int top = (sectionBar_->currentIndex() + 1) * SectionBar::kHeaderHeight;
    list_->setGeometry(0, top, sectionBar_->width() - widthLess,
                       sectionBar_->height() - sectionBar_->count() * SectionBar::kHeaderHeight);
}

void FavouritesWindow::chooseSection(int index) {
    placeList(3);
    showSectionEntries(sectionBar_->name(index));
}

// Rebuilds the bar for the current tab and returns to the first section, whichever was open
// before. It puts no entries in the list itself; they arrive through the bar's currentChanged and
// chooseSection.
void FavouritesWindow::refreshFavouritesWindow() {
    sectionBar_->clear();
    list_->clear();
    std::vector<std::string> names;
    store_.listSections(currentCategory(), names);
    for (const std::string& name : names) {
        sectionBar_->addSection(QString::fromStdString(name));
    }
    // Must follow the adding of sections, because the list's height depends on the number of
    // headers.
    placeList(2);
    sectionBar_->setCurrentIndex(0);
}

void FavouritesWindow::showSectionEntries(const QString& section) {
    list_->clear();
    std::vector<std::string> titles;
    store_.listEntryTitles(currentCategory(), text(section), titles);
    const auto icon = library_.folder() / "Files" / "img" / "url.ico";
    for (const std::string& title : titles) {
        // The row must be in the list before its icon is set, as indexOfTopLevelItem gives -1 for
        // an item outside the tree. The list owns the row and deletes it on clear().
        auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(title)});
        library_.icons().setRowIconFromFile(list_->indexOfTopLevelItem(row), icon);
    }
}

// Goes from tab to header to row and lets events run between the steps. A category or section that
// is not found leaves the current one in place, and an unknown title selects nothing.
void FavouritesWindow::jumpTo(const std::string& category, const std::string& section,
                              const std::string& title) {
    library_.icons().giveTo(list_);
    if (const int tab = tabs_->indexOf(QString::fromStdString(category)); tab >= 0) {
        tabs_->setCurrentIndex(tab);
    }
    // Pending events may close this window meanwhile (it goes when closed).
    const QPointer<FavouritesWindow> self(this);
    // Two rounds, as handling the first events may post more. On false the window has been
    // destroyed, and the caller must return without touching any member.
    const auto settle = [&self] {
        tarvel::ui::letPendingEventsRun();
        tarvel::ui::letPendingEventsRun();
        return !self.isNull();
    };
    if (!settle()) {
        return;
    }
    if (const int header = sectionBar_->indexOf(QString::fromStdString(section)); header >= 0) {
        sectionBar_->setCurrentIndex(header);
    }
    if (!settle()) {
        return;
    }
    // Filled directly, so that the rows are there even if the header was already current and no
    // change was signalled.
    showSectionEntries(sectionBar_->currentName());
    const auto found = list_->findItems(QString::fromStdString(title), Qt::MatchExactly);
    if (!found.isEmpty()) {
        list_->setCurrentItem(found.first());
        list_->scrollToItem(found.first());
        list_->setFocus();
    }
}

// The rows go as well, so the list stays empty until a section is shown again.
void FavouritesWindow::takeBackIcons() {
    library_.icons().giveTo(list_);
    list_->clear();
}

QMenu* FavouritesWindow::listMenu() const {
    // A category without sections has no header to right-click, so the list offers the section
    // menu instead; otherwise a first section could not be created from here.
    return sectionBar_->count() > 0 ? entryMenu_ : sectionMenu_;
}

QString FavouritesWindow::rememberedTabName() const {
    return tabs_->tabText(rememberedTab_);
}

void FavouritesWindow::newCategory() {
    // The suggestion is the tab count plus one: three tabs give "分类4". It may already be taken,
    // and askFreeName then refuses it like any other name.
    const QString name = askFreeName("输入分类名称：", "分类" + QString::number(tabs_->count() + 1),
                                     *tabs_, "分类名重复!", this);
    if (name.isEmpty()) {
        return;
    }
    if (!store_.addCategory(text(name))) {
        tell("添加分类失败");
        return;
    }
    // The new tab becomes current, and the currentChanged this sends shows its sections; no
    // refresh call is needed.
    tabs_->setCurrentIndex(tabs_->addTab(name));
}

void FavouritesWindow::deleteCategory() {
    const QString name = rememberedTabName();
    if (!confirmed("你确认要删除" + name +
                   "此栏目吗，删除后此分类后所有分栏的快捷方式也将被删除")) {
        return;
    }
    if (tabs_->currentIndex() == 0) {
        exclaim("当前分类不可删除!");
        return;
    }
    if (!store_.deleteCategory(text(name))) {
        tell("删除分类失败");
        return;
    }
    // Comes after the store has succeeded, so a failed delete leaves the tab standing for a
    // category that still exists.
    tabs_->removeTab(rememberedTab_);
    tarvel::ui::letPendingEventsRun();
    QThread::msleep(1);
}

void FavouritesWindow::renameCategory() {
    const QString name = rememberedTabName();
    const QString answer = askFreeName("输入修改的分类名：", name, *tabs_, "分类名重复!", this);
    if (answer.isEmpty()) {
        return;
    }
    if (!store_.renameCategory(text(name), text(answer))) {
        tell("修改失败");
        return;
    }
    // Must come before the refresh, which asks the store by the tab's text and would otherwise
    // look for the old name.
    tabs_->setTabText(rememberedTab_, answer);
    refreshFavouritesWindow();
}

void FavouritesWindow::newSection() {
    const QString name =
        askFreeName("输入栏目名称：", "栏目" + QString::number(sectionBar_->count() + 1),
                    *sectionBar_, "栏目名重复!", this);
    if (name.isEmpty()) {
        return;
    }
    store_.addSection(currentCategory(), text(name));
    refreshFavouritesWindow();
}

void FavouritesWindow::deleteSection() {
    const QString name = sectionBar_->name(rememberedHeader_);
    if (!confirmed("你确认要删除" + name + "此栏目吗，删除后此栏目所有的快捷方式也将被删除")) {
        return;
    }
    // The section goes from the current category, as the bar shows only that category's headers.
    store_.deleteSection(currentCategory(), text(name));
    refreshFavouritesWindow();
}

void FavouritesWindow::renameSection() {
    const QString name = sectionBar_->name(rememberedHeader_);
    const QString answer =
        askFreeName("输入修改的栏目名：", name, *sectionBar_, "栏目名重复!", this);
    if (answer.isEmpty()) {
        return;
    }
    // The bar is not changed by hand; the refresh reads the new name from the store and opens the
    // first section again.
    store_.renameSection(currentCategory(), text(name), text(answer));
    refreshFavouritesWindow();
}

void FavouritesWindow::search() {
    library_.openSearch();
}

void FavouritesWindow::importFavourites() {
    const QString path = QFileDialog::getOpenFileName(this, "导入收藏夹", QDir::homePath(),
                                                      "书签文件 (*.html *.htm);;所有文件 (*)");
    if (!path.isEmpty()) {
        importFrom(path);
    }
}

void FavouritesWindow::exportFavourites() {
    const QString path = QFileDialog::getSaveFileName(
        this, "导出收藏夹", QDir::home().filePath("bookmarks.html"), "书签文件 (*.html *.htm)");
    if (!path.isEmpty()) {
        exportTo(path);
    }
}

TransferWindow* FavouritesWindow::importFrom(const QString& path) {
    const std::string database = library_.databasePath();
    const std::string key = library_.databaseKey();
    // The job captures copies of strings and not this, so it depends on neither the window nor its
    // store while it runs. Whatever it returns, error or summary, is the text of the outcome.
    auto work = [path, database, key](const TransferWindow::Progress& progress) -> std::string {
        QFile file(path);
        constexpr qint64 kMostBytes = 512LL * 1024 * 1024;
        if (!file.open(QIODevice::ReadOnly)) {
            return "无法读取文件：" + path.toStdString();
        }
        // Tested before readAll, which takes the whole file into memory. A file of exactly 512 MB
        // is still accepted.
        if (file.size() > kMostBytes) {
            return "文件过大（超过 512 MB），不是书签文件。";
        }
        const QByteArray bytes = file.readAll();
        const BookmarkFile read = readBookmarkHtml(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        // A file whose links all lack an address also has no items, but it is a bookmark file; it
        // goes on, so that the summary can count those links.
        if (read.items.empty() && read.withoutAddress == 0) {
            return "文件中没有找到收藏，它不是 Chrome、Firefox 或 Edge 导出的书签 HTML 文件。";
        }
        OwnConnection own;
        if (!connectStore(own.db, database, key, nullptr)) {
            return "收藏夹数据无法打开，没有导入。";
        }
        // The window's own connection may hold a lock on the same database; SQLite then retries
        // for up to five seconds before it reports busy.
        own.db.setBusyTimeout(5000);
        FavouritesStore store(own.db, nullptr);
        return importSummary(importBookmarks(store, own.db, read, progress));
    };
    auto* window = new TransferWindow("导入收藏夹", "正在导入 " + QFileInfo(path).fileName() + " …",
                                      std::move(work), this);
    // The import wrote through another connection, so the tabs and sections here are out of date
    // until reloaded. With this as the context object, Qt drops the connection if the favourites
    // window is destroyed first.
    connect(window, &TransferWindow::workEnded, this, [this] { reloadCategories(); });
    window->show();
    return window;
}

TransferWindow* FavouritesWindow::exportTo(const QString& path) {
    const std::string database = library_.databasePath();
    const std::string key = library_.databaseKey();
    // Progress is ignored because exportBookmarks builds the whole text in one call.
    auto work = [path, database, key](const TransferWindow::Progress&) -> std::string {
        OwnConnection own;
        if (!connectStore(own.db, database, key, nullptr)) {
            return "收藏夹数据无法打开，没有导出。";
        }
        FavouritesStore store(own.db, nullptr);
        std::size_t count = 0;
        const std::string html = exportBookmarks(store, &count);
        // Written beside the file and put in its place at the end: never half a file.
        QSaveFile file(path);
        // A short write counts as a failure too. The tests stop at the first one that fails, so
        // commit is not reached after a bad write and a file already at that path stays as it was.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(html.data(), static_cast<qint64>(html.size())) !=
                static_cast<qint64>(html.size()) ||
            !file.commit()) {
            return "无法写入文件：" + path.toStdString();
        }
        return "已导出 " + std::to_string(count) + " 个网址到 " + path.toStdString() + "。";
    };
    auto* window = new TransferWindow(
        "导出收藏夹", "正在导出到 " + QFileInfo(path).fileName() + " …", std::move(work), this);
    window->show();
    return window;
}

// A tree can have a current item that is not selected, so both are tested; the current item alone
// does not show what the user has marked.
bool FavouritesWindow::rowSelected() const {
    return list_->currentItem() != nullptr && list_->currentItem()->isSelected();
}

// The list holds only titles, so the full entry is fetched again by category, section and title.
// With no current row the title is empty.
FavouriteEntry FavouritesWindow::selectedEntry() {
    FavouriteEntry entry;
    const QString title = list_->currentItem() != nullptr ? list_->currentItem()->text(0) : "";
    if (!store_.getEntry(currentCategory(), currentSection(), text(title), entry)) {
        // Clears anything a failed lookup may have left, so that callers get either a stored entry
        // or a blank one.
        entry = {};
    }
    return entry;
}

void FavouritesWindow::openEntry() {
    library_.openAddress(selectedEntry().address);
}

void FavouritesWindow::deleteEntry() {
    if (!rowSelected()) {
        tell("请选择要操作的网址", "提示");
        return;
    }
    if (!confirmed("您确认要删除  " + list_->currentItem()->text(0) + "    快捷方式吗")) {
        return;
    }
    // The store deletes by address and not by title, so the row's title is first turned into its
    // entry. This happens before the refresh, which clears the row it depends on.
    store_.deleteEntry(currentCategory(), currentSection(), selectedEntry().address);
    refreshFavouritesWindow();
}

void FavouritesWindow::changeEntry() {
    library_.changeEntry(selectedEntry());
}

void FavouritesWindow::addAddress() {
    library_.addAddress();
}

void FavouritesWindow::copyAddress() {
    if (!rowSelected()) {
        tell("请选择要操作的网址", "提示");
        return;
    }
    // The address is not kept in the row, so it is read from the store at the moment of copying.
    QGuiApplication::clipboard()->setText(QString::fromStdString(selectedEntry().address));
}

}  // namespace vuzaziz
