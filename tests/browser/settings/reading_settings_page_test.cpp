/*
 * Drives the reading settings page over a temporary database, acting on its widgets and then
 * reading the stored values back. No confirm step comes between, so each click or toggle has to
 * write by itself.
 */
#include "browser/settings/reading_settings_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

// 设置 → 阅读 lists the sites converted always and each site's night mode; what is chosen
// there, or deleted, is kept at once.
TEST(ReadingSettingsPage, ChoicesAndSitesAreKept) {
    test::OpenBrowserStore store;
    SiteSettings settings(&store.database());
    // Stored before the page is made, since the page fills its lists while it is built.
    settings.setValue("www.example.com.tw", site_values::kChinese, "t2s");
    settings.setValue("news.example.hk", site_values::kChinese, "t2s");
    settings.setValue("dark.example.cn", site_values::kNight, "on");
    settings.setValue("light.example.cn", site_values::kNight, "off");
    ReadingSettingsPage page(settings);

    ASSERT_EQ(page.alwaysList()->count(), 2);
    ASSERT_EQ(page.nightList()->count(), 2);
    EXPECT_EQ(page.nightList()->item(0)->text(), "dark.example.cn　开启");
    EXPECT_EQ(page.nightList()->item(1)->text(), "light.example.cn　关闭");

    page.alwaysList()->item(0)->setSelected(true);
    // Read before the click, which removes the row. Taking the name from the row also leaves the
    // order of the two sites open.
    const QString removed = page.alwaysList()->item(0)->text();
    page.removeAlwaysButton()->click();
    EXPECT_EQ(page.alwaysList()->count(), 1);
    EXPECT_FALSE(settings.value(removed.toStdString(), site_values::kChinese));
    EXPECT_EQ(settings.sitesWith(site_values::kChinese).size(), 1u);
    // Row 1 is light.example.cn, as checked above; the dark site's value has to survive its
    // removal.
    page.nightList()->item(1)->setSelected(true);
    page.removeNightButton()->click();
    EXPECT_FALSE(settings.value("light.example.cn", site_values::kNight));
    EXPECT_EQ(settings.value("dark.example.cn", site_values::kNight), "on");

    // Nothing was stored for this choice, so "t" is the default.
    EXPECT_TRUE(page.formsChoice("t")->isChecked());
    page.formsChoice("hk")->setChecked(true);
    // A new Preferences over the same settings reads what the page has just written.
    EXPECT_EQ(Preferences(settings).get(preferences::kTraditionalForms), "hk");
    page.offerBox()->setChecked(false);
    EXPECT_FALSE(Preferences(settings).get(preferences::kOfferSimplified));
    page.nightAllBox()->setChecked(true);
    EXPECT_TRUE(Preferences(settings).get(preferences::kNightModeAll));
}

}  // namespace
}  // namespace tarvel
