// Reading tools on real pages: 繁简转换 offered, converted in every frame and put back.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "browser/filtering/content_filter.h"
#include "browser/reading/chinese_conversion.h"
#include "browser/reading/night_mode.h"
#include "browser/reading/reader_view.h"
#include "browser/shell/link_bubble.h"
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
    // The page's menu, as the window fills it for the current page.
    std::unique_ptr<QMenu> pageMenu() {
        auto menu = std::make_unique<QMenu>();
        emit browser.window()->events().events().contextMenuShown(browser.currentBrowser(),
                                                                  menu.get(), {});
        return menu;
    }
    QStringList menuItems() {
        // The menu lives through the loop: its actions go with it (a temporary of the loop's
        // range went before the loop began, and the run crashed at times reading their texts).
        const auto menu = pageMenu();
        QStringList items;
        for (QAction* action : menu->actions()) {
            items << action->text();
        }
        return items;
    }
    void chooseMenuItem(const QString& caption) {
        const auto menu = pageMenu();
        for (QAction* action : menu->actions()) {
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

// A news page as Chinese sites make them: a bar of sections, ads, a column of links beside the
// story, comments under it.
std::string newsPage() {
    std::string side;
    for (int i = 0; i < 20; ++i) {
        side += "<li><a href='/n" + std::to_string(i) + "'>热门新闻标题第" + std::to_string(i) +
                "条，点击查看详情</a></li>";
    }
    return R"(<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'>
<title>前三季度经济运行数据发布 - 新闻中心</title>
<style>body{margin:0} .wrap{display:flex} .main{flex:3} .side{flex:1} .ad{background:#fe0}</style>
</head><body><div class='nav'><a href='/'>首页</a><a href='/a'>国内</a><a href='/b'>国际</a>
<a href='/c'>财经</a></div><div class='wrap'><div class='main'>
<div class='ad-box'><a href='http://ad.example/c?id=1'><img src='/pic.png' width='600'
height='90'></a></div>
<article><h1>前三季度经济运行数据发布</h1><p class='byline'>记者 张伟</p>
<p>近日，国家统计局发布了最新一期的经济运行数据。数据显示，今年前三季度国内生产总值同比增长百分之五点二，经济运行总体平稳，稳中有进。</p>
<p>从产业结构来看，第三产业增加值占国内生产总值的比重继续上升，服务业发展势头良好。其中，信息传输、软件和信息技术服务业增长较快。</p>
<p>在就业方面，全国城镇调查失业率保持在较低水平，重点群体就业总体稳定。各地出台了一系列稳就业的政策措施，提供了更多的就业岗位。</p>
<p>物价方面，居民消费价格指数温和上涨，工业生产者出厂价格指数降幅收窄。市场供求关系总体平衡，重要商品的价格保持基本稳定。</p>
<figure><img src='/pic.png' width='400' height='200' alt='数据图表'><figcaption>图：主要经济指标</figcaption></figure>
<p>展望第四季度，专家表示，随着各项政策效应的持续释放，经济有望继续保持回升向好的态势，但外部环境依然复杂严峻。</p>
</article><div class='ad-banner-box'>广告：新款手机火热预售中</div>
<div class='comments'><h3>网友评论</h3><p>评论一：写得好！</p></div></div>
<div class='side'><h3>热门排行</h3><ul>)" +
           side + R"(</ul><div class='ad-banner-box'>侧栏广告位招租</div></div></div>
<div class='footer'>版权所有 新闻中心</div></body></html>)";
}

std::string picture() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor("#3c78c8"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReaderE2E : public KeyboardE2E {
protected:
    ReaderView& reader() { return browser.window()->readerView(); }
    bool readable() {
        return BrowserHarness::waitFor(
            [&] { return reader().looksReadable(browser.currentBrowser()); }, 10000);
    }
    bool open() {
        press(Qt::Key_F9);
        return BrowserHarness::waitFor([&] { return reader().isOpen(browser.currentBrowser()); });
    }
    // The value of script in the reader's own document (invalid when the reader is closed).
    QVariant inReader(const QString& script) {
        QVariant value;
        bool done = false;
        browser.engine().evaluateOverPage(browser.currentBrowser(), script, [&](const QVariant& v) {
            value = v;
            done = true;
        });
        BrowserHarness::waitFor([&] { return done; }, 5000);
        return value;
    }
    // What the reader shows: title, text and pictures (empty when it is closed).
    QVariantMap shown() {
        return inReader("globalThis.__tarvelReaderDocument && __tarvelReaderDocument.shown()")
            .toMap();
    }
    QColor pageColour(QPoint at) {
        const QImage shot = browser.engine().grabPage(browser.currentBrowser());
        const qreal ratio = shot.devicePixelRatio();
        return shot.isNull() ? QColor() : QColor(shot.pixel(at * ratio));
    }
};

// A Chinese news page (which Readability's own thresholds do not take for an article) shows
// the mark; F9 shows the story alone with its title, byline and picture, without the ads, the
// side column, the comments and a second copy of the title, in the colours and size chosen (kept);
// F9 again gives the page back as it was.
TEST_F(ReaderE2E, AChineseStoryIsReadAloneAndThePageGivenBack) {
    browser.page("/news", newsPage());
    browser.page("/news2", newsPage());
    // The content filter hides the text ads (EasyList's "##.ad-banner-box"): the reader leaves
    // out what the page does not show.
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->contentFilter().isReady(); }));
    browser.file("/pic.png", picture(), "image/png");
    ASSERT_TRUE(loadAndWait("/news"));
    ASSERT_TRUE(readable());
    EXPECT_TRUE(reader().mark()->isVisible());
    browser.runScript(browser.currentBrowser(), "scrollTo(0, 300)");
    ASSERT_TRUE(open());

    const QVariantMap article = shown();
    EXPECT_EQ(article["title"].toString(), "前三季度经济运行数据发布");
    const QString text = article["text"].toString();
    for (const char* kept : {"记者 张伟", "近日，国家统计局", "服务业发展势头良好",
                             "图：主要经济指标", "外部环境依然复杂严峻"}) {
        EXPECT_TRUE(text.contains(kept)) << kept << "\n" << text.toStdString();
    }
    for (const char* dropped : {"广告", "热门排行", "网友评论", "版权所有", "国际"}) {
        EXPECT_FALSE(text.contains(dropped)) << dropped << "\n" << text.toStdString();
    }
    EXPECT_EQ(text.count("前三季度经济运行数据发布"), 1) << text.toStdString();
    EXPECT_EQ(article["pictures"].toInt(), 1);
    // The picture comes from the page's site into the reader's own document.
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return inReader("document.querySelector('img').naturalWidth").toInt() == 40; }));
    EXPECT_TRUE(reader().bar()->isVisible());

    // 夜间 and a larger text, kept for the next article.
    reader().bar()->themeButton("dark")->click();
    reader().bar()->largerButton()->click();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return pageColour({20, 300}) == QColor("#1e1f21"); }))
        << pageColour({20, 300}).name().toStdString();

    press(Qt::Key_F9);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return shown().isEmpty(); }));
    EXPECT_FALSE(reader().bar()->isVisible());
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "scrollY").toInt(), 300);
    EXPECT_EQ(browser
                  .runScript(browser.currentBrowser(),
                             "getComputedStyle(document.documentElement).overflow")
                  .toString(),
              "visible");

    ASSERT_TRUE(loadAndWait("/news2"));
    ASSERT_TRUE(readable());
    ASSERT_TRUE(open());
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return pageColour({20, 300}) == QColor("#1e1f21"); }))
        << pageColour({20, 300}).name().toStdString();
}

