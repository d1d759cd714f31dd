/*
 * Drives the favourites window through its commands and checks both what it shows and what the
 * store holds afterwards. The fixture connects a library to a store file in a temporary directory;
 * tests fill the store first, open the window, then issue commands. Commands that ask or warn open
 * modal windows, which the fixture's answerer closes from its timer while the command is still
 * waiting, recording their texts. A test therefore queues its answers before the command and
 * compares the recorded messages after it.
 */
#include "collect/windows/favourites_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolTip>
#include <QTreeWidget>

#include "collect/favourites_library.h"
#include "collect/windows/address_editor.h"
#include "collect/windows/category_tabs.h"
#include "collect/windows/search_window.h"
#include "collect/windows/section_bar.h"
#include "common/text/ini_file.h"
#include "common/ui/balloon_tip.h"
#include "common/ui/transfer_window.h"
#include "tests/collect/windows/dialog_answerer.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

using tarvel::ui::TransferWindow;
using Messages = std::vector<std::pair<QString, QString>>;

// Members are destroyed in reverse order of declaration: the answerer first, then the library, and
// the directory last, so the store's files are still in place while the library goes. Keep dir
// above library, whose initializer also reads dir.path().
class FavouritesWindowTest : public testing::Test {
protected:
    // The folders come first, since neither copy_file nor SQLite makes a missing directory. The
    // icon is the one entries are expected to show.
    void SetUp() override {
        std::filesystem::create_directories(dir / "cnn");
        std::filesystem::create_directories(dir / "Files" / "img");
        std::filesystem::copy_file(ICON_FILE, dir / "Files" / "img" / "url.ico");
        library.connect((dir / "cnn" / "Collection.db").string(), "key");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // store that did not open. TearDown still runs.
        ASSERT_TRUE(library.storeReady());
    }
    // Closes the windows while the library and its store are still alive. A tool tip belongs to
    // the whole application and not to one window, so it is taken down too and cannot linger into
    // the next test.
    void TearDown() override {
        library.closeWindows();
        QToolTip::hideText();
    }

    // The pointer is dereferenced unchecked, so openCollectWindow() has to come first.
    FavouritesWindow& open() {
        library.openCollectWindow();
        return *library.window();
    }
    // Closing first makes this a new opening and not a return to the window already open. The hint
    // test calls it with no window open yet, so closeWindows() has to accept that.
    FavouritesWindow& reopen() {
        library.closeWindows();
        return open();
    }
    FavouritesStore& store() { return library.store(); }
    // Reads the store and not the tabs. The two can differ: with no category stored this is empty
    // while the window still shows the tab 常用类.
    std::vector<std::string> categories() {
        std::vector<std::string> out;
        store().listCategories(out);
        return out;
    }
    std::vector<std::string> sections(const char* category) {
        std::vector<std::string> out;
        store().listSections(category, out);
        return out;
    }
    static QStringList rows(const FavouritesWindow& window) {
        QStringList out;
        for (int i = 0; i < window.entries()->topLevelItemCount(); ++i) {
            out << window.entries()->topLevelItem(i)->text(0);
        }
        return out;
    }
    // The hint shown within a second of the opening, empty when none.
    static QString hintShown() {
        // Up to 50 rounds of 20 ms. Events are processed by hand because no event loop runs here,
        // and the hint may come from a timer. When no hint comes, the whole second is spent.
        for (int waited = 0; waited < 1000; waited += 20) {
            QCoreApplication::processEvents();
            if (!tarvel::ui::shownBalloonTip().isEmpty()) {
                return tarvel::ui::shownBalloonTip();
            }
            QThread::msleep(20);
        }
        return {};
    }
    // The number of openings as the text kept in the ini file, so it compares with "1" and not 1.
    std::string openings() {
        return tarvel::readProfileString(dir / "cnn" / "scj.ini", "运行", "次数");
    }

    tarvel::test::TempDir dir;
    FavouritesLibrary library{dir.path()};
    DialogAnswerer answers;
};

