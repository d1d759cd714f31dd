// Reading tools on real pages: 繁简转换 offered, converted in every frame and put back.
#include <QMenu>
#include <QPushButton>

#include "browser/reading/chinese_conversion.h"
#include "common/ui/info_bar.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

// A page mostly in Traditional Chinese, as Taiwan writes it: words where a letter-by-letter
// conversion goes wrong, a field and an editable box the user's text is in, a frame of another
// origin (it reports its text to the page when asked), and text the page adds later.
const char* const kTraditionalBody = R"(
<h1 id='title'>乾隆皇帝與乾坤之說</h1>
<p id='words' title='滑鼠說明'>這個軟體的開發者說，頭髮乾燥時應該多喝水。皇后在後宮裡發表了一篇關於國家經濟發展的報導。
資訊科技產業在臺灣蓬勃發展，網路與軟體服務遍及各個領域。</p>
<input id='field' value='輸入框裡的繁體字'><div id='edit' contenteditable='true'>可編輯區域裡的繁體字</div>
<iframe id='other' src='%1' width='400' height='60'></iframe>
<div id='later'></div>
<script>
window.frameText = '';
addEventListener('message', e => { if (e.data && e.data.text) frameText = e.data.text; });
</script>)";

const char* const kFramePage = R"(<!DOCTYPE html><html><head><meta charset='utf-8'></head>
<body><p>框架裡的內容：關於電腦的說明</p><script>
addEventListener('message', e => parent.postMessage({text: document.body.innerText}, '*'));
</script></body></html>)";

class ChineseE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        KeyboardE2E::SetUp();
        // The same server under another name: another origin for the frame.
        std::string frame = browser.url("/frame");
        frame.replace(frame.find("127.0.0.1"), 9, "localhost");
        browser.page("/frame", kFramePage);
        browser.page(
            "/fanti",
            "<!DOCTYPE html><html lang='zh-TW'><head><meta charset='utf-8'>"
            "<title>臺灣新聞網</title></head><body>" +
                QString(kTraditionalBody).arg(QString::fromStdString(frame)).toStdString() +
                "</body></html>");
    }
    ChineseConversion& conversion() { return browser.window()->chineseConversion(); }
    QString text(const QString& id) {
        return browser
            .runScript(browser.currentBrowser(),
                       "document.getElementById('" + id + "').textContent")
            .toString();
    }
    QString script(const QString& source) {
        return browser.runScript(browser.currentBrowser(), source).toString();
    }
    // The text of the page's frame of another origin, as it reports it.
    QString frameText() {
        script(
            "frameText = ''; document.getElementById('other').contentWindow.postMessage('?', '*')");
        QString reported;
        BrowserHarness::waitFor([&] { return !(reported = script("frameText")).isEmpty(); }, 5000);
        return reported;
    }
    QPushButton* barButton(const QString& caption) {
        ui::InfoBar* bar = conversion().barFor(browser.currentBrowser());
        if (bar == nullptr) {
            return nullptr;
        }
        for (QPushButton* button : bar->findChildren<QPushButton*>()) {
            if (button->text() == caption) {
                return button;
            }
        }
        return nullptr;
    }
    QStringList menuItems() {
        QMenu menu;
        emit browser.window()->events().events().contextMenuShown(browser.currentBrowser(), &menu,
                                                                  {});
        QStringList items;
        for (QAction* action : menu.actions()) {
            items << action->text();
        }
        return items;
    }
    void chooseMenuItem(const QString& caption) {
        QMenu menu;
        emit browser.window()->events().events().contextMenuShown(browser.currentBrowser(), &menu,
                                                                  {});
        for (QAction* action : menu.actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
};

// The bar offers Simplified; converted, the page reads as Simplified Chinese word by word (乾隆
// and 乾坤 stay, Taiwan's 軟體 becomes 软件), in the frame of another origin too and in text
// added later, while the field and the editable box keep the user's text; 还原 puts it all back.
TEST_F(ChineseE2E, ATraditionalPageIsConvertedInEveryFrameAndPutBack) {
    ASSERT_TRUE(loadAndWait("/fanti"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return barButton("转换为简体") != nullptr; }));
    EXPECT_EQ(conversion().barFor(browser.currentBrowser())->text(), "此网页为繁体中文");
    const QString words = text("words");
    ASSERT_EQ(frameText(), "框架裡的內容：關於電腦的說明");
    barButton("转换为简体")->click();

    ASSERT_TRUE(BrowserHarness::waitFor([&] { return text("title") == "乾隆皇帝与乾坤之说"; }))
        << text("title").toStdString();
    EXPECT_EQ(text("words"),
              "这个软件的开发者说，头发干燥时应该多喝水。皇后在后宫里发表了一篇关于国家经济发展的"
              "报导。\n信息技术产业在台湾蓬勃发展，网络与软件服务遍及各个领域。");
    EXPECT_EQ(script("document.getElementById('words').title"), "鼠标说明");
    EXPECT_EQ(script("document.title"), "台湾新闻网");
    EXPECT_EQ(script("document.getElementById('field').value"), "輸入框裡的繁體字");
    EXPECT_EQ(text("edit"), "可編輯區域裡的繁體字");
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return frameText() == "框架里的内容：关于电脑的说明";
    })) << frameText().toStdString();
    EXPECT_EQ(conversion().barFor(browser.currentBrowser()), nullptr);

    script("document.getElementById('later').textContent = '稍後加入的網頁內容'");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return text("later") == "稍后加入的网页内容"; }))
        << text("later").toStdString();

    EXPECT_TRUE(menuItems().contains("还原"));
    chooseMenuItem("还原");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return text("words") == words; }))
        << text("words").toStdString();
    EXPECT_EQ(text("title"), "乾隆皇帝與乾坤之說");
    EXPECT_EQ(text("later"), "稍後加入的網頁內容");
    EXPECT_EQ(script("document.title"), "臺灣新聞網");
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return frameText() == "框架裡的內容：關於電腦的說明";
    })) << frameText().toStdString();
    EXPECT_FALSE(menuItems().contains("还原"));
}

