#include "browser/storage/browser_database.h"

#include <gtest/gtest.h>

#include <fstream>

#include "browser/site_settings/site_settings.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// Values go in and out as they are, quotes and all, and last to the next opening; the file is
// encrypted.
TEST(BrowserDatabase, SiteSettingsAreKeptEncrypted) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "cnn");
    {
        BrowserDatabase store;
        ASSERT_EQ(store.open(dir.path()), BrowserDatabase::Opened::Ready);
        SiteSettings settings(&store.database());
        settings.setValue("o'brien.example", "zoom", "1.25");
        settings.setValue("b.example", "zoom", "0.5");
        settings.setValue("", "search_template", "http://x/?q=%s&a='1'");
        settings.setValue("b.example", "zoom", "0.75");
        settings.remove("nowhere", "zoom");
    }
    BrowserDatabase store;
    ASSERT_EQ(store.open(dir.path()), BrowserDatabase::Opened::Ready);
    SiteSettings settings(&store.database());
    EXPECT_EQ(settings.value("o'brien.example", "zoom"), "1.25");
    EXPECT_EQ(settings.value("", "search_template"), "http://x/?q=%s&a='1'");
    EXPECT_EQ(settings.value("b.example", "other"), std::nullopt);
    const std::vector<std::pair<std::string, std::string>> zoomed = {{"b.example", "0.75"},
                                                                     {"o'brien.example", "1.25"}};
    EXPECT_EQ(settings.sitesWith("zoom"), zoomed);
    settings.remove("b.example", "zoom");
    EXPECT_EQ(settings.value("b.example", "zoom"), std::nullopt);

    std::ifstream file(dir / "cnn" / "browser.db", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.find("brien"), std::string::npos);
}

// A file that cannot be read with the key is set aside, never lost, and a new one begun;
// without a database nothing is kept and nothing breaks.
TEST(BrowserDatabase, ADamagedFileIsSetAside) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "cnn");
    std::ofstream(dir / "cnn" / "browser.db") << std::string(8192, 'x');
    BrowserDatabase store;
    EXPECT_EQ(store.open(dir.path()), BrowserDatabase::Opened::SetAside);
    EXPECT_TRUE(std::filesystem::exists(dir / "cnn" / "browser.db.damaged"));
    SiteSettings settings(&store.database());
    settings.setValue("a.example", "zoom", "2");
    EXPECT_EQ(settings.value("a.example", "zoom"), "2");

    SiteSettings none(nullptr);
    none.setValue("a.example", "zoom", "2");
    EXPECT_EQ(none.value("a.example", "zoom"), std::nullopt);
    EXPECT_TRUE(none.sitesWith("zoom").empty());
}

// A private window's settings read the kept values; what it sets, removes or clears for a site
// stays with it, while the browser's own preferences are still kept.
TEST(BrowserDatabase, APrivateWindowsSiteValuesStayWithIt) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "cnn");
    BrowserDatabase store;
    ASSERT_EQ(store.open(dir.path()), BrowserDatabase::Opened::Ready);
    SiteSettings kept(&store.database());
    kept.setValue("a.example", "zoom", "1.5");
    kept.setValue("b.example", "zoom", "0.5");
    SiteSettings window(&store.database(), SiteSettings::SiteValues::ForThisWindow);
    EXPECT_EQ(window.value("a.example", "zoom"), "1.5");

    window.setValue("a.example", "zoom", "2");
    window.remove("b.example", "zoom");
    window.setValue("c.example", "zoom", "3");
    window.setValue("", "search_template", "http://s/?q=%s");
    const std::vector<std::pair<std::string, std::string>> seen = {{"a.example", "2"},
                                                                   {"c.example", "3"}};
    EXPECT_EQ(window.sitesWith("zoom"), seen);
    EXPECT_EQ(window.value("b.example", "zoom"), std::nullopt);
    const std::vector<std::pair<std::string, std::string>> unchanged = {{"a.example", "1.5"},
                                                                        {"b.example", "0.5"}};
    EXPECT_EQ(kept.sitesWith("zoom"), unchanged);
    EXPECT_EQ(kept.value("", "search_template"), "http://s/?q=%s");

    window.removeSites();
    EXPECT_EQ(window.value("a.example", "zoom"), std::nullopt);
    EXPECT_TRUE(window.sitesWith("zoom").empty());
    EXPECT_EQ(kept.sitesWith("zoom"), unchanged);
    window.setValue("d.example", "zoom", "4");
    EXPECT_EQ(window.sitesWith("zoom").size(), 1u);
}

}  // namespace
}  // namespace tarvel