// With nothing stored the window still offers one tab, 常用类, with no sections and no entries.
TEST_F(FavouritesWindowTest, FirstOpeningOfAnEmptyStore) {
    FavouritesWindow& window = open();
    EXPECT_EQ(window.windowTitle(), "收藏夹");
    EXPECT_EQ(window.categories()->names(), QStringList{"常用类"});
    EXPECT_EQ(window.sections()->count(), 0);
    EXPECT_EQ(window.entries()->topLevelItemCount(), 0);
    EXPECT_EQ(window.listMenu(), window.sectionMenu());  // nothing to act on but sections
    EXPECT_EQ(window.entries()->headerItem()->text(0), "yyyyyyyyyyyyyy");
    const QRect screen = window.screen()->geometry();
    // The window's right edge stays 30 pixels from the screen's: on a screen 1920 wide, a window
    // 300 wide starts at x = 1590.
    EXPECT_EQ(window.pos(), QPoint(screen.width() - window.width() - 30, 40));
    EXPECT_EQ(openings(), "1");
    EXPECT_EQ(hintShown(), "在不同的地址单击右键即可操作哦");
}

TEST_F(FavouritesWindowTest, HintShowsOnTheFirstThreeOpeningsOnly) {
    for (int opening = 1; opening <= 4; ++opening) {
        // Without this, a hint left from the previous opening could be taken for one shown by this
        // opening.
        QToolTip::hideText();
        reopen();
        EXPECT_EQ(!hintShown().isEmpty(), opening <= 3) << opening;
    }
    // Four openings but a count of 3: it stops once the hint is no longer due.
    EXPECT_EQ(openings(), "3");
}

TEST_F(FavouritesWindowTest, TabsFollowTheStoredCategories) {
    store().addSection("常用类", "旧栏目");
    store().addCategory("工作");
    store().addCategory("生活");
    store().addSection("工作", "文档");
    store().addEntry("工作", "文档", "周报", "http://weekly/", "");
    FavouritesWindow& window = open();
    // The tab 常用类 gives way to the stored categories. Adding a section under that name did not
    // store it as a category.
    EXPECT_EQ(window.categories()->names(), (QStringList{"工作", "生活"}));
    EXPECT_EQ(window.sections()->count(), 1);  // 常用类's sections no longer show
    EXPECT_EQ(window.currentSection(), "文档");
    EXPECT_EQ(rows(window), QStringList{"周报"});
    EXPECT_FALSE(window.entries()->topLevelItem(0)->icon(0).isNull());

    window.categories()->setCurrentIndex(1);
    EXPECT_EQ(window.sections()->count(), 0);
    EXPECT_TRUE(rows(window).isEmpty());
}

TEST_F(FavouritesWindowTest, CategoryCommands) {
    FavouritesWindow& window = open();

    // The name is refused although categories() is empty: a tab that is shown but not stored
    // counts as taken too.
    answers.prompts = {QString("常用类")};
    window.newCategory();
    EXPECT_EQ(answers.promptTexts.back(), "分类2");
    EXPECT_EQ(answers.messages, (Messages{{"分类名重复!", "信息："}}));
    EXPECT_TRUE(categories().empty());

    window.newCategory();  // the initial text accepted
    EXPECT_EQ(categories(), std::vector<std::string>{"分类2"});
    EXPECT_EQ(window.categories()->names(), (QStringList{"常用类", "分类2"}));
    EXPECT_EQ(window.currentCategory(), "分类2");

    // The answerer keeps adding to its messages, so they are cleared wherever the next check
    // compares the whole list.
    answers.messages.clear();
    window.rememberTab(1);
    window.renameCategory();  // the unchanged name counts as taken
    EXPECT_EQ(answers.messages, (Messages{{"分类名重复!", "信息："}}));
    answers.prompts = {QString("娱乐")};
    window.renameCategory();
    EXPECT_EQ(categories(), std::vector<std::string>{"娱乐"});
    EXPECT_EQ(window.categories()->tabText(1), "娱乐");

    answers.messages.clear();
    window.categories()->setCurrentIndex(0);
    window.rememberTab(0);
    window.deleteCategory();
    // Two boxes in this order: the question comes first, and the refusal follows the OK that
    // answers it.
    EXPECT_EQ(answers.messages,
              (Messages{{"你确认要删除常用类此栏目吗，删除后此分类后所有分栏的快捷方式也将被删除",
                         "信息："},
                        {"当前分类不可删除!", "信息："}}));
    EXPECT_EQ(window.categories()->count(), 2);

    window.categories()->setCurrentIndex(1);
    window.rememberTab(1);
    // One Cancel is queued for two deletions. The first uses it up and changes nothing; the second
    // finds the queue empty, gets OK and deletes.
    answers.buttons = {QMessageBox::Cancel};
    window.deleteCategory();
    EXPECT_EQ(window.categories()->count(), 2);
    window.deleteCategory();
    EXPECT_TRUE(categories().empty());
    // With the last stored category gone the window is back to its single unstored tab.
    EXPECT_EQ(window.categories()->names(), QStringList{"常用类"});
}

