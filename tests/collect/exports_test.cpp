// Vuzaziz.so as the program uses it: loaded with dlopen, called through its C exports.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTreeWidget>
#include <cstdint>
#include <fstream>
#include <set>

#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "collect/store/store_key.h"
#include "common/text/gbk.h"
#include "tests/collect/windows/dialog_answerer.h"
#include "tests/support/library_windows.h"
#include "tests/support/locking_process.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

const std::string kFileIcon = tarvel::utf8ToGbk("取文件信息");
const std::string kImageIndex = tarvel::utf8ToGbk("图片索引");
const std::string kSetListIcons = tarvel::utf8ToGbk("置超级列表框图标");

std::vector<std::string> opened;
int addRequests = 0;
void openAddress(const char* address) {
    opened.push_back(tarvel::gb18030ToUtf8(address));
}
void addAddress() {
    ++addRequests;
}

// The library in a folder of its own with its entry icon, loaded once for the process.
class ExportsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new tarvel::test::TempDir;
        std::filesystem::create_directories(*folder / "Files" / "img");
        std::filesystem::copy_file(ICON_FILE, *folder / "Files" / "img" / "url.ico");
        std::filesystem::copy_file(VUZAZIZ_LIBRARY, *folder / "Vuzaziz.so");
        // Kept loaded: the program never unloads it either.
        library = ::dlopen((*folder / "Vuzaziz.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void SetUp() override { ASSERT_NE(library, nullptr) << ::dlerror(); }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename F>
    static F bind(const std::string& name) {
        return reinterpret_cast<F>(::dlsym(library, name.c_str()));
    }
    static void connectdb(const std::string& path) {
        bind<void (*)(const char*)>("connectdb")(path.c_str());
    }
    static int ifCollect(const char* address) {
        return bind<int (*)(const char*)>("ifCollect")(address);
    }
    // A favourites file made with the library's own key.
    std::string storeWith(const char* address) {
        const std::string path = (dir / "Collection.db").string();
        tarvel::SqliteDatabase db;
        EXPECT_TRUE(connectStore(db, path, storeKey(), {}));
        FavouritesStore store(db, {});
        store.addSection("常用类", "新闻");
        store.addEntry("常用类", "新闻", "新浪", address, "");
        db.close();
        return path;
    }

    static inline tarvel::test::TempDir* folder = nullptr;
    static inline void* library = nullptr;
    tarvel::test::TempDir dir;
    DialogAnswerer answers;
};

TEST_F(ExportsTest, OnlyTheEightFunctionsAreExported) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", VUZAZIZ_LIBRARY});
    ASSERT_TRUE(nm.waitForFinished());
    std::set<std::string> names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields[1] == "T") {
            names.insert(fields[2].toStdString());
        }
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"addurl", "connectdb", "ifCollect", "lpUrl", "opCollectWindow",
                                     kFileIcon, kImageIndex, kSetListIcons}));
}

TEST_F(ExportsTest, IfCollectAnswersOnlyForAConnectedStoreAndAnExactAddress) {
    EXPECT_EQ(ifCollect("http://sina.com.cn/"), 0);  // before connectdb
    const std::string path = storeWith("http://sina.com.cn/");

    qputenv("VUZAZIZ_KEY", "another");
    connectdb(path);
    // The file opens beside the caller; the failure is told from the event loop after the first
    // use, not from inside that use.
    EXPECT_EQ(ifCollect("http://sina.com.cn/"), 0);
    EXPECT_TRUE(answers.messages.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].first, "收藏夹数据连接失败26");
    EXPECT_EQ(answers.messages[0].second, "信息：");
    qunsetenv("VUZAZIZ_KEY");

    connectdb(path);
    EXPECT_EQ(answers.messages.size(), 1u);
    struct Case {
        const char* address;
        int expected;
    };
    for (const Case& c : {Case{"http://sina.com.cn/", 1}, Case{"http://SINA.com.cn/", 0},
                          Case{"http://sina.com.cn", 0}, Case{"", 0}, Case{nullptr, 0}}) {
        EXPECT_EQ(ifCollect(c.address), c.expected) << (c.address ? c.address : "null");
    }
}

// A store another program holds is refused with the same message and left as it is; once it has
// been let go, opening the favourites takes it up (a damaged one waits for the next connectdb).
TEST_F(ExportsTest, AStoreHeldByAnotherProgramIsTakenUpWhenTheFavouritesOpen) {
    const std::string path = storeWith("http://sina.com.cn/");
    tarvel::test::LockingProcess locking(path, storeKey());
    ASSERT_TRUE(locking.taken());
    connectdb(path);
    EXPECT_EQ(ifCollect("http://sina.com.cn/"), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].first, "收藏夹数据连接失败5");

    locking.end();
    bind<void (*)()>("opCollectWindow")();
    EXPECT_NE(tarvel::test::shownWindow("vuzaziz::FavouritesWindow"), nullptr);
    EXPECT_EQ(ifCollect("http://sina.com.cn/"), 1);
    EXPECT_EQ(answers.messages.size(), 1u);
}

