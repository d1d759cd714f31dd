// The address box's suggestions driven as a user does: keys in the box, a click into the page,
// an input method's commit, Shift+Delete.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "browser/shell/address_suggestions.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/shell/suggestion_row.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

// Three pages whose titles "xw" names, typed in the address box three times, twice and once
// (the list's order; only pages typed there are filled in), and the window active with the focus
// in the address box.
class SuggestionsE2E : public BrowserE2E {
protected:
    void SetUp() override {
        browser.page("/news", titled("新闻中心"));
        browser.page("/tv", titled("新闻联播"));
        browser.page("/prince", titled("小王子"));
        startAt("/home");
        const struct {
            const char* path;
            const char* title;
            int visits;
        } visited[] = {{"/news", "新闻中心", 3}, {"/tv", "新闻联播", 2}, {"/prince", "小王子", 1}};
        for (const auto& page : visited) {
            for (int i = 0; i < page.visits; ++i) {
                visit(page.path, page.title);
            }
        }
        browser.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
        box()->setFocus();
    }

    void visit(const char* path, std::string title) {
        HistoryEntry entry{browser.url(path), title, {}};
        entry.initials = pinyinInitials(entry.title);
        VisitDetails typed;
        typed.typed = true;
        browser.history().recordVisit(entry, typed);
    }
    ui::EditBox* box() { return toolbar().addressBox(); }
    SuggestionPopup& popup() { return browser.window()->suggestions(); }
    QListWidget* list() { return popup().list(); }
    int chosen() { return browser.window()->addressSuggestions().chosenRow(); }
    // Types text into an emptied box and waits for its answer.
    void type(const char* text) {
        box()->clear();
        QTest::keyClicks(box(), text);
        ASSERT_TRUE(suggestionsCame());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(box(), key, modifiers);
    }
    QString address(const char* path) { return QString::fromStdString(browser.url(path)); }
};

TEST_F(SuggestionsE2E, DownAndUpMoveThroughTheRowsAndEnterOpensTheChosenOne) {
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), address("/news") + " - 新闻中心");
    const QListWidgetItem* first = list()->item(0);

    // From the typed text to the rows and around again; the box shows the chosen address.
    const struct {
        Qt::Key key;
        int row;
        QString shown;
    } steps[] = {
        {Qt::Key_Down, 0, address("/news")}, {Qt::Key_Down, 1, address("/tv")},
        {Qt::Key_Up, 0, address("/news")},   {Qt::Key_Up, -1, "xw"},
        {Qt::Key_Up, 2, address("/prince")}, {Qt::Key_Down, -1, "xw"},
        {Qt::Key_Down, 0, address("/news")}, {Qt::Key_Down, 1, address("/tv")},
    };
    for (const auto& step : steps) {
        key(step.key);
        EXPECT_EQ(chosen(), step.row);
        EXPECT_EQ(list()->currentRow(), step.row);
        EXPECT_EQ(box()->text(), step.shown);
    }
    // Moving asked nothing again: the same rows, the list still up.
    EXPECT_FALSE(browser.window()->suggestionsPending());
    EXPECT_EQ(list()->item(0), first);
    EXPECT_TRUE(popup().isVisible());

    key(Qt::Key_Return);  // Down Down Enter: the second suggestion
    EXPECT_TRUE(waitForAddress(browser.url("/tv")));
    EXPECT_FALSE(popup().isVisible());
}

