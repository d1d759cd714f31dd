// 网页截图 as a user takes it: the region dragged with the mouse through the X server, copied
// with Enter; the whole page scrolled and joined. Run again at twice the scale (a HiDPI
// screen) by its own ctest entry.
#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "browser/screenshot/screenshot_overlay.h"
#include "browser/screenshot/screenshot_tool.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class ScreenshotE2E : public KeyboardE2E {
protected:
    ScreenshotTool& tool() { return browser.window()->screenshot(); }
    // Loads path and waits until the window shows it: the element marked has its colour at
    // point (CSS pixels) of the page's picture.
    void show(const std::string& path, QPoint point, const QString& colour) {
        ASSERT_TRUE(loadAndWait(path));
        ASSERT_NO_FATAL_FAILURE(centreOf("mark"));
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            const QImage shot = browser.engine().grabPage(browser.currentBrowser());
            const qreal ratio = shot.devicePixelRatio();
            return !shot.isNull() &&
                   QColor(shot.pixel(qRound(point.x() * ratio), qRound(point.y() * ratio)))
                           .name() == colour;
        }));
    }
};

QString colourAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).name();
}

// A region dragged over the page and copied with Enter: the clipboard holds the page's own
// pixels of it, as many as the screen has (twice as many each way at twice the scale).
TEST_F(ScreenshotE2E, ARegionGoesToTheClipboardWithThePagesPixels) {
    browser.page("/blocks", titled("色块", R"(
<style>body { margin: 0; background: #ffffff; }</style>
<div id='mark' style='position:absolute; left:40px; top:30px; width:100px; height:60px;
     background:#ff0000'></div>
<div style='position:absolute; left:140px; top:30px; width:50px; height:60px;
     background:#0000ff'></div>)"));
    ASSERT_NO_FATAL_FAILURE(show("/blocks", {90, 60}, "#ff0000"));
    press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tool().overlay() != nullptr; }));
    ScreenshotOverlay* cover = tool().overlay();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cover));
    const qreal ratio = cover->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    // The X server counts the screen's own pixels: twice as many at twice the scale.
    const QPoint from = cover->mapToGlobal(QPoint(40, 30)) * ratio;
    const QPoint to = cover->mapToGlobal(QPoint(140, 90)) * ratio;
    QStringList args{"mousemove",
                     QString::number(from.x()),
                     QString::number(from.y()),
                     "sleep",
                     "0.2",
                     "mousedown",
                     "1"};
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
             << "0.02";
    }
    args << "mouseup"
         << "1";
    ASSERT_TRUE(xdotool(args));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return cover->region() == QRect(40, 30, 100, 60); }))
        << cover->region().x() << "," << cover->region().y() << " " << cover->region().width()
        << "x" << cover->region().height();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tool().overlay() == nullptr; }));
    QImage copied;
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        copied = QApplication::clipboard()->image();
        return !copied.isNull();
    }));
    EXPECT_EQ(copied.size(), QSize(qRound(100 * ratio), qRound(60 * ratio)));
    for (const QPoint at : {QPoint(0, 0), QPoint(copied.width() - 1, copied.height() - 1),
                            QPoint(copied.width() / 2, copied.height() / 2)}) {
        EXPECT_EQ(colourAt(copied, at.x(), at.y()), "#ff0000") << at.x() << "," << at.y();
    }
}

// Esc gives the shot up and leaves the page as it was; Ctrl+S on the cover saves the region
// through the save step, not the page.
TEST_F(ScreenshotE2E, EscGivesUpAndCtrlSSavesTheRegion) {
    browser.page("/plain", titled("截图", "<p id='mark' style='background:#0000ff'>截图测试</p>"));
    ASSERT_NO_FATAL_FAILURE(show("/plain", {20, 20}, "#0000ff"));
    press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tool().overlay() != nullptr; }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tool().overlay() == nullptr; }));

    const auto target = browser.runDirectory() / "shot.png";
    browser.answerSaveAs(target);
    press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tool().overlay() != nullptr; }));
    tool().overlay()->setRegion(QRect(0, 0, 80, 40));
    ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return std::filesystem::exists(target); }));
    QImage saved;
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return saved.load(QString::fromStdString(target.string())) && !saved.isNull(); }));
    const qreal ratio = browser.currentView()->devicePixelRatioF();
    EXPECT_EQ(saved.size(), QSize(qRound(80 * ratio), qRound(40 * ratio)));
}

