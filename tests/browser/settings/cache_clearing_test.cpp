/*
 * Checks moving files to the trash, the folder path test, the cache-clearing dialogue and the
 * settings window, with files kept in temporary folders. The dialogue tests start a timer before
 * the call, because the call waits inside a message box; the timer then finds the box, notes its
 * texts and presses a button. A fake engine keeps the completion callback, so a test can look at
 * the state between the request and its end. The fixture redirects the home folder and the opening
 * of file addresses, so neither the user's trash nor a file manager is touched.
 */
#include "browser/settings/cache_clearing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <fstream>

#include "browser/settings/home_page.h"
#include "browser/settings/settings_window.h"
#include "common/ui/skinned_message_box.h"
#include "tests/support/fake_engine.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// A path that is not there is not deleted: shellDelete says so instead of reporting success.
TEST(ShellDelete, ReportsWhatItDidNotDelete) {
    test::TempDir dir;
    // The desktop trash lies under XDG_DATA_HOME, so this keeps the test's files out of the user's
    // own trash.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
    std::ofstream(dir / "file.txt") << "x";
    std::filesystem::create_directories(dir / "folder" / "inner");
    EXPECT_TRUE(shellDelete((dir / "file.txt").string(), 1));
    EXPECT_TRUE(shellDelete((dir / "folder").string(), 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "file.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "folder"));
    // Two kinds of missing path: the first has an existing parent folder, the second lacks the
    // parent too.
    EXPECT_FALSE(shellDelete((dir / "missing.txt").string(), 1));
    EXPECT_FALSE(shellDelete((dir / "missing" / "deeper").string(), 1));
    // Later tests in this process look for the trash under HOME, which counts only while this
    // variable is unset.
    qunsetenv("XDG_DATA_HOME");
}

TEST(IsSafeFolderPath, AbsoluteAndNotTheRoot) {
    // Each case is path, rejectRoot, expected answer. "//" counts as the root just as "/" does,
    // and the root passes only when rejectRoot is false; relative and empty paths fail, while
    // doubled slashes inside a longer absolute path do no harm.
    const std::tuple<std::string, bool, bool> cases[] = {
        {"/", true, false},
        {"//", true, false},
        {"/", false, true},
        {"/opt/app/Userdata/", true, true},
        {"relative/Userdata", true, false},
        {"", true, false},
        {"//server//share/", true, true},
    };
    for (const auto& [path, rejectRoot, safe] : cases) {
        EXPECT_EQ(isSafeFolderPath(path, rejectRoot), safe) << path << " " << rejectRoot;
    }
}

// Answers the skinned message box (by button index, or -1 to close it) and plain boxes (OK).
class Answerer {
public:
    // Must exist before the call that opens a box: that call returns only once the box is
    // answered, so the timer has to fire from within the box's own event loop.
    explicit Answerer(int button) {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // A box already answered can still be among the top-level widgets; without this
                // check it would be recorded and clicked again on a later tick.
                if (!w->isVisible()) {
                    continue;
                }
                if (auto* box = qobject_cast<ui::SkinnedMessageBox*>(w)) {
                    // Title and text are noted before the click, which ends the box. In the boxes
                    // met here button 0 is 否 and button 1 is 是.
                    skinned.push_back(box->windowTitle());
                    texts.push_back(box->findChild<QLabel*>()->text());
                    const auto buttons = box->findChildren<QPushButton*>();
                    if (button < 0) {
                        box->close();
                    } else {
                        buttons.at(button)->click();
                    }
                } else if (auto* plain = qobject_cast<QMessageBox*>(w)) {
                    // Title and text are joined by a bar, so one comparison such as "信息：|清理完毕"
                    // covers both.
                    plainBoxes.push_back(plain->windowTitle() + "|" + plain->text());
                    plain->button(QMessageBox::Ok)->click();
                }
            }
        });
        timer_.start(20);
    }
    std::vector<QString> skinned;
    std::vector<QString> texts;
    std::vector<QString> plainBoxes;

private:
    QTimer timer_;
};

// QDesktopServices calls its handler by slot name, so this has to be a QObject with a slot, and
// the moc output is included at the end for it.
class Opened : public QObject {
    Q_OBJECT
public:
    std::vector<QString> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url.toString()); }
};

// An engine that holds the end of its cache clearing until finish() says it.
class CacheEngine : public test::FakeEngine {
public:
    // Keeps the callback uncalled, which leaves the clearing unfinished for as long as the test
    // wants.
    void clearHttpCache(std::function<void()> done) override {
        ++cacheClearings;
        pending = std::move(done);
    }
    // Empties pending before calling, so each held callback runs once. Needs a clearing in
    // progress: calling an empty std::function throws.
    void finish() { std::exchange(pending, nullptr)(); }