TEST_F(FavouritesWindowTest, SectionCommands) {
    store().addSection("常用类", "栏目1");
    store().addSection("常用类", "新闻");
    FavouritesWindow& window = open();

    answers.prompts = {std::nullopt};
    window.newSection();  // cancelled
    EXPECT_EQ(sections("常用类").size(), 2u);
    window.newSection();
    // The offered number is the count of sections plus one: 栏目1 and 新闻 make two, so 栏目3, although
    // 栏目2 is free.
    EXPECT_EQ(answers.promptTexts.back(), "栏目3");
    EXPECT_EQ(sections("常用类"), (std::vector<std::string>{"栏目1", "新闻", "栏目3"}));
    EXPECT_EQ(window.sections()->count(), 3);

    answers.prompts = {QString("新闻")};
    window.newSection();
    EXPECT_EQ(answers.messages, (Messages{{"栏目名重复!", "信息："}}));

    // Index 1 is 新闻, the header the renames below act on. It stays the target after the refused
    // name, so the second attempt needs no new call.
    window.rememberHeader(1);
    answers.prompts = {QString("栏目1")};
    window.renameSection();
    EXPECT_EQ(answers.messages.back().first, "栏目名重复!");
    answers.prompts = {QString("要闻")};
    window.renameSection();
    // A rename keeps the section's place in the order.
    EXPECT_EQ(sections("常用类"), (std::vector<std::string>{"栏目1", "要闻", "栏目3"}));

    answers.messages.clear();
    // Remembered once for both deletions: the cancelled one leaves the target as it was, and the
    // second removes 栏目1.
    window.rememberHeader(0);
    answers.buttons = {QMessageBox::Cancel};
    window.deleteSection();
    EXPECT_EQ(
        answers.messages,
        (Messages{{"你确认要删除栏目1此栏目吗，删除后此栏目所有的快捷方式也将被删除", "信息："}}));
    EXPECT_EQ(sections("常用类").size(), 3u);
    window.deleteSection();
    EXPECT_EQ(sections("常用类"), (std::vector<std::string>{"要闻", "栏目3"}));
    EXPECT_EQ(window.sections()->name(0), "要闻");
}

// Entries are found by title within their section, so with two rows named 同名 the commands reach
// the one stored first, whichever row is selected.
TEST_F(FavouritesWindowTest, EntryCommandsActOnTheFirstOfEqualTitles) {
    store().addSection("常用类", "新闻");
    store().addEntry("常用类", "新闻", "同名", "http://first/", "一");
    store().addEntry("常用类", "新闻", "同名", "http://second/", "二");
    std::vector<std::string> opened;
    library.setCallbacks([&](const std::string& a) { opened.push_back(a); }, {});
    FavouritesWindow& window = open();
    EXPECT_EQ(window.listMenu(), window.entryMenu());

    // No row is selected yet, so both commands answer with a message and touch neither the store
    // nor the clipboard.
    window.deleteEntry();
    window.copyAddress();
    EXPECT_EQ(answers.messages,
              (Messages{{"请选择要操作的网址", "提示"}, {"请选择要操作的网址", "提示"}}));

    // The second row is selected on purpose: the address opened, copied and edited below is still
    // the first entry's.
    window.entries()->setCurrentItem(window.entries()->topLevelItem(1));
    window.openEntry();
    EXPECT_EQ(opened, std::vector<std::string>{"http://first/"});
    window.copyAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://first/");

    window.changeEntry();
    ASSERT_NE(library.editor(), nullptr);
    EXPECT_EQ(library.editor()->windowTitle(), "修改网址");
    EXPECT_EQ(library.editor()->addressBox()->text(), "http://first/");
    EXPECT_EQ(library.originalEntry().note, "一");

    answers.messages.clear();
    window.deleteEntry();
    EXPECT_EQ(answers.messages, (Messages{{"您确认要删除  同名    快捷方式吗", "信息："}}));
    EXPECT_FALSE(store().addressExists("http://first/"));
    EXPECT_TRUE(store().addressExists("http://second/"));
    // One row of that title remains, and the two checks above show that it is the second entry.
    EXPECT_EQ(rows(window), QStringList{"同名"});
}