TEST_F(SuggestionsE2E, EscGivesTheTypedTextBackAndEnterWithoutARowLoadsIt) {
    type("xw");
    key(Qt::Key_Down);
    EXPECT_EQ(box()->text(), address("/news"));
    key(Qt::Key_Escape);
    EXPECT_EQ(box()->text(), "xw");
    EXPECT_FALSE(popup().isVisible());
    // Esc again, with no list: the page's own address comes back.
    key(Qt::Key_Escape);
    EXPECT_EQ(box()->text(), address("/home"));

    // The typed text is what Enter loads while no row is chosen, though rows are shown (once
    // Delete took away the rest of the best row's address, filled in).
    const QString typed = address("/");
    box()->clear();
    QTest::keyClicks(box(), typed);
    ASSERT_TRUE(suggestionsCame());
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(box()->text(), address("/news"));
    key(Qt::Key_Delete);
    EXPECT_EQ(box()->text(), typed);
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(box()->text(), typed);
    key(Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/")));
}

// Alt+Enter opens the chosen row, or what was typed, in a new tab right after the current one;
// 粘贴并访问 in the box's menu loads what the clipboard holds.
TEST_F(SuggestionsE2E, AltEnterOpensANewTabAndPasteAndGoLoads) {
    type("xw");
    key(Qt::Key_Down);
    key(Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(waitForAddress(browser.url("/news"), 2));
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 1));

    strip().setCurrentIndex(1);
    browser.window()->tabSet().onTabSelected(1);
    box()->setFocus();
    box()->setText(address("/tv"));
    key(Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_TRUE(waitForAddress(browser.url("/tv"), 2));  // beside the first tab
    EXPECT_TRUE(waitForAddress(browser.url("/news"), 3));

    QGuiApplication::clipboard()->setText("  " + address("/prince") + "\n");
    QMenu* menu = nullptr;
    emit box()->customContextMenuRequested(box()->rect().center());
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* pasteAndGo = nullptr;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->text() == "粘贴并访问") {
            pasteAndGo = items[i];
            ASSERT_GT(i, 0);
            EXPECT_TRUE(items[i - 1]->text().endsWith("\tCtrl+V"))  // right after 粘贴
                << items[i - 1]->text().toStdString();
        }
    }
    ASSERT_NE(pasteAndGo, nullptr);
    pasteAndGo->trigger();
    menu->close();
    EXPECT_TRUE(waitForAddress(browser.url("/prince")));
}

TEST_F(SuggestionsE2E, NoListForNothingFoundNorAfterLeavingTheBox) {
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    type("qqzz");  // matches nothing: no empty box over the page
    EXPECT_FALSE(popup().isVisible());

    // A click into the page.
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    QWidget* page = browser.currentView()->focusProxy();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !popup().isVisible(); }));
    // A late answer for the text does not bring it back.
    box()->setFocus();
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    box()->clear();
    QTest::keyClicks(box(), "x");
    page->setFocus();
    ASSERT_TRUE(suggestionsCame());
    EXPECT_FALSE(popup().isVisible());

    // Another window.
    box()->setFocus();
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(popup().isVisible());
    other.close();
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));

    // Another tab chosen.
    browser.window()->tabSet().newTab();
    // The new tab's home page in, so that its finished load comes before the typing.
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    ASSERT_TRUE(waitForAddress(browser.url("/home"), 2));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));
    box()->setFocus();
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    browser.window()->tabSet().onTabSelected(1);
    EXPECT_FALSE(popup().isVisible());
}