// A hostile article: its picture's onerror counts its calls, a script and a javascript: link sit
// in the text, its style sheet aims at the reader and a timer of its removes what it did not
// make. The reader shows the article laid out, in a document of the browser's own, with none
// of the page's handlers or scripts: the page's counter stays where it was.
TEST_F(ReaderE2E, AHostileArticleNeitherScriptsNorStylesTheReader) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += "<p>第" + std::to_string(i) +
                "段：这是一篇用来检验阅读模式的文章，段落足够长，读起来像一篇真正的新闻报道，"
                "其中有图片、链接和一些页面自己的脚本。</p>";
    }
    browser.page(
        "/hostile",
        R"(<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'>
<title>敌意文章</title><style>
body { background: #ff0000; }
tarvel-reader, html > :not(head):not(body) { filter: opacity(0) !important; display: none !important; }
</style><script>window.errors = 0; window.ran = 0; window.sweeps = 0;
setInterval(() => { ++window.sweeps; for (const e of document.documentElement.children)
  if (e.tagName !== 'HEAD' && e.tagName !== 'BODY') e.remove(); }, 50);</script></head>
<body><article><h1>敌意文章</h1>)" +
            text +
            R"(<p><img src='/missing.png' onerror='window.errors++' width='300' height='100'></p>
<p><a id='bad' href='javascript:window.ran++'>点这里看看</a> <a href='/a'>下一篇文章</a></p>
<script>window.ran++;</script>)" +
            text + "</article></body></html>");
    ASSERT_TRUE(loadAndWait("/hostile"));
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(browser.currentBrowser(), "window.errors").toInt() == 1; }));
    ASSERT_TRUE(readable());
    ASSERT_TRUE(open());
    // The reader's picture has failed as well, in the reader's document.
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return inReader(
                   "(() => { const i = document.querySelector('img');"
                   " return i !== null && i.complete; })()")
            .toBool();
    }));
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "window.errors").toInt(), 1);
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "window.ran").toInt(), 1);

    const QVariantMap article = shown();
    EXPECT_EQ(article["title"].toString(), "敌意文章");
    EXPECT_TRUE(article["text"].toString().contains("第5段：这是一篇用来检验阅读模式的文章"));
    EXPECT_TRUE(article["text"].toString().contains("点这里看看"));
    const QVariantList size = inReader(
                                  "(() => { const r = document.querySelector("
                                  "'.tarvel-article').getBoundingClientRect();"
                                  " return [r.width, r.height]; })()")
                                  .toList();
    ASSERT_EQ(size.size(), 2);
    EXPECT_GT(size[0].toDouble(), 300);
    EXPECT_GT(size[1].toDouble(), 600);
    // What the window shows is the reader (its white page), not the page's red.
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return pageColour({20, 300}) == QColor("#ffffff"); }))
        << pageColour({20, 300}).name().toStdString();
    // The page's timer at work meanwhile, a few rounds of it.
    const int sweeps = browser.runScript(browser.currentBrowser(), "window.sweeps").toInt();
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "window.sweeps").toInt() >= sweeps + 3;
    }));
    EXPECT_TRUE(reader().isOpen(browser.currentBrowser()));
    EXPECT_EQ(pageColour({20, 300}), QColor("#ffffff"));
    // Gone from the article: the script, the handler and the javascript: link.
    EXPECT_EQ(inReader("document.querySelectorAll('script, [onerror]').length").toInt(), 0);
    EXPECT_EQ(inReader("[...document.querySelectorAll('a')].filter(a => a.getAttribute('href')"
                       " && a.getAttribute('href').trim().toLowerCase()"
                       ".startsWith('javascript')).length")
                  .toInt(),
              0);
    // The keys are the reader's (they scroll the article), F9 among them: back to the page,
    // untouched.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_NE(keys, browser.currentView()->focusProxy());
    QTest::keyClick(keys, Qt::Key_F9);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return shown().isEmpty(); }));
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "window.errors").toInt(), 1);

    // A link clicked in the reader loads in the tab, and the reader goes with the page.
    ASSERT_TRUE(open());
    const QVariantList link =
        inReader(
            "(() => { const link = [...document.querySelectorAll('a')].find(e =>"
            " e.textContent === '下一篇文章'); link.scrollIntoView({block: 'center'});"
            " const box = link.getBoundingClientRect();"
            " return [box.x + box.width / 2, box.y + box.height / 2]; })()")
            .toList();
    ASSERT_EQ(link.size(), 2);
    QWidget* reading = QApplication::focusWidget();
    ASSERT_NE(reading, nullptr);

    QTest::mouseClick(reading, Qt::LeftButton, {}, QPoint(link[0].toInt(), link[1].toInt()));
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
    EXPECT_TRUE(
        BrowserHarness::waitFor([&] { return !reader().isOpen(browser.currentBrowser()); }));
    EXPECT_FALSE(browser.engine().hasOverPage(browser.currentBrowser()));
}