    int cacheClearings = 0;
    std::function<void()> pending;
};

class ClearCacheTest : public testing::Test {
protected:
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        // With HOME inside the temporary folder, the trash that the deletion test fills is there
        // too.
        qputenv("HOME", QByteArray::fromStdString((dir / "home").string()));
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "run" / "Userdata" / "Cache");
        std::ofstream(dir / "run" / "Userdata" / "Cookies") << "c";
        std::ofstream(dir / "run" / "Userdata" / "Visited Links") << "v";
        std::ofstream(dir / "run" / "Userdata" / "Cache" / "data_0") << "d";
        QDesktopServices::setUrlHandler("file", &opened, "open");
    }
    void TearDown() override {
        // The handler refers to a member of the fixture, so it is removed before that member is
        // destroyed.
        QDesktopServices::unsetUrlHandler("file");
        qputenv("HOME", oldHome_);
    }
    // The name is relative to Userdata and may go deeper, as "Cache/data_0" does.
    bool exists(const char* name) {
        return std::filesystem::exists(dir / "run" / "Userdata" / name);
    }

    test::TempDir dir;
    QByteArray oldHome_;
    Opened opened;
    CacheEngine engine;
};

TEST_F(ClearCacheTest, YesOpensTheRunDirectoryAndClearsNothing) {
    Answerer answer(1);  // 是(&Y)
    clearCache(dir / "run", &engine, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.skinned, std::vector<QString>{"提示："});
    EXPECT_EQ(answer.texts,
              std::vector<QString>{"删除缓存建议将浏览器关闭后到" +
                                   QString::fromStdString((dir / "run").string()) +
                                   "目录下面将 Userdata 整个文件夹删除即可，是否手动删除,"
                                   "点击是将会为您打开相应目录，点击否由程序自行删除"});
    EXPECT_EQ(opened.urls,
              std::vector<QString>{
                  QUrl::fromLocalFile(QString::fromStdString((dir / "run").string())).toString()});
    EXPECT_TRUE(exists("Cookies"));
    EXPECT_EQ(engine.cacheClearings, 0);
    EXPECT_TRUE(answer.plainBoxes.empty());
}

// 否 (or the box closed) has the running engine empty its cache, and leaves the files of
// Userdata alone: its cookies, its visited links. 清理完毕 comes when the engine has finished.
TEST_F(ClearCacheTest, NoOrClosingEmptiesTheEnginesCacheAndKeepsItsFiles) {
    for (int button : {0, -1}) {  // 否(&N), or the box closed without a button
        // Both passes share the fixture's engine, so its counter starts again; the Answerer is new
        // each time.
        engine.cacheClearings = 0;
        Answerer answer(button);
        clearCache(dir / "run", &engine, nullptr);
        EXPECT_EQ(engine.cacheClearings, 1);
        EXPECT_TRUE(exists("Cookies"));
        EXPECT_TRUE(exists("Visited Links"));
        EXPECT_TRUE(exists("Cache/data_0"));  // the engine's to empty, not the program's
        QCoreApplication::processEvents();
        EXPECT_TRUE(answer.plainBoxes.empty());  // not before the engine is done
        // The callback shows the closing box and waits for it, so its text is already recorded
        // when finish() returns.
        engine.finish();
        EXPECT_EQ(answer.plainBoxes, std::vector<QString>{"信息：|清理完毕"});
    }
    EXPECT_TRUE(opened.urls.empty());
}

TEST_F(ClearCacheTest, WithoutAnEngineItStillReports) {
    // With neither an engine nor a Userdata folder there is nothing to empty, and the report comes
    // before clearCache returns.
    std::filesystem::remove_all(dir / "run" / "Userdata");
    Answerer answer(0);
    clearCache(dir / "run", nullptr, nullptr);
    EXPECT_EQ(answer.plainBoxes, std::vector<QString>{"信息：|清理完毕"});
}

// The designed deletion, for a folder the engine does not hold: the files go to the trash, the
// subfolders stay.
TEST_F(ClearCacheTest, DeleteFilesInTrashesTheFilesButNotTheSubfolders) {
    // The empty pattern takes every file directly in the folder, here Cookies and Visited Links.
    deleteFilesIn((dir / "run" / "Userdata").string(), "");
    EXPECT_FALSE(exists("Cookies"));
    EXPECT_FALSE(exists("Visited Links"));
    EXPECT_TRUE(exists("Cache/data_0"));
    EXPECT_TRUE(std::filesystem::exists(dir / "home" / ".local" / "share" / "Trash" / "files"));
    deleteFilesIn((dir / "missing").string(), "*.*");  // nothing there: nothing happens
}

