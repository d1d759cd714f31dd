/*
 * Drives the address editor through its widgets as a user would: open it for adding or changing,
 * fill the boxes, confirm. What it stored is read back from a real encrypted store, while a fake
 * window supplies the current category and section and counts refreshes. A refused confirm leaves
 * the editor open and tells why, by balloon tip for an empty field and by message box for an
 * address already stored. A successful one closes it.
 */
#include "collect/windows/address_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "collect/store/connection.h"
#include "common/ui/balloon_tip.h"
#include "tests/collect/windows/fake_favourites_window.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

class AddressEditorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connectStore(db, (dir / "Collection.db").string(), "key", {}));
        store.addEntry("工作", "文档", "已有", "http://taken/", "");
    }
    void TearDown() override {
        // The editor works on the store, so it goes before the database is closed. The QPointer is
        // null if the editor already deleted itself, and deleting null does nothing.
        delete editor.data();
        db.close();
    }
    bool closed() {
        // No event loop runs in these tests, so an object given to deleteLater would stay alive.
        // Sending the deferred deletions by hand lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull() || !editor->isVisible();
    }
    std::vector<std::string> titles(const char* category, const char* section) {
        std::vector<std::string> out;
        store.listEntryTitles(category, section, out);
        return out;
    }

    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    FavouritesStore store{db, {}};
    FakeFavouritesWindow window;
    // Declared last because it is built from the store and the window, which must exist first.
    QPointer<AddressEditor> editor = new AddressEditor(store, window);
};

TEST_F(AddressEditorTest, EmptyFieldsAreToldOneAtATime) {
    editor->openForAdding("", "");
    editor->confirm();
    // Both fields are empty, but only the title is complained of; the address gets its turn once
    // the title is filled.
    EXPECT_EQ(tarvel::ui::shownBalloonTip(), "标题不能为空");
    editor->titleBox()->setText("标题");
    editor->confirm();
    EXPECT_EQ(tarvel::ui::shownBalloonTip(), "地址不能为空");
    EXPECT_FALSE(closed());
    EXPECT_EQ(window.refreshes, 0);
}

TEST_F(AddressEditorTest, AddingStoresUnderTheCurrentSectionAndCloses) {
    editor->openForAdding("新浪", "http://sina.com.cn/");
    EXPECT_EQ(editor->windowTitle(), "添加网址");
    editor->noteBox()->setPlainText("备注");
    editor->confirm();
    EXPECT_EQ(titles("常用类", "新闻"), std::vector<std::string>{"新浪"});
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_TRUE(closed());
}

// A new profile's category has no section yet: the first favourite goes to "未分类", which is
// made, and the window refreshed shows it.
TEST_F(AddressEditorTest, TheFirstFavouriteOfACategoryWithoutSectionsShows) {
    // An empty current section is what makes the editor fall back to "未分类".
    window.section.clear();
    editor->openForAdding("新浪", "http://sina.com.cn/");
    editor->confirm();
    EXPECT_EQ(titles("常用类", "未分类"), std::vector<std::string>{"新浪"});
    std::vector<std::string> sections;
    EXPECT_TRUE(store.listSections("常用类", sections));
    EXPECT_EQ(sections, std::vector<std::string>{"未分类"});
    EXPECT_TRUE(closed());
}

TEST_F(AddressEditorTest, AnAddressStoredAnywhereIsNotAddedAgain) {
    BoxAnswerer answers;
    editor->openForAdding("另一个", "http://taken/");
    editor->confirm();
    EXPECT_EQ(answers.seen, std::vector<QString>{"该网址已经存在"});
    EXPECT_TRUE(titles("常用类", "新闻").empty());
    EXPECT_FALSE(closed());
    EXPECT_EQ(editor->titleBox()->text(), "另一个");  // the user's input stays
}

TEST_F(AddressEditorTest, ChangingKeepsItsOwnAddressButNotAnothers) {
    store.addEntry("常用类", "新闻", "旧", "http://mine/", "n");
    window.original = {"旧", "http://mine/", "n"};
    editor->openForChanging(window.original);
    EXPECT_EQ(editor->windowTitle(), "修改网址");
    EXPECT_EQ(editor->noteBox()->toPlainText(), "n");
    {
        // The block ends the answerer's life before the second confirm, which is expected to raise
        // no box.
        BoxAnswerer answers;
        editor->addressBox()->setText("http://taken/");
        editor->confirm();
        EXPECT_EQ(answers.seen, std::vector<QString>{"该网址已经存在"});
    }
    editor->addressBox()->setText("http://mine/");
    editor->titleBox()->setText("新");
    editor->confirm();  // its own address: no check
    // One title, not two: the entry was changed in place instead of being added beside the old
    // one.
    EXPECT_EQ(titles("常用类", "新闻"), std::vector<std::string>{"新"});
    EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace vuzaziz