// A link in the reader names where it goes as the page's own would: the pointer over it brings
// the link bubble with its address, not the words the article wrote for it.
TEST_F(ReaderE2E, ALinkInTheReaderShowsItsAddressInTheBubble) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += "<p>第" + std::to_string(i) +
                "段：这是一篇用来检验阅读模式的文章，段落足够长，读起来像一篇真正的新闻报道，"
                "文中有一个写着银行网址的链接。</p>";
    }
    browser.page("/story",
                 "<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'>"
                 "<title>银行通知</title></head><body><article><h1>银行通知</h1>" +
                     text + "<p><a href='/elsewhere'>https://www.icbc.com.cn/</a></p>" + text +
                     "</article></body></html>");
    ASSERT_TRUE(loadAndWait("/story"));
    ASSERT_TRUE(readable());
    ASSERT_TRUE(open());
    const QVariantList link =
        inReader(
            "(() => { const link = document.querySelector('.tarvel-article a');"
            " link.scrollIntoView({block: 'center'}); const box = link.getBoundingClientRect();"
            " return [box.x + box.width / 2, box.y + box.height / 2]; })()")
            .toList();
    ASSERT_EQ(link.size(), 2);
    QWidget* reading = QApplication::focusWidget();
    ASSERT_NE(reading, nullptr);
    const QPoint at(link[0].toInt(), link[1].toInt());
    QTest::mouseMove(reading, at + QPoint(-2, 0));
    QTest::mouseMove(reading, at);
    const LinkBubble& bubble = browser.window()->linkBubble();
    const QString address = QString::fromStdString(browser.url("/elsewhere"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return bubble.isVisible() && bubble.text() == address;
    })) << bubble.text().toStdString();
}

