#include "browser/filtering/element_hiding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/filtering/filter_set.h"

namespace tarvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> hiddenOn(const char* list, const char* host) {
    FilterSet filters;
    filters.addList(list);
    filters.build();
    return filters.hiding().selectorsFor(host);
}

TEST(ElementHiding, ChoosesTheRulesOfTheSiteAndItsParentDomains) {
    const char* list =
        "##.ad-box\n"
        "sina.com.cn##.sina-ad\n"
        "news.sina.com.cn,~m.news.sina.com.cn##.news-ad\n"
        "~qq.com##.not-on-qq\n"
        "163.com#@#.ad-box\n"
        "##.lifted\n#@#.lifted\n"
        "example.com#?#div:has-text(ad)\n"
        "example.com##+js(noeval)\n";
    EXPECT_THAT(hiddenOn(list, "www.sina.com.cn"),
                ElementsAre(".ad-box", ".not-on-qq", ".sina-ad"));
    EXPECT_THAT(hiddenOn(list, "news.sina.com.cn"),
                ElementsAre(".ad-box", ".not-on-qq", ".sina-ad", ".news-ad"));
    EXPECT_THAT(hiddenOn(list, "m.news.sina.com.cn"),
                ElementsAre(".ad-box", ".not-on-qq", ".sina-ad"));
    EXPECT_THAT(hiddenOn(list, "news.qq.com"), ElementsAre(".ad-box"));
    EXPECT_THAT(hiddenOn(list, "www.163.com"), ElementsAre(".not-on-qq"));
    EXPECT_THAT(hiddenOn(list, "example.com"), ElementsAre(".ad-box", ".not-on-qq"));
}

TEST(ElementHiding, PageExceptionsLiftAllOrTheGenericRules) {
    const char* list =
        "##.ad\nshop.cn##.shop-ad\nbank.cn##.bank-ad\nfree.cn##.x\n"
        "@@||shop.cn^$generichide\n@@||bank.cn^$elemhide\n@@||free.cn^$document\n";
    EXPECT_THAT(hiddenOn(list, "www.shop.cn"), ElementsAre(".shop-ad"));
    EXPECT_THAT(hiddenOn(list, "www.bank.cn"), IsEmpty());
    EXPECT_THAT(hiddenOn(list, "free.cn"), IsEmpty());
    EXPECT_THAT(hiddenOn(list, "other.cn"), ElementsAre(".ad"));
}

// The sheets a frame asks for: its site's (the site's and its parent domains' own rules, and
// the generic rules that need no class or id), and the generic rules of the classes and ids it
// holds; less the exceptions made for the site, nothing where a page exception lifts hiding.
TEST(ElementHiding, SheetsHoldWhatTheFramesSiteAndKeysNeed) {
    FilterSet filters;
    filters.addList(
        "##.ad-box\n"
        "###banner\n"
        "##div.sponsor > a\n"
        "##div[id^=\"gpt-ad\"]\n"
        "sina.com.cn##.sina-ad\n"
        "news.sina.com.cn,~m.news.sina.com.cn##.news-ad\n"
        "news.sina.com.cn#@#.sina-ad\n"
        "news.sina.com.cn#@#.ad-box\n"
        "bank.cn##.bank-ad\n@@||bank.cn^$elemhide\n"
        "shop.cn##.shop-ad\n@@||shop.cn^$generichide\n"
        "中文.cn##div[title=\"广告\"]\n");
    filters.build();
    const ElementHiding& hiding = filters.hiding();
    const std::string hide = "{display:none!important}\n";
    const std::string always = "div[id^=\"gpt-ad\"]" + hide;
    EXPECT_EQ(hiding.siteSheet("www.sina.com.cn"), always + ".sina-ad" + hide);
    EXPECT_EQ(hiding.siteSheet("news.sina.com.cn"), always + ".news-ad" + hide);
    EXPECT_EQ(hiding.siteSheet("m.news.sina.com.cn"), always);
    EXPECT_EQ(hiding.siteSheet("www.shop.cn"), ".shop-ad" + hide);
    EXPECT_EQ(hiding.siteSheet("www.bank.cn"), "");
    EXPECT_EQ(hiding.siteSheet(""), "");
    EXPECT_EQ(hiding.siteSheet("www.中文.cn"), always + "div[title=\"广告\"]" + hide);

    const std::vector<std::string> keys{".ad-box", "#banner", ".sponsor", ".content", "#x{}"};
    EXPECT_EQ(hiding.genericSheet("www.163.com", keys),
              ".ad-box" + hide + "#banner" + hide + "div.sponsor > a" + hide);
    EXPECT_EQ(hiding.genericSheet("news.sina.com.cn", keys),
              "#banner" + hide + "div.sponsor > a" + hide);
    EXPECT_EQ(hiding.genericSheet("www.shop.cn", keys), "");
    EXPECT_EQ(hiding.genericSheet("www.bank.cn", keys), "");
    // Together they hide what the page's selectors say.
    EXPECT_THAT(hiding.selectorsFor("news.sina.com.cn"),
                ElementsAre("#banner", "div.sponsor > a", "div[id^=\"gpt-ad\"]", ".news-ad"));
}

// A selector that would end its rule, or comment out or start the sheet's next ones, is no
// selector: the rule is left out. The script holds no rule, only where to ask.
TEST(ElementHiding, SelectorsCannotBreakOutOfTheirRule) {
    FilterSet filters;
    const ListCount count = filters.addList(
        "##body{display:none}div\n##.a}body{x:y\n##.b/*\n##@import url(x)\n##.fine\n");
    filters.build();
    EXPECT_EQ(count.rules, 1u);
    EXPECT_THAT(filters.hiding().selectorsFor("a.cn"), ElementsAre(".fine"));
    const std::string script = filters.hiding().script("tarvel-sheet:hiding/1/\"</script>");
    EXPECT_EQ(script.find(".fine"), std::string::npos);
    EXPECT_NE(script.find(R"(const SHEET = "tarvel-sheet:hiding/1/\"\u003c/script\u003e";)"),
              std::string::npos);
}

}  // namespace
}  // namespace tarvel
