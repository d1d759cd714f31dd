#include "common/ui/tab_strip.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <tuple>

namespace tarvel::ui {
namespace {

// Regression: with more tabs than the strip had room for, the current tab and the new-tab
// button lay beyond its right edge, out of reach.
TEST(TabStrip, TheCurrentTabAndTheNewTabButtonStayInSightWhenTabsOverflow) {
    TabStrip strip;
    strip.resize(400, 28);
    strip.show();  // a shown strip hears of its size changes at once
    for (int i = 1; i <= 3; ++i) {
        strip.addTab(QString("标签%1").arg(i));
    }
    EXPECT_EQ(strip.tabRect(1).left(), 0);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(3)));

    for (int i = 4; i <= 20; ++i) {
        strip.addTab(QString("标签%1").arg(i));
        ASSERT_EQ(strip.currentIndex(), i);
        EXPECT_TRUE(strip.rect().contains(strip.tabRect(i))) << i;
        EXPECT_TRUE(strip.rect().contains(strip.newTabButtonRect())) << i;
    }
    EXPECT_TRUE(strip.tabRect(1).isNull());  // scrolled out of sight to the left

    // Picking an early tab by program brings it into sight; the wheel over the arrows scrolls
    // back, over the tabs it is reported (a touchpad's small turns adding up to notches) for
    // the window to pick a tab or scroll.
    strip.setCurrentIndex(2);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(2)));
    EXPECT_TRUE(strip.tabRect(20).isNull());
    QSignalSpy selected(&strip, &TabStrip::tabSelected);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center());
    EXPECT_EQ(selected.count(), 1);
    QSignalSpy turned(&strip, &TabStrip::wheelTurned);
    const auto wheel = [&](QPointF at, int delta) {
        QWheelEvent down(at, strip.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&strip, &down);
    };
    for (int turn = 0; turn < 4; ++turn) {
        wheel(strip.tabRect(2).center(), -60);
    }
    ASSERT_EQ(turned.count(), 2);
    EXPECT_EQ(turned.at(0).at(0).toInt(), -1);
    EXPECT_TRUE(strip.tabRect(20).isNull());  // the window decides
    for (int turn = 0; turn < 30; ++turn) {
        wheel(QRectF(strip.scrollArrowRect(1)).center(), -120);
    }
    EXPECT_EQ(turned.count(), 2);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(20)));
    EXPECT_EQ(strip.currentIndex(), 2);  // scrolling picks nothing
    strip.scrollTabs(-30);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(1)));

    // Closing tabs until they fit again shows them all from the first.
    while (strip.count() > 3) {
        strip.removeTab(strip.count());
    }
    EXPECT_EQ(strip.tabRect(1).left(), 0);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(3)));

    // A narrower strip keeps the current tab in sight as well.
    for (int i = 4; i <= 20; ++i) {
        strip.addTab(QString("标签%1").arg(i));
    }
    strip.resize(150, 28);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(20)));
}

// The strip, noting what each paint covered.
class PaintedStrip : public TabStrip {
public:
    QRegion painted;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        ++paints;
        TabStrip::paintEvent(event);
    }
};

// While pages load, the spinners turn without the whole strip (every caption shaped and
// elided again) being drawn at each step: opening many tabs kept the window busy with it.
TEST(TabStrip, ATurningSpinnerRedrawsOnlyItsOwnMark) {
    PaintedStrip strip;
    strip.resize(600, 28);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    for (int i = 1; i <= 3; ++i) {
        strip.addTab(QString("新闻中心%1").arg(i));
    }
    // The strip drawn once with the tab loading (what its new state asked to be drawn).
    const auto drawn = [](PaintedStrip& s) {
        s.paints = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.paints > 0; }, 20000));
    };
    strip.setState(2, TabStrip::Loading);
    ASSERT_NO_FATAL_FAILURE(drawn(strip));
    const QImage before = strip.grab(strip.stateMarkRect(2)).toImage();
    strip.painted = QRegion();
    strip.paints = 0;

    // A few turns, each drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.paints >= 3; }, 20000));
    EXPECT_FALSE(strip.painted.isEmpty());
    EXPECT_TRUE(strip.painted.subtracted(QRegion(strip.stateMarkRect(2))).isEmpty())
        << "painted beyond the spinner";
    EXPECT_NE(strip.grab(strip.stateMarkRect(2)).toImage(), before) << "the spinner did not turn";

    // A loaded page stops it: the strip is quiet again. Another strip's spinner, started after,
    // turns on the same clock: a few of its turns drawn, this one's would have been too.
    strip.setState(2, TabStrip::Loaded);
    ASSERT_NO_FATAL_FAILURE(drawn(strip));
    strip.painted = QRegion();
    PaintedStrip clock;
    clock.resize(600, 28);
    clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
    clock.addTab("时钟");
    clock.setState(1, TabStrip::Loading);
    ASSERT_NO_FATAL_FAILURE(drawn(clock));
    clock.paints = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.paints >= 3; }, 20000));
    EXPECT_TRUE(strip.painted.isEmpty());
}