// Chinese manuals as Debian ships them: a chapter of the Debian reference and a page of
// LibreOffice's help are read whole, without their navigation; the reference's table of contents,
// all links, is no article: no mark, and F9 leaves it alone.
TEST_F(ReaderE2E, ChineseManualsAreReadWholeAndAContentsPageIsLeftAlone) {
    // Debian 12 keeps the reference's pages here, Debian 13 among its documents.
    std::filesystem::path reference = "/usr/share/debian-reference";
    for (const char* place :
         {"/usr/share/debian-reference", "/usr/share/doc/debian-reference-common/docs"}) {
        if (std::filesystem::exists(std::filesystem::path(place) / "ch03.zh-cn.html")) {
            reference = place;
            break;
        }
    }
    const std::filesystem::path help = "/usr/share/libreoffice/help/zh-CN/text/swriter/guide";
    if (!std::filesystem::exists(reference / "ch03.zh-cn.html") ||
        !std::filesystem::exists(help / "pageorientation.html")) {
        GTEST_SKIP() << "debian-reference-zh-cn or libreoffice-help-zh-cn is not installed";
    }
    struct Case {
        std::string path;
        std::filesystem::path file;
        const char* title;
        std::vector<const char*> kept;
        const char* dropped;
    };
    const Case cases[] = {
        {"/ch03",
         reference / "ch03.zh-cn.html",
         "第 3 章 系统初始化",
         {"粗略地了解 Debian 系统的启动和配置方式是明智的", "udev 系统",
          "你可以重新编译内核来增加你的特殊设备的支持"},
         "上一页"},
        {"/pageorientation",
         help / "pageorientation.html",
         "修改页面方向",
         {"Writer 文本文档的所有页面属性由页面样式定义", "页面样式"},
         "索引"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        browser.page(c.path, fileText(c.file));
        ASSERT_TRUE(loadAndWait(c.path));
        ASSERT_TRUE(readable());
        ASSERT_TRUE(open());
        const QVariantMap article = shown();
        EXPECT_TRUE(article["title"].toString().simplified().startsWith(c.title))
            << article["title"].toString().toStdString();
        const QString text = article["text"].toString();
        for (const char* kept : c.kept) {
            EXPECT_TRUE(text.contains(kept)) << kept;
        }
        EXPECT_FALSE(text.contains(c.dropped)) << text.left(300).toStdString();
        press(Qt::Key_F9);
        ASSERT_TRUE(
            BrowserHarness::waitFor([&] { return !reader().isOpen(browser.currentBrowser()); }));
    }

    browser.page("/contents", fileText(reference / "index.zh-cn.html"));
    bool looked = false;
    QObject::connect(&reader(), &ReaderView::looked, &reader(), [&](BrowserKey, bool readable) {
        looked = true;
        EXPECT_FALSE(readable);
    });
    ASSERT_TRUE(loadAndWait("/contents"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return looked; }));
    EXPECT_FALSE(reader().mark()->isVisible());
    press(Qt::Key_F9);
    // The reader would first ask the page for its article; the page answers in turn, so after
    // its next answer nothing lies over it, nor is on its way.
    browser.runScript(browser.currentBrowser(), "document.title");
    EXPECT_FALSE(browser.engine().hasOverPage(browser.currentBrowser()));
    EXPECT_FALSE(reader().isOpen(browser.currentBrowser()));
    EXPECT_TRUE(shown().isEmpty());
}

}  // namespace
}  // namespace tarvel::test

