// Find in page, zoom kept per site and printing, on the real engine.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <fstream>

#include "browser/page_tools/dev_tools.h"
#include "browser/page_tools/find_bar.h"
#include "browser/page_tools/page_tools.h"
#include "browser/shell/browser_commands.h"
#include "browser/site_settings/preferences.h"
#include "common/ui/tool_window.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class PageToolsE2E : public KeyboardE2E {
protected:
    FindBar& bar() { return *browser.window()->pageTools().findBar(); }
    bool countIs(const QString& text) {
        const bool shown =
            BrowserHarness::waitFor([&] { return bar().countLabel()->text() == text; }, 10000);
        EXPECT_TRUE(shown) << bar().countLabel()->text().toStdString();
        return shown;
    }
    void loadAndWait(const std::string& path) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        ASSERT_TRUE(waitForAddress(browser.url(path)));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(strip().currentIndex()); }));
    }
    QVariant script(const QString& js) {
        return browser.runScript(browser.window()->commands().currentBrowser(), js);
    }
};

// Ctrl+F finds Chinese text and counts it; Enter, Shift+Enter, F3 step through the matches;
// the case option narrows; the bar belongs to its tab; Esc closes it and leaves the last match
// selected.
TEST_F(PageToolsE2E, FindCountsAndStepsThroughMatches) {
    browser.page("/find",
                 titled("查找", "<p>新闻一</p><p>新闻二</p><p>新闻三</p><p>Apple apple</p>"));
    loadAndWait("/find");
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar().isVisible());
    EXPECT_TRUE(bar().textBox()->hasFocus());
    bar().textBox()->setText("新闻");
    EXPECT_TRUE(countIs("第 1 个，共 3 个"));
    QTest::keyClick(bar().textBox(), Qt::Key_Return);
    EXPECT_TRUE(countIs("第 2 个，共 3 个"));
    QTest::keyClick(bar().textBox(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(countIs("第 1 个，共 3 个"));
    QTest::keyClick(bar().textBox(), Qt::Key_F3);
    EXPECT_TRUE(countIs("第 2 个，共 3 个"));

    bar().textBox()->setText("Apple");
    EXPECT_TRUE(countIs("第 1 个，共 2 个"));
    bar().caseBox()->setChecked(true);
    EXPECT_TRUE(countIs("第 1 个，共 1 个"));
    bar().textBox()->setText("没有的字");
    EXPECT_TRUE(countIs("无结果"));
    bar().textBox()->setText("apple");
    EXPECT_TRUE(countIs("第 1 个，共 1 个"));

    // Another tab has a bar of its own, closed; back on this one, the bar is as it was.
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_FALSE(bar().isVisible());
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(bar().isVisible());
    EXPECT_EQ(bar().textBox()->text(), "apple");
    EXPECT_TRUE(bar().caseBox()->isChecked());

    bar().textBox()->setFocus();
    QTest::keyClick(bar().textBox(), Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return script("window.getSelection().toString()").toString() == "apple"; }));
}

// Ctrl+= and Ctrl+wheel zoom the page by the usual levels, the address box shows the level and
// resets it when clicked; the level is kept for the host across a restart, and another host is
// not affected.
TEST_F(PageToolsE2E, ZoomIsKeptPerHost) {
    browser.page("/z", titled("缩放"));
    loadAndWait("/z");
    const auto ratio = [&] { return script("window.devicePixelRatio").toDouble(); };
    const double base = ratio();
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base * 1.25) < 0.01; }));
    QToolButton* mark = browser.window()->pageTools().zoomMark();
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->text(), "125%");

    // Ctrl and the wheel over the page: one step down.
    QWidget* page = browser.currentView()->focusProxy();
    QWheelEvent wheel(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &wheel);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base * 1.1) < 0.01; }));

    // Another host (localhost for 127.0.0.1) is not zoomed; back on this one, it is again.
    const std::string other =
        "http://localhost:" + browser.url("/z").substr(browser.url("/z").rfind(':') + 1);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(other));
    ASSERT_TRUE(waitForAddress(other));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base) < 0.01; }));
    EXPECT_FALSE(mark->isVisible());
    loadAndWait("/z");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base * 1.1) < 0.01; }));
    EXPECT_EQ(mark->text(), "110%");
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base) < 0.01; }));
    EXPECT_FALSE(mark->isVisible());
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return std::abs(ratio() - base * 0.9) < 0.01; }));
}