// Eighteen tabs in a maximised window: each keeps a width that shows a few characters of its
// title, and the arrows at the ends scroll the strip.
TEST(TabStrip, ManyTabsKeepAReadableWidthAndScrollByTheirArrows) {
    TabStrip strip;
    strip.resize(1170, 28);
    strip.show();
    EXPECT_TRUE(strip.scrollArrowRect(-1).isNull());
    for (int i = 1; i <= 18; ++i) {
        strip.addTab(QString("新闻中心%1").arg(i));
    }
    ASSERT_EQ(strip.currentIndex(), 18);
    int shown = 0;
    for (int i = 1; i <= 18; ++i) {
        if (!strip.tabRect(i).isNull()) {
            ++shown;
            EXPECT_GE(strip.tabRect(i).width(), 110) << i;
            EXPECT_FALSE(strip.tabRect(i).intersects(strip.scrollArrowRect(-1))) << i;
            EXPECT_FALSE(strip.tabRect(i).intersects(strip.scrollArrowRect(1))) << i;
        }
    }
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 18);
    strip.setAudio(18, TabStrip::Playing);  // the speaker keeps clear of the page's icon
    EXPECT_FALSE(strip.audioRect(18).intersects(strip.stateMarkRect(18)));
    EXPECT_TRUE(strip.rect().contains(strip.scrollArrowRect(1)));
    EXPECT_TRUE(strip.rect().contains(strip.newTabButtonRect()));
    EXPECT_TRUE(strip.tabRect(1).isNull());

    QSignalSpy selected(&strip, &TabStrip::tabSelected);
    const int firstBefore = 18 - shown + 1;
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.scrollArrowRect(-1).center());
    EXPECT_FALSE(strip.tabRect(firstBefore - 1).isNull());  // one more on the left
    EXPECT_TRUE(strip.tabRect(18).isNull());
    for (int i = 0; i < 20; ++i) {
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.scrollArrowRect(-1).center());
    }
    EXPECT_FALSE(strip.tabRect(1).isNull());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.scrollArrowRect(1).center());
    EXPECT_TRUE(strip.tabRect(1).isNull());
    EXPECT_EQ(selected.count(), 0);  // scrolling picks nothing
    EXPECT_EQ(strip.currentIndex(), 18);
}

// A tab dragged along the strip takes each place it passes, staying the current one; a
// twitch of the mouse smaller than a drag moves nothing.
TEST(TabStrip, ADraggedTabTakesThePlacesItPasses) {
    TabStrip strip;
    strip.resize(800, 28);
    for (const char* caption : {"一", "二", "三", "四"}) {
        strip.addTab(QString::fromUtf8(caption));
    }
    QSignalSpy moved(&strip, &TabStrip::tabMoved);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, strip.mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(&strip, &event);
    };
    const QPoint start = strip.tabRect(1).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(2, 0), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);
    send(QEvent::MouseMove, strip.tabRect(3).center(), Qt::LeftButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0], (QList<QVariant>{1, 3}));
    // Drawn under the pointer, held where it was taken, while its place stays the third.
    const int third = strip.tabRect(3).left();
    send(QEvent::MouseMove, strip.tabRect(3).center() + QPoint(10, 0), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(strip.tabRect(3).left(), third + 10);
    send(QEvent::MouseMove, QPoint(790, 10), Qt::LeftButton);  // past the last tab
    send(QEvent::MouseButtonRelease, QPoint(790, 10), Qt::NoButton);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved[1], (QList<QVariant>{3, 4}));
    QStringList order;
    for (int i = 1; i <= strip.count(); ++i) {
        order << strip.caption(i);
    }
    EXPECT_EQ(order.join(""), "二三四一");
    EXPECT_EQ(strip.currentIndex(), 4);

    // After the release, moving the mouse drags nothing; moving by program keeps the current tab.
    send(QEvent::MouseMove, strip.tabRect(1).center(), Qt::NoButton);
    EXPECT_EQ(moved.count(), 2);
    strip.setCurrentIndex(2);
    strip.moveTab(4, 1);
    EXPECT_EQ(strip.caption(1), "一");
    EXPECT_EQ(strip.currentIndex(), 3);
    strip.moveTab(3, 4);
    EXPECT_EQ(strip.currentIndex(), 4);
}

