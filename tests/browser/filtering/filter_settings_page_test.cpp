#include "browser/filtering/filter_settings_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "browser/filtering/content_filter.h"
#include "browser/filtering/filter_set.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

// 设置 → 广告过滤 shows every list, and what the user changes there is kept.
TEST(FilterSettingsPage, ListsEveryListAndKeepsWhatTheUserChanges) {
    test::OpenBrowserStore store;
    SiteSettings settings(&store.database());
    ContentFilter filter(&settings, &store.database(), store.dir.path());
    FilterSettingsPage page(filter);
    QTreeWidget* lists = page.lists();
    ASSERT_EQ(lists->topLevelItemCount(), 4);  // EasyList, EasyPrivacy, two offered lists
    EXPECT_EQ(lists->topLevelItem(0)->text(0), "EasyList（Debian）");
    EXPECT_EQ(lists->topLevelItem(2)->text(0), "AdGuard 中文过滤规则");
    EXPECT_EQ(lists->topLevelItem(2)->text(3), "未启用");

    // A list added is on (nothing listens on port 9: its fetch fails at once, and says so).
    page.addList("http://127.0.0.1:9/cn.txt");
    ASSERT_EQ(lists->topLevelItemCount(), 5);
    EXPECT_TRUE(filter.subscriptions().all()[2].enabled);
    lists->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(filter.subscriptions().all()[2].enabled);
    lists->topLevelItem(4)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(filter.subscriptions().all()[2].enabled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filter.isUpdating(); }, 20000));
    EXPECT_EQ(lists->topLevelItem(4)->text(3), "下载失败：无法连接");
    lists->setCurrentItem(lists->topLevelItem(4));
    page.removeSelectedList();
    EXPECT_EQ(filter.subscriptions().all().size(), 2u);
    lists->setCurrentItem(lists->topLevelItem(0));
    page.removeSelectedList();  // the default lists stay
    EXPECT_EQ(lists->topLevelItemCount(), 4);

    page.enabledBox()->setChecked(false);
    EXPECT_FALSE(filter.isEnabled());
    EXPECT_FALSE(Preferences(settings).get(preferences::kContentFilter));
}

// A list that holds more than one list may is used up to the limits, and its state says how
// many of its rules were left out.
TEST(FilterSettingsPage, AListPastTheLimitsSaysHowManyRulesAreLeftOut) {
    test::OpenBrowserStore store;
    SiteSettings settings(&store.database());
    ContentFilter filter(&settings, &store.database(), store.dir.path());
    const std::string address = "http://127.0.0.1:9/regexes.txt";
    ASSERT_TRUE(filter.subscriptions().add(address, "正则", true));
    const std::filesystem::path copy = filter.subscriptions().copyOf(address);
    std::filesystem::create_directories(copy.parent_path());
    {
        std::ofstream out(copy);
        out << "||ads.example^\n";
        for (std::size_t i = 0; i < FilterSet::kMostRegexes + 25; ++i) {
            out << "/track" << i << "[0-9]/\n";
        }
    }
    filter.subscriptions().recordUpdate(address, 1'026, 1);
    FilterSettingsPage page(filter);
    filter.reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filter.isReading(); }, 20000));
    EXPECT_EQ(filter.rulesOverLimit(address), 25u);
    QTreeWidget* lists = page.lists();
    ASSERT_EQ(lists->topLevelItemCount(), 5);
    EXPECT_EQ(lists->topLevelItem(4)->text(0), "正则");
    EXPECT_EQ(lists->topLevelItem(4)->text(3), "使用中（超出一个列表的上限：25 条规则未用）");
    EXPECT_EQ(lists->topLevelItem(0)->text(3).left(3), "使用中");
    EXPECT_TRUE(
        filter.filters()
            ->network()
            .decide(FilterRequest("https://ads.example/x", "https://a.cn/", RequestType::Script))
            .blocked);
}

}  // namespace
}  // namespace tarvel