// Text from the web or the user shows as it stands: a page title with markup in the deletion
// question, "&" in a section header.
TEST_F(FavouritesWindowTest, TitlesAndNamesShowAsTheyStand) {
    const QString title = "<b>官方</b><img src='http://x.test/a.png'>";
    store().addSection("常用类", "新&旧");
    store().addEntry("常用类", "新&旧", title.toStdString(), "http://a.test/", "");
    FavouritesWindow& window = open();
    EXPECT_EQ(window.sections()->name(0), "新&旧");
    // Lookup takes the name as stored, whatever the header needs in its text to display it.
    EXPECT_EQ(window.sections()->indexOf("新&旧"), 0);
    // Qt reads a single & in a label as marking the next character for a shortcut, and does not
    // draw it. An empty mnemonic shows that the header's text has it escaped.
    EXPECT_TRUE(QKeySequence::mnemonic(window.sections()->header(0)->text()).isEmpty());

    window.entries()->setCurrentItem(window.entries()->topLevelItem(0));
    answers.buttons = {QMessageBox::Cancel};
    window.deleteEntry();
    EXPECT_EQ(answers.messages,
              (Messages{{"您确认要删除  " + title + "    快捷方式吗", "信息："}}));
    // With Qt's automatic format the box could take the title for rich text, hide the tags and try
    // to load the image.
    EXPECT_EQ(answers.messageFormats, std::vector<Qt::TextFormat>{Qt::PlainText});
}

TEST_F(FavouritesWindowTest, AddingGoesThroughTheProgramToTheEditor) {
    store().addSection("常用类", "新闻");
    FavouritesWindow& window = open();
    window.addAddress();  // no callbacks registered: nothing happens
    EXPECT_EQ(library.editor(), nullptr);

    // Plays the program's part: the window asks for an address through the callback, and the
    // program answers by calling addUrl(), which opens the editor.
    library.setCallbacks({}, [&] { library.addUrl("新浪", "http://sina.com.cn/"); });
    window.addAddress();
    ASSERT_NE(library.editor(), nullptr);
    EXPECT_EQ(library.editor()->windowTitle(), "添加网址");
    // Over the favourites window at the screen's right edge, and whole on the screen.
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(library.editor()->geometry()));
    // Tests horizontal overlap alone: the point takes its x from the window's centre and its y
    // from the editor's own, so the second coordinate cannot fail.
    EXPECT_TRUE(library.editor()->geometry().contains(window.geometry().center().x(),
                                                      library.editor()->geometry().center().y()));
    // Confirming stores the entry in the current section and refreshes the open window's list,
    // with no reopening.
    library.editor()->confirm();
    EXPECT_TRUE(store().addressExists("http://sina.com.cn/"));
    EXPECT_EQ(rows(window), QStringList{"新浪"});

    window.addAddress();  // the same page again
    library.editor()->confirm();
    EXPECT_EQ(answers.messages, (Messages{{"该网址已经存在", "信息："}}));
}

TEST_F(FavouritesWindowTest, SearchJumpsToTheHitAndTakesTheIconsWhileOpen) {
    store().addCategory("工作");
    store().addCategory("生活");
    store().addSection("生活", "购物");
    store().addSection("生活", "旅行");
    store().addEntry("生活", "旅行", "机票", "http://flights.example/", "");
    store().addSection("工作", "文档");
    store().addEntry("工作", "文档", "周报", "http://weekly/", "");
    FavouritesWindow& window = open();
    ASSERT_EQ(rows(window), QStringList{"周报"});

    // Searching without a jump: the favourites list loses its icons, then its rows.
    bool iconsGone = false;
    // search() does not return until the search window is closed, so what happens inside it is
    // scheduled beforehand and runs from its event loop. The flag carries the finding out, since
    // the rows are gone by the time the call returns.
    QTimer::singleShot(50, [&] {
        iconsGone = window.entries()->topLevelItem(0)->icon(0).isNull();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* search = qobject_cast<SearchWindow*>(w)) {
                search->close();
            }
        }
    });
    window.search();
    EXPECT_TRUE(iconsGone);
    EXPECT_TRUE(rows(window).isEmpty());

    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The search window closed above may still be among the top-level widgets, so the
            // visible one is picked.
            if (auto* search = qobject_cast<SearchWindow*>(w); search && search->isVisible()) {
                search->keywordBox()->setText("flights");
                search->search();
                search->results()->setCurrentItem(search->results()->topLevelItem(0));
                // Nothing closes the search window here: the jump itself has to end it, or the
                // call below would not return.
                search->jumpToCurrent();
            }
        }
    });
    window.search();
    // The hit lies in the other category and in its second section, so the jump has to change the
    // tab, the section and the selected row.
    EXPECT_EQ(window.currentCategory(), "生活");
    EXPECT_EQ(window.currentSection(), "旅行");
    ASSERT_NE(window.entries()->currentItem(), nullptr);
    EXPECT_EQ(window.entries()->currentItem()->text(0), "机票");
    EXPECT_EQ(rows(window), QStringList{"机票"});  // shown once
    EXPECT_FALSE(window.entries()->currentItem()->icon(0).isNull());
}