// A tab let go well above or below the strip leaves it for a window of its own; one let go on
// or near the strip, or a twitch, does not.
TEST(TabStrip, ATabLetGoAwayFromTheStripIsDraggedOut) {
    TabStrip strip;
    strip.resize(800, 28);
    for (const char* caption : {"一", "二", "三"}) {
        strip.addTab(QString::fromUtf8(caption));
    }
    QSignalSpy out(&strip, &TabStrip::tabDraggedOut);
    const auto drag = [&](int tab, QPoint to) {
        const QPoint from = strip.tabRect(tab).center();
        for (const auto& [type, at, held] :
             {std::tuple{QEvent::MouseButtonPress, from, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, to, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, to, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, at, strip.mapToGlobal(at), Qt::LeftButton, held, {});
            QCoreApplication::sendEvent(&strip, &event);
        }
    };
    drag(2, strip.tabRect(2).center() + QPoint(0, 20));  // still by the strip
    drag(2, strip.tabRect(2).center() + QPoint(1, 1));   // a twitch
    EXPECT_EQ(out.count(), 0);
    drag(2, strip.tabRect(2).center() + QPoint(30, 120));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0][0].toInt(), 2);
    EXPECT_EQ(out[0][1].toPoint(), strip.mapToGlobal(strip.tabRect(2).center() + QPoint(30, 120)));
    drag(3, QPoint(100, -80));
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out[1][0].toInt(), 3);
    EXPECT_EQ(strip.count(), 3);  // the window takes the tab away, not the strip
}

// A link dropped names the tab under it (0 beside the tabs) and its address; plain text comes
// with its blanks run together. Files from another program (no drag of the program's own) come
// as files.
TEST(TabStrip, ADropNamesItsPlaceAndText) {
    struct DropStrip : TabStrip {
        using TabStrip::dropEvent;
    } strip;
    strip.resize(800, 28);
    strip.addTab("一");
    strip.addTab("二");
    QSignalSpy dropped(&strip, &TabStrip::dropped);
    QMimeData link;
    link.setUrls({QUrl("http://a.test/x")});
    QDropEvent onSecond(strip.tabRect(2).center(), Qt::CopyAction, &link, Qt::LeftButton, {});
    strip.dropEvent(&onSecond);
    QMimeData text;
    text.setText("  天气\n预报 ");
    QDropEvent beside(QPoint(790, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    strip.dropEvent(&beside);
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_EQ(dropped[0], (QList<QVariant>{2, QString("http://a.test/x")}));
    EXPECT_EQ(dropped[1], (QList<QVariant>{0, QString("天气 预报")}));

    QSignalSpy files(&strip, &TabStrip::fileDropped);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/报告.pdf")});
    QDropEvent fromFiles(strip.tabRect(1).center(), Qt::CopyAction, &file, Qt::LeftButton, {});
    strip.dropEvent(&fromFiles);
    ASSERT_EQ(files.count(), 1);
    EXPECT_EQ(files[0], (QList<QVariant>{1, QUrl::fromLocalFile("/tmp/报告.pdf")}));
    EXPECT_EQ(dropped.count(), 2);
}

}  // namespace
}  // namespace tarvel::ui