// An address GBK cannot hold (typed into the editor) comes back whole, in GB18030.
TEST_F(ExportsTest, CallbacksCarryTheWindowsRequestsToTheProgram) {
    connectdb(storeWith("http://sina.com.cn/한국"));
    auto lpUrl = bind<void (*)(void (*)(const char*), void (*)())>("lpUrl");
    bind<void (*)()>("opCollectWindow")();
    QWidget* window = tarvel::test::shownWindow("vuzaziz::FavouritesWindow");
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));

    tarvel::test::triggerMenuItem(window, "打开");  // before lpUrl: nothing
    tarvel::test::triggerMenuItem(window, "添加网址");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(addRequests, 0);

    lpUrl(&openAddress, &addAddress);
    tarvel::test::triggerMenuItem(window, "打开");
    tarvel::test::triggerMenuItem(window, "添加网址");
    EXPECT_EQ(opened, std::vector<std::string>{"http://sina.com.cn/한국"});
    EXPECT_EQ(addRequests, 1);

    lpUrl(nullptr, nullptr);
    tarvel::test::triggerMenuItem(window, "打开");
    EXPECT_EQ(opened.size(), 1u);

    // A second opening brings the same window forward.
    bind<void (*)()>("opCollectWindow")();
    EXPECT_EQ(tarvel::test::shownWindow("vuzaziz::FavouritesWindow"), window);
}

TEST_F(ExportsTest, AddurlOpensTheEditorWithTheGbkTexts) {
    auto addurl = bind<void (*)(const char*, const char*)>("addurl");
    addurl(tarvel::utf8ToGbk("新浪首页").c_str(), "http://sina.com.cn/");
    QWidget* editor = tarvel::test::shownWindow("vuzaziz::AddressEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "添加网址");
    const auto boxes = editor->findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), "新浪首页");
    EXPECT_EQ(boxes[1]->text(), "http://sina.com.cn/");

    addurl(nullptr, nullptr);  // null counts as empty; the open editor is refilled
    EXPECT_EQ(tarvel::test::shownWindow("vuzaziz::AddressEditor"), editor);
    EXPECT_EQ(boxes[0]->text(), "");
}

TEST_F(ExportsTest, IconExportsWorkOnTheOneSharedList) {
    auto fileIcon = bind<std::intptr_t (*)(const char*)>(kFileIcon);
    auto imageIndex = bind<int (*)(std::intptr_t)>(kImageIndex);
    auto setListIcons = bind<int (*)(std::intptr_t, int, int, int)>(kSetListIcons);
    const std::string icon = (*folder / "Files" / "img" / "url.ico").string();

    EXPECT_EQ(fileIcon(icon.c_str()), 0);  // no icon list yet
    EXPECT_EQ(imageIndex(1), 0);

    QTreeWidget view;
    EXPECT_EQ(setListIcons(reinterpret_cast<std::intptr_t>(&view), 16, 16, 0), 1);
    EXPECT_EQ(view.iconSize(), QSize(32, 32));  // whatever the caller asked for
    const std::intptr_t handle = fileIcon(icon.c_str());
    EXPECT_NE(handle, 0);
    EXPECT_EQ(imageIndex(handle), 0);
    EXPECT_EQ(imageIndex(handle), 1);  // every call adds an image
    EXPECT_EQ(imageIndex(handle + 1000), -1);
    EXPECT_EQ(fileIcon(icon.c_str()), handle);  // one handle per file, however often asked
    EXPECT_EQ(fileIcon((dir / "missing.ico").c_str()), 0);
    EXPECT_EQ(fileIcon(nullptr), 0);

    // A handle that is no list view of the program still gets a new, empty list.
    EXPECT_EQ(setListIcons(12345, 32, 32, 0xFFFFFF), 1);
    EXPECT_EQ(imageIndex(handle), 0);
}

// A host may end its application before it unloads the library, or the other way round: the
// favourites window showing an entry with its icon, the editor open, either order ends cleanly.
TEST_F(ExportsTest, TheLibraryTearsDownInEitherOrderWithItsHostsApplication) {
    const std::string database = storeWith("http://sina.test/");
    for (const char* order : {"application-first", "library-first"}) {
        QProcess host;
        host.start(VUZAZIZ_HOST, {QString::fromStdString((*folder / "Vuzaziz.so").string()),
                                  QString::fromStdString(database), order});
        ASSERT_TRUE(host.waitForFinished(60000)) << order;
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit)
            << order << host.readAllStandardError().toStdString();
        EXPECT_EQ(host.exitCode(), 0) << order;
        EXPECT_EQ(host.readAllStandardOutput(), "ended\n") << order;
    }
}

}  // namespace
}  // namespace vuzaziz