// 整个网页 of a page more than three screens long with a fixed header: every part where it
// belongs, nothing twice, the header once at the top; the page scrolled back afterwards. Again
// for a page slow to draw (blurred shadows over each part): the window shows each new place
// well after the page has drawn it, as on a loaded machine (screens came out stale, repeated).
TEST_F(ScreenshotE2E, TheWholePageIsJoinedWithoutSeamsOrRepeats) {
    const auto colour = [](int i) {
        return QColor((i * 37) % 256, (i * 91) % 200, (255 - i * 4) % 256).name().toStdString();
    };
    // Blurred shadows over each part, and the parts: the page slow to draw is shorter, and has
    // as many pixels of shadow at any scale, to be shot in good time on a loaded machine.
    const qreal scale = browser.window()->devicePixelRatioF();
    const int slow = std::max(1, qRound(6 / (scale * scale)));
    for (const auto& [blurs, parts] : {std::pair{0, 40}, std::pair{slow, 12}}) {
        SCOPED_TRACE("blurred shadows per part: " + std::to_string(blurs));
        std::string sections;
        for (int i = 0; i < parts; ++i) {
            std::string over;
            for (int j = 0; j < blurs; ++j) {
                over += "<div style='position:absolute; left:" + std::to_string(200 + j * 40) +
                        "px; top:10px; width:300px; height:80px; filter:blur(25px);"
                        " box-shadow:0 0 120px 60px rgba(0,0,0,0.05);"
                        " background:rgba(255,255,255,0.1)'></div>";
            }
            sections += "<div style='position:relative; height:100px; background:" + colour(i) +
                        "'>" + over + "</div>";
        }
        const std::string path = "/long" + std::to_string(blurs);
        browser.page(path, titled("长网页", R"(
<style>body { margin: 0; overflow-x: hidden; }</style>
<div id='mark' style='position:fixed; top:0; left:0; right:0; height:40px; background:#00c800'>
</div><div style='height:40px'></div>)" + sections));
        ASSERT_NO_FATAL_FAILURE(show(path, {5, 10}, "#00c800"));
        browser.runScript(browser.currentBrowser(), "scrollTo(0, 700)");
        const auto target = browser.runDirectory() / ("whole" + std::to_string(blurs) + ".png");
        browser.answerSaveAs(target);
        tool().captureWholePage();
        ASSERT_TRUE(
            BrowserHarness::waitFor([&] { return std::filesystem::exists(target); }, 120000));
        QImage whole;
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            return whole.load(QString::fromStdString(target.string())) && !whole.isNull();
        }));
        browser.stopAnsweringSaveAs();
        const qreal ratio = browser.currentView()->devicePixelRatioF();
        ASSERT_EQ(whole.height(), qRound((40 + parts * 100) * ratio));
        EXPECT_EQ(colourAt(whole, 5, qRound(10 * ratio)), "#00c800");  // the header, at the top
        for (int i = 0; i < parts; ++i) {
            const int y = qRound((40 + i * 100 + 50) * ratio);
            EXPECT_EQ(colourAt(whole, 5, y), QString::fromStdString(colour(i))) << "part " << i;
        }
        EXPECT_EQ(browser.runScript(browser.currentBrowser(), "scrollY").toInt(), 700);
        EXPECT_EQ(browser
                      .runScript(browser.currentBrowser(),
                                 "getComputedStyle(document.getElementById('mark')).visibility")
                      .toString(),
                  "visible");
        EXPECT_EQ(browser.runScript(browser.currentBrowser(),
                                    "document.querySelector('tarvel-capture-mark') === null"),
                  true);  // the browser's own mark is gone with the capture
    }
}

}  // namespace
}  // namespace tarvel::test