namespace tarvel::ui {
namespace {

QString order(const TabStrip& strip) {
    QString text;
    for (int i = 1; i <= strip.count(); ++i) {
        text += strip.caption(i);
    }
    return text;
}

// Pinned tabs come first, narrow and without a close button, and stay in sight however far
// the others scroll; new tabs and dragged ones never mix with them.
TEST(TabStrip, PinnedTabsStayFirstNarrowAndInSight) {
    TabStrip strip;
    strip.resize(600, 28);
    strip.show();
    for (const char* caption : {"一", "二", "三", "四"}) {
        strip.addTab(QString::fromUtf8(caption));
    }
    strip.setCurrentIndex(2);
    EXPECT_EQ(strip.setPinned(3, true), 1);
    EXPECT_EQ(strip.setPinned(4, true), 2);
    EXPECT_EQ(order(strip), "三四一二");
    EXPECT_EQ(strip.currentIndex(), 4);  // still 二
    EXPECT_EQ(strip.pinnedCount(), 2);
    EXPECT_LT(strip.tabRect(1).width(), 50);
    EXPECT_EQ(strip.tabRect(1).left(), 0);
    EXPECT_LT(strip.tabRect(2).right(), strip.tabRect(3).left());
    EXPECT_TRUE(strip.closeButtonRect(1).isNull());
    EXPECT_TRUE(strip.tabRect(1).contains(strip.stateMarkRect(1)));

    EXPECT_EQ(strip.insertTab(1, "五"), 3);  // after the pinned ones
    strip.moveTab(3, 1);                     // across the line: refused
    EXPECT_EQ(order(strip), "三四五一二");

    // A pinned tab dragged far right stays the last pinned one.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, strip.mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(&strip, &event);
    };
    send(QEvent::MouseButtonPress, strip.tabRect(1).center(), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(500, 10), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(500, 10), Qt::NoButton);
    EXPECT_EQ(order(strip), "四三五一二");

    // Many tabs: the others scroll between the arrows, the pinned ones stay.
    for (int i = 0; i < 20; ++i) {
        strip.addTab("页");
    }
    EXPECT_EQ(strip.tabRect(1).left(), 0);
    EXPECT_FALSE(strip.tabRect(2).isNull());
    EXPECT_TRUE(strip.tabRect(3).isNull());
    EXPECT_GE(strip.scrollArrowRect(-1).left(), strip.tabRect(2).right());
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(strip.count())));
    EXPECT_TRUE(strip.rect().contains(strip.newTabButtonRect()));
    strip.setCurrentIndex(3);
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(3)));

    // Let go, a tab goes back to the start of the others.
    EXPECT_EQ(strip.setPinned(1, false), 2);
    EXPECT_EQ(strip.pinnedCount(), 1);
    EXPECT_FALSE(strip.closeButtonRect(1).isNull() && strip.closeButtonRect(2).isNull());
}

// A double click on a tab's body is reported for the window to close it; quick clicks on close
// buttons close tab after tab, and a first click on another tab reports nothing.
TEST(TabStrip, ADoubleClickOnATabIsReportedAndQuickClosesStayClicks) {
    TabStrip strip;
    strip.resize(800, 28);
    strip.show();
    for (const char* caption : {"一", "二", "三"}) {
        strip.addTab(QString::fromUtf8(caption));
    }
    QSignalSpy doubled(&strip, &TabStrip::tabDoubleClicked);
    QSignalSpy closed(&strip, &TabStrip::closeClicked);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center());
    QTest::mouseDClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center());
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0][0].toInt(), 2);

    // Two quick clicks on a close button: the second counts as a click of its own.
    const QPoint close = strip.closeButtonRect(3).center();
    QTest::mousePress(&strip, Qt::LeftButton, {}, close);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, close);
    QMouseEvent second(QEvent::MouseButtonDblClick, close, strip.mapToGlobal(close), Qt::LeftButton,
                       Qt::LeftButton, {});
    QCoreApplication::sendEvent(&strip, &second);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, close);
    EXPECT_EQ(closed.count(), 2);
    // The first click on the close button, the second on a tab's body: no double click.
    const QPoint body = strip.tabRect(3).center();
    QMouseEvent onBody(QEvent::MouseButtonDblClick, body, strip.mapToGlobal(body), Qt::LeftButton,
                       Qt::LeftButton, {});
    QTest::mousePress(&strip, Qt::LeftButton, {}, close);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, close);
    QCoreApplication::sendEvent(&strip, &onBody);
    EXPECT_EQ(doubled.count(), 1);
}

}  // namespace
}  // namespace tarvel::ui