TEST(SettingsWindow, HomePageAndPluginList) {
    test::TempDir run;
    std::filesystem::create_directories(run / "cnn");
    std::filesystem::create_directories(run / "plugin");
    std::filesystem::copy_file(ZELQ_LIBRARY, run / "plugin" / "zelq.so");
    // The echo library fails the handshake but is still listed, with an empty name and version.
    std::filesystem::copy_file(ECHO_LIBRARY, run / "plugin" / "echo.so");
    {
        SettingsWindow window(run.path(), nullptr);
        EXPECT_EQ(window.size(), QSize(549, 286));
        EXPECT_EQ(window.homePageBox()->text(), "");  // never saved here
        QTreeWidget* list = window.pluginList();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(1), "插件名称");
        QStringList names;
        for (int i = 0; i < 2; ++i) {
            names << list->topLevelItem(i)->text(1) + "/" + list->topLevelItem(i)->text(2);
            EXPECT_EQ(list->topLevelItem(i)->text(0), "");
            EXPECT_EQ(list->topLevelItem(i)->text(3), "");
        }
        // Sorted so that the order in which the folder is read does not matter. The echo row gives
        // "" + "/" + "", which sorts before the zelq row.
        names.sort();
        EXPECT_EQ(names, QStringList({"/", "zelq影视插件/1.0.0.0"}));

        window.confirm();  // an empty box: nothing happens
        EXPECT_FALSE(std::filesystem::exists(homePageFile(run.path())));
        window.homePageBox()->setText(" http://127.0.0.1/首页 ");
        window.confirm();
    }
    EXPECT_EQ(readHomePage(run.path()), " http://127.0.0.1/首页 ");  // as typed
    // The first window is gone by now, so this text can only come from what was saved.
    SettingsWindow again(run.path(), nullptr);
    EXPECT_EQ(again.homePageBox()->text(), " http://127.0.0.1/首页 ");
}

// 关于 shows the engine's Chromium and security patch level, and says in plain words, in the
// window itself, when the engine no longer gets security fixes and what to run instead.
TEST(SettingsWindow, AboutTellsTheEnginesAgeAndTheWayToTheCurrentOne) {
    test::TempDir run;
    std::filesystem::create_directories(run / "cnn");
    // Collects the text of all labels and plain text boxes, so the checks do not depend on which
    // widget holds a phrase.
    const auto shown = [&](const EngineVersion& version) {
        SettingsWindow window(run.path(), nullptr, nullptr, {}, version);
        QString text;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            text += label->text() + "\n";
        }
        for (const QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
            text += box->toPlainText() + "\n";
        }
        return text;
    };
    // The fields are the Qt WebEngine version, its Chromium and its security patch level. Patch
    // level 108 brings the warning, and the window itself supplies 144.0.7559.96 as the version to
    // move to.
    const QString legacy = shown({"6.4.2", "102.0.5005.177", "108.0.5359.220"});
    for (const char* part :
         {"Qt WebEngine 6.4.2", "102.0.5005.177", "108.0.5359.220", "144.0.7559.96", "Chromium 102",
          "已不再获得安全更新", "scripts/run --debian13", "trixie-backports"}) {
        EXPECT_TRUE(legacy.contains(QString::fromUtf8(part))) << part << "\n"
                                                              << legacy.toStdString();
    }
    EXPECT_FALSE(legacy.contains("README"));
    EXPECT_FALSE(legacy.contains("~/Qt"));  // no engine of an installer of its own

    // Chromium 134 is older than its patch level 144, yet no warning appears: the patch level
    // decides.
    const QString current = shown({"6.10.2", "134.0.6998.208", "144.0.7559.96"});
    EXPECT_TRUE(current.contains("134.0.6998.208")) << current.toStdString();
    EXPECT_TRUE(current.contains("144.0.7559.96"));
    EXPECT_FALSE(current.contains("不再获得安全更新"));
    EXPECT_FALSE(current.contains("scripts/run"));

    // An empty patch level is reported as unreadable and not taken for an outdated one, although
    // Chromium is 102 as in the first case.
    const QString unread = shown({"6.4.2", "102.0.5005.177", ""});
    EXPECT_TRUE(unread.contains("未能读出")) << unread.toStdString();
    EXPECT_FALSE(unread.contains("不再获得安全更新"));
}

}  // namespace
}  // namespace tarvel

#include "cache_clearing_test.moc"