namespace tarvel::test {
namespace {

class NightE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        browser.page("/light", titled("白色页面", "<p>正文</p>"));
        KeyboardE2E::SetUp();
    }
    void choose(const QString& caption) {
        QMenu menu;
        browser.window()->nightMode().addMenuItems(&menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
    // The page shows dark (true) or light, a moment after it changed.
    bool showsDark(bool dark) {
        return BrowserHarness::waitFor([&] {
            const QImage shot = browser.engine().grabPage(browser.currentBrowser());
            return !shot.isNull() && (QColor(shot.pixel(20, 300)).lightness() < 80) == dark;
        });
    }
    bool load(const std::string& address) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(address));
        return waitForAddress(address) &&
               BrowserHarness::waitFor([&] { return !loading(strip().currentIndex()); });
    }
    std::string otherSite(const std::string& path) {
        std::string address = browser.url(path);
        return address.replace(address.find("127.0.0.1"), 9, "localhost");
    }
};

// 在此网站使用夜间模式 darkens the page at once and the site's pages after a restart, not another
// site's; 夜间模式（所有网站） darkens every site but one the user turned it off for.
TEST_F(NightE2E, ASitesChoiceIsKeptAcrossARestartAndWinsOverAllSites) {
    ASSERT_TRUE(load(browser.url("/light")));
    ASSERT_TRUE(showsDark(false));
    choose("在此网站使用夜间模式");
    EXPECT_TRUE(showsDark(true));

    browser.restart();
    ASSERT_TRUE(load(browser.url("/light")));
    EXPECT_TRUE(showsDark(true));
    ASSERT_TRUE(load(otherSite("/light")));
    EXPECT_TRUE(showsDark(false));

    choose("夜间模式（所有网站）");
    EXPECT_TRUE(showsDark(true));
    ASSERT_TRUE(load(browser.url("/light")));
    choose("在此网站使用夜间模式");  // off here, on everywhere else
    EXPECT_TRUE(showsDark(false));
    ASSERT_TRUE(load(browser.url("/a")));
    EXPECT_TRUE(showsDark(false));
    ASSERT_TRUE(load(otherSite("/a")));
    EXPECT_TRUE(showsDark(true));
}

}  // namespace
}  // namespace tarvel::test