// 简体转繁体 from the page menu, word by word: 头发 → 頭髮 (not 頭發), 干燥 → 乾燥 (not 幹燥), 皇后
// stays (not 皇後); a Simplified page is offered nothing.
TEST_F(ChineseE2E, ASimplifiedPageTurnsTraditionalWordByWord) {
    browser.page("/jianti", titled("简体页面", "<p id='words'>头发干燥，皇后与干部在后面。</p>"));
    ASSERT_TRUE(loadAndWait("/jianti"));
    EXPECT_TRUE(menuItems().contains("简体转繁体"));
    chooseMenuItem("简体转繁体");
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return text("words") == "頭髮乾燥，皇后與幹部在後面。";
    })) << text("words").toStdString();
    EXPECT_EQ(conversion().barFor(browser.currentBrowser()), nullptr);
}

// 总是转换此网站 is kept: after a restart the site's pages come in Simplified, with no bar, and
// 不再转换此网站 ends it.
TEST_F(ChineseE2E, ASiteConvertedAlwaysStaysSoAcrossARestart) {
    ASSERT_TRUE(loadAndWait("/fanti"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return barButton("总是转换此网站") != nullptr; }));
    barButton("总是转换此网站")->click();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return text("title") == "乾隆皇帝与乾坤之说"; }));

    browser.restart();
    ASSERT_TRUE(loadAndWait("/fanti"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return text("title") == "乾隆皇帝与乾坤之说"; }))
        << text("title").toStdString();
    EXPECT_TRUE(
        BrowserHarness::waitFor([&] { return frameText() == "框架里的内容：关于电脑的说明"; }));
    EXPECT_EQ(conversion().barFor(browser.currentBrowser()), nullptr);

    chooseMenuItem("不再转换此网站");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return text("title") == "乾隆皇帝與乾坤之說"; }));
    ASSERT_TRUE(loadAndWait("/fanti"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return barButton("转换为简体") != nullptr; }));
}

}  // namespace
}  // namespace tarvel::test