TEST_F(FavouritesWindowTest, ListFillsThePaneUnderTheCurrentHeader) {
    for (const char* name : {"甲", "乙", "丙"}) {
        store().addSection("常用类", name);
    }
    store().addEntry("常用类", "乙", "条目", "http://entry/", "");
    FavouritesWindow& window = open();
    window.resize(300, 640);
    SectionBar* bar = window.sections();
    // For 300 by 640 the bar is 260 wide and 539 high.
    EXPECT_EQ(bar->geometry(), QRect(31, 63, 300 - 40, 640 - 101));
    // Headers are 22 high and there are three, so the list gets 539 - 66 = 473, starting at 22
    // under the first header.
    EXPECT_EQ(window.entries()->geometry(), QRect(0, 22, bar->width() - 2, bar->height() - 66));

    bar->header(1)->click();
    EXPECT_EQ(window.currentSection(), "乙");
    EXPECT_EQ(rows(window), QStringList{"条目"});
    // Two headers now stand above the list, so it starts at 44. Its height is unchanged, and 44 +
    // 473 = 517 is where the third header begins.
    EXPECT_EQ(window.entries()->geometry(), QRect(0, 44, bar->width() - 3, bar->height() - 66));
    EXPECT_EQ(bar->header(2)->y(), bar->height() - 22);  // the headers below sit at the bottom
}

// 导入收藏夹… and 导出收藏夹…: an import runs beside the window and its categories show when it
// ends; an export writes them all, replacing the file.
TEST_F(FavouritesWindowTest, ImportAndExportThroughTheWindow) {
    FavouritesWindow& window = open();
    QStringList offered;
    for (const QAction* action : window.transferMenu()->actions()) {
        offered << action->text();
    }
    EXPECT_EQ(offered, (QStringList{"导入收藏夹…", "导出收藏夹…"}));
    EXPECT_TRUE(
        window.categoryMenu()->actions().contains(window.transferMenu()->actions().front()));

    const QString file = QString::fromStdString((dir / "bookmarks.html").string());
    {
        // The inner scope closes the file, and so flushes it, before the import reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The outer folder becomes a category and the folder inside it a section, which gives the
        // counts in the summary below.
        out.write(
            "<DL><DT><H3>书签栏</H3><DL><DT><H3>新闻</H3><DL>"
            "<DT><A HREF=\"http://news/\">新闻中心</A>"
            "<DT><A HREF=\"http://sport/\">体育</A></DL></DL></DL>");
    }
    // Waits up to about 20 seconds for a transfer to end, processing events so the windows keep
    // working meanwhile. It returns ended() afresh, so running out of time fails the caller's
    // assertion.
    const auto finished = [](TransferWindow* transfer) {
        for (int waited = 0; waited < 20000 && !transfer->ended(); waited += 10) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
        QThread::msleep(150);  // the window shows the end at its next look
        QCoreApplication::processEvents();
        return transfer->ended();
    };
    TransferWindow* imported = window.importFrom(file);
    ASSERT_TRUE(finished(imported));
    EXPECT_EQ(imported->summary(), "已导入 2 个网址，新建 1 个分类、1 个栏目。");
    EXPECT_EQ(window.categories()->names(), (QStringList{"常用类", "书签栏"}));
    window.categories()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(window), (QStringList{"新闻中心", "体育"}));
    imported->close();

    // The file must go first: otherwise the checks below could be met by the hand-written one,
    // which holds the same names.
    QFile(file).remove();
    TransferWindow* exported = window.exportTo(file);
    ASSERT_TRUE(finished(exported));
    EXPECT_TRUE(exported->summary().startsWith("已导出 2 个网址"))
        << exported->summary().toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(html.contains("<DT><H3>书签栏</H3>"));
    EXPECT_TRUE(html.contains("<DT><A HREF=\"http://sport/\">体育</A>"));
    exported->close();

    // A file that is not there still gives a transfer window that reaches its end; the failure is
    // told in its summary.
    TransferWindow* missing = window.importFrom(file + ".none");
    ASSERT_TRUE(finished(missing));
    EXPECT_TRUE(missing->summary().startsWith("无法读取文件")) << missing->summary().toStdString();
}

}  // namespace
}  // namespace vuzaziz
