/*
 * Checks the stepping between fixed zoom levels and the percent text, then SiteZoom, which keeps
 * its levels through SiteSettings in a database opened for the test.
 */
#include "browser/page_tools/zoom_levels.h"

#include <gtest/gtest.h>

#include "browser/site_settings/site_settings.h"
#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

// A zoom between two levels moves to the neighbour in the direction of the step: 1.2 goes up to
// 1.25 or down to 1.1. One beyond the ends comes back to the nearest end, as 9.0 does to 5.0.
TEST(ZoomLevels, StepsThroughTheUsualLevelsWithinTheEnds) {
    const struct {
        double from;
        int steps;
        double to;
    } cases[] = {{1.0, 1, 1.1},  {1.0, -1, 0.9}, {1.0, 2, 1.25},  {0.25, -1, 0.25}, {5.0, 1, 5.0},
                 {1.2, 1, 1.25}, {1.2, -1, 1.1}, {0.1, 1, 0.25},  {9.0, -1, 5.0},   {0.9, 1, 1.0},
                 {1.0, 0, 1.0},  {1.0, 30, 5.0}, {1.0, -30, 0.25}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(steppedZoom(c.from, c.steps), c.to) << c.from << " " << c.steps;
    }
    EXPECT_EQ(zoomText(1.25), "125%");
    EXPECT_EQ(zoomText(1.0 / 3), "33%");
}

// Each host keeps its own level; 100 % and pages without a host keep nothing.
TEST(ZoomLevels, KeptPerHost) {
    test::OpenBrowserStore store;
    ASSERT_EQ(store.opened, BrowserDatabase::Opened::Ready);
    SiteSettings settings(&store.database());
    SiteZoom zoom(settings);
    zoom.keep(QUrl("http://a.example/x"), 1.5);
    zoom.keep(QUrl("file:///tmp/a.html"), 2.0);
    // Kept under http, found under https with another port and path: only the host counts.
    EXPECT_DOUBLE_EQ(zoom.zoomFor(QUrl("https://a.example:8443/other")), 1.5);
    EXPECT_DOUBLE_EQ(zoom.zoomFor(QUrl("http://b.example/")), 1.0);
    EXPECT_DOUBLE_EQ(zoom.zoomFor(QUrl("file:///tmp/a.html")), 1.0);
    // Going back to 1.0 must remove the stored entry, not store a 1.
    zoom.keep(QUrl("http://a.example/"), 1.0);
    EXPECT_TRUE(settings.sitesWith("zoom").empty());
    // A stored value that is no number reads as the default.
    settings.setValue("c.example", "zoom", "nonsense");
    EXPECT_DOUBLE_EQ(zoom.zoomFor(QUrl("http://c.example/")), 1.0);
}

}  // namespace
}  // namespace tarvel