TEST_F(PageToolsE2E, ZoomLastsAcrossARestart) {
    browser.page("/z", titled("缩放"));
    loadAndWait("/z");
    const double base = script("window.devicePixelRatio").toDouble();
    press(Qt::Key_Equal, Qt::ControlModifier);
    browser.restart();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    loadAndWait("/z");
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return std::abs(script("window.devicePixelRatio").toDouble() - base * 1.1) < 0.01;
    }));
}

// The page saved as a PDF holds its text.
TEST_F(PageToolsE2E, PrintingToPdfWritesThePage) {
    browser.page("/print", titled("打印", "<h1>Printable words</h1>"));
    loadAndWait("/print");
    const QString file = QString::fromStdString((browser.runDirectory() / "page.pdf").string());
    bool done = false;
    bool ok = false;
    QObject::connect(&browser.window()->pageTools(), &PageTools::printed,
                     [&](const QString& path, bool printed) {
                         done = path == file;
                         ok = printed;
                     });
    browser.window()->pageTools().saveAsPdf(file);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return done; }, 30000));
    EXPECT_TRUE(ok);
    std::ifstream in(file.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_GT(bytes.size(), 1000u);
}

// A link opened with the middle button goes to a new tab behind the current one.
TEST_F(PageToolsE2E, MiddleClickOpensATabBehind) {
    browser.page("/links", titled("链接", "<a id='l' href='/b' style='font-size:40px'>B</a>"));
    loadAndWait("/links");
    ASSERT_TRUE(script("1").isValid());
    const QVariant box = script(
        "var r = document.getElementById('l').getBoundingClientRect(); [r.left + 5, r.top + 5]");
    const QList<QVariant> at = box.toList();
    ASSERT_EQ(at.size(), 2);
    QWidget* page = browser.currentView()->focusProxy();
    QTest::mouseClick(page, Qt::MiddleButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 2));
    EXPECT_EQ(browser.window()->tabs().tabText(1, 1),
              QString::fromStdString(browser.url("/links")));
}

// A tab playing sound shows a speaker; a click on it mutes the page and shows it muted.
TEST_F(PageToolsE2E, ATabPlayingSoundCanBeMuted) {
    browser.page("/sound", titled("声音",
                                  "<button id='b' style='width:300px;height:200px' onclick=\""
                                  "var c = new AudioContext(); var o = c.createOscillator();"
                                  "o.connect(c.destination); o.start();\">play</button>"));
    loadAndWait("/sound");
    QWidget* page = browser.currentView()->focusProxy();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return strip().audio(1) == ui::TabStrip::Playing; }, 15000));
    QTest::mouseClick(&strip(), Qt::LeftButton, {}, strip().audioRect(1).center());
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().audio(1) == ui::TabStrip::Muted; }));
    QTest::mouseClick(&strip(), Qt::LeftButton, {}, strip().audioRect(1).center());
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().audio(1) == ui::TabStrip::Playing; }));
}

// A one-page PDF with a line of text, its cross-reference table's offsets exact.
const std::string kPdf =
    "%PDF-1.4\n1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n"
    "2 0 obj\n<</Type/Pages/Kids[3 0 R]/Count 1>>\nendobj\n"
    "3 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Contents 4 0 R"
    "/Resources<</Font<</F1 5 0 R>>>>>>\nendobj\n"
    "4 0 obj\n<</Length 46>>stream\nBT /F1 24 Tf 40 100 Td (Tarvel PDF test) Tj ET\n"
    "endstream\nendobj\n"
    "5 0 obj\n<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>\nendobj\n"
    "xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000054 00000 n \n"
    "0000000105 00000 n \n0000000217 00000 n \n0000000310 00000 n \n"
    "trailer<</Size 6/Root 1 0 R>>\nstartxref\n373\n%%EOF\n";