// 天气 committed by an input method over the rows of the empty box: the list answers 天气,
// and what matched is drawn bold.
TEST_F(SuggestionsE2E, AnInputMethodsCommitIsAnsweredAndTheMatchIsBold) {
    browser.page("/weather", titled("天气预报"));
    visit("/weather", "天气预报");
    box()->clear();
    key(Qt::Key_Backspace);  // the empty box: every page
    ASSERT_TRUE(suggestionsCame());
    ASSERT_GE(list()->count(), 4);

    QInputMethodEvent preedit(QStringLiteral("tianqi"), {});
    QCoreApplication::sendEvent(box(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("天气"));
    QCoreApplication::sendEvent(box(), &commit);
    ASSERT_TRUE(suggestionsCame());
    ASSERT_TRUE(popup().isVisible());
    ASSERT_EQ(list()->count(), 1);
    const QString text = list()->item(0)->text();
    EXPECT_EQ(text, address("/weather") + " - 天气预报");
    const int at = static_cast<int>(text.indexOf("天气"));
    EXPECT_EQ(SuggestionRow::boldRanges(*list()->item(0)), QList<int>({at, at + 2}));

    // Pinyin shows the characters it named.
    type("xinwenl");
    ASSERT_EQ(list()->count(), 1);
    const QString tv = list()->item(0)->text();
    const int from = static_cast<int>(tv.indexOf("新闻联播"));
    EXPECT_EQ(SuggestionRow::boldRanges(*list()->item(0)), QList<int>({from, from + 3}));
}

// 重 is zhong in 重要 but chong in 重庆: the page is found by either reading, by initials or
// by whole syllables, as typed.
TEST_F(SuggestionsE2E, APolyphoneIsFoundByTheReadingTyped) {
    browser.page("/cq", titled("重庆天气"));
    visit("/cq", "重庆天气");
    for (const char* typed : {"cqtq", "chongqing", "zqtq", "chongqingt"}) {
        type(typed);
        ASSERT_TRUE(popup().isVisible()) << typed;
        ASSERT_EQ(list()->count(), 1) << typed;
        EXPECT_EQ(list()->item(0)->text(), address("/cq") + " - 重庆天气") << typed;
    }
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/cq")));
}

// The 搜索 row above the rows says what Enter does with no row chosen, and is drawn chosen
// while no row is: a search with the chosen engine, an address, or what was filled in.
TEST_F(SuggestionsE2E, TheSearchRowSaysWhatEnterDoes) {
    type("xw");
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(popup().searchRow(), "xw – 百度搜索");
    EXPECT_TRUE(popup().searchRowSelected());
    key(Qt::Key_Down);
    EXPECT_FALSE(popup().searchRowSelected());
    key(Qt::Key_Up);
    EXPECT_TRUE(popup().searchRowSelected());
    EXPECT_EQ(box()->text(), "xw");

    type(address("/ne").toUtf8().constData());
    EXPECT_EQ(popup().searchRow(), address("/news"));  // filled in: where Enter goes
    key(Qt::Key_Backspace);
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(popup().searchRow(), address("/ne"));  // the address itself
    key(Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/ne")));
}

// The rest of the best row's host is filled in after the caret, selected, as in Chromium:
// typing on keeps it, Backspace takes it away (and nothing comes back for that text), Enter
// goes to the host's first page, a visit counted as typed.
TEST_F(SuggestionsE2E, TheRestOfTheBestHostIsFilledIn) {
    const QString host = address("/").section('/', 2, 2);  // 127.0.0.1:port
    type("127.0");
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(box()->text(), host);
    EXPECT_EQ(box()->selectedText(), host.mid(5));
    EXPECT_EQ(box()->selectionStart(), 5);
    EXPECT_EQ(popup().searchRow(), address("/"));

    QTest::keyClicks(box(), ".");  // as filled in
    EXPECT_EQ(box()->text(), host);
    EXPECT_EQ(box()->selectedText(), host.mid(6));
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(box()->text(), host);

    key(Qt::Key_Backspace);
    EXPECT_EQ(box()->text(), "127.0.");
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(box()->text(), "127.0.");
    EXPECT_FALSE(box()->hasSelectedText());

    QTest::keyClicks(box(), "0");
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(box()->text(), host);
    EXPECT_EQ(box()->selectedText(), host.mid(7));
    key(Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/")));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.history().typedCount(browser.url("/")) == 1; }));
}

// Nothing is filled in while an input method composes: what was filled in goes as composing
// begins, and an answer that comes meanwhile fills nothing in.
TEST_F(SuggestionsE2E, NothingIsFilledInWhileAnInputMethodComposes) {
    type("127");
    ASSERT_TRUE(box()->hasSelectedText());
    QInputMethodEvent preedit(QStringLiteral("zh"), {});
    QCoreApplication::sendEvent(box(), &preedit);
    EXPECT_EQ(box()->text(), "127");
    browser.window()->addressSuggestions().refresh();
    ASSERT_TRUE(suggestionsCame());
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(box()->text(), "127");
    EXPECT_FALSE(box()->hasSelectedText());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(box(), &commit);
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(box()->text(), "127中");
}

TEST_F(SuggestionsE2E, ShiftDeleteForgetsTheChosenPageForGood) {
    type("xw");
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(box()->text(), address("/tv"));
    key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(chosen(), 1);
    EXPECT_EQ(box()->text(), address("/prince"));
    // The list is asked again once the page is gone, and keeps the chosen row.
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        std::vector<HistorySuggestion> found;
        browser.history().suggest("xw", found);
        return found.size() == 2;
    }));
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(box()->text(), address("/prince"));
    for (const HistorySuggestion& left : browser.history().allMatches("xw")) {
        EXPECT_NE(left.url, browser.url("/tv"));
    }
    type("xwlb");
    EXPECT_FALSE(popup().isVisible());

    // Shift+Delete with no row chosen leaves the history alone.
    type("xw");
    key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(browser.history().allMatches("xw").size(), 2u);
}

}  // namespace
}  // namespace tarvel::test