// A PDF shows in its tab, in the engine's viewer; one sent as an attachment still goes to the
// save step and downloads.
TEST_F(PageToolsE2E, APdfShowsInItsTabAndAnAttachmentDownloads) {
    browser.file("/paper.pdf", kPdf, "application/pdf");
    browser.file("/attached.pdf", kPdf, "application/pdf", "attachment; filename=\"attached.pdf\"");
    const auto target = browser.runDirectory() / "saved.pdf";
    browser.answerSaveAs(target);
    loadAndWait("/paper.pdf");
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return script(
                   "(() => { const e = document.querySelector('embed');"
                   " return e ? e.type : ''; })()")
                   .toString() == "application/pdf";
    }));
    // Drawn by the viewer: its white page on the grey of the viewer's back.
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        const QImage shot = browser.engine().grabPage(browser.currentBrowser());
        int white = 0;
        for (int y = shot.height() / 4; y < shot.height() / 2; y += 4) {
            white += QColor(shot.pixel(shot.width() / 2, y)) == Qt::white ? 1 : 0;
        }
        const QColor back(shot.pixel(shot.width() - 30, shot.height() * 3 / 4));
        return white > 5 && back != Qt::white && back.red() == back.green() - 4;
    }));
    EXPECT_FALSE(std::filesystem::exists(target));

    browser.window()->commands().loadInCurrentTab(
        QString::fromStdString(browser.url("/attached.pdf")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return std::filesystem::exists(target); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == kPdf;
    }));
}

// F12 opens the page's developer tools in a window of their own and closes them again; docked,
// they take the lower part of the window, and each tab shows its own.
TEST_F(PageToolsE2E, F12OpensAndClosesTheDeveloperTools) {
    DevTools& tools = browser.window()->devTools();
    const BrowserKey page = browser.window()->commands().currentBrowser();
    press(Qt::Key_F12);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tools.windowOf(page) != nullptr; }));
    QPointer<ui::ToolWindow> window = tools.windowOf(page);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return window->isVisible(); }));
    EXPECT_TRUE(browser.engine().hasDevTools(page));
    press(Qt::Key_F12);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return window == nullptr; }));
    EXPECT_FALSE(tools.isOpen(page));
    EXPECT_FALSE(browser.engine().hasDevTools(page));

    // The tools' own close button (their page asks to close): the window goes, the browser
    // stays (closing them inside that request ended the program).
    press(Qt::Key_F12);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tools.windowOf(page) != nullptr; }));
    window = tools.windowOf(page);
    auto* view = qobject_cast<QWebEngineView*>(browser.engine().devTools(page));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return BrowserHarness::runScript(view, "typeof InspectorFrontendHost.closeWindow")
                   .toString() == "function";
    }));
    view->page()->runJavaScript("InspectorFrontendHost.closeWindow()");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return window == nullptr && !tools.isOpen(page); }));
    EXPECT_FALSE(browser.engine().hasDevTools(page));

    // Docked: below the page; another tab without tools shows none, and back again they are.
    Preferences(browser.window()->siteSettings()).set(preferences::kDevToolsDocked, true);
    const int full = browser.window()->browserArea()->height();
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tools.dock()->isVisible(); }));
    EXPECT_EQ(tools.windowOf(page), nullptr);
    EXPECT_LT(browser.window()->browserArea()->height(), full);
    EXPECT_GE(tools.dock()->geometry().top(), browser.window()->browserArea()->geometry().bottom());
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !tools.dock()->isVisible(); }));
    EXPECT_EQ(browser.window()->browserArea()->height(), full);
    browser.window()->tabSet().showTab(1);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return tools.dock()->isVisible(); }));
    press(Qt::Key_F12);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !tools.dock()->isVisible(); }));
    EXPECT_FALSE(browser.engine().hasDevTools(page));
}

}  // namespace
}  // namespace tarvel::test
