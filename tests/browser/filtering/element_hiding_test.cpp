#include "browser/filtering/element_hiding.h"

#include <algorithm>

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

// The script carries its table as JSON inside JavaScript: a selector cannot end the string or
// the script it stands in.
TEST(ElementHiding, ScriptQuotesEverySelector) {
    FilterSet filters;
    filters.addList("##a[href=\"x\\\"]\n##div > p</script>\na.cn##.y\n");
    filters.build();
    const std::string script = filters.hiding().script({"off.cn"});
    EXPECT_NE(script.find(R"(a[href=\"x\\\"])"), std::string::npos);
    EXPECT_EQ(script.find("</script>"), std::string::npos);
    EXPECT_NE(script.find(R"("o":{"off.cn":1})"), std::string::npos);
    // A site's own rules are not in it (its sheet is asked for), and it is ASCII alone.
    EXPECT_EQ(script.find("a.cn"), std::string::npos);
    EXPECT_TRUE(std::all_of(script.begin(), script.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// The sheet a frame links for its site: the site's and its parent domains' own rules, less
// the exceptions made for it, nothing where a page exception lifts hiding, no generic rule.
TEST(ElementHiding, SiteSheetHoldsTheSitesOwnRulesAlone) {
    FilterSet filters;
    filters.addList(
        "##.ad-box\n"
        "sina.com.cn##.sina-ad\n"
        "news.sina.com.cn,~m.news.sina.com.cn##.news-ad\n"
        "news.sina.com.cn#@#.sina-ad\n"
        "bank.cn##.bank-ad\n@@||bank.cn^$elemhide\n"
        "中文.cn##div[title=\"广告\"]\n");
    filters.build();
    const ElementHiding& hiding = filters.hiding();
    const std::string hide = "{display:none!important}\n";
    EXPECT_EQ(hiding.siteSheet("www.sina.com.cn"), ".sina-ad" + hide);
    EXPECT_EQ(hiding.siteSheet("news.sina.com.cn"), ".news-ad" + hide);
    EXPECT_EQ(hiding.siteSheet("m.news.sina.com.cn"), "");
    EXPECT_EQ(hiding.siteSheet("www.bank.cn"), "");
    EXPECT_EQ(hiding.siteSheet("news.qq.com"), "");
    EXPECT_EQ(hiding.siteSheet(""), "");
    EXPECT_EQ(hiding.siteSheet("www.中文.cn"), "div[title=\"广告\"]" + hide);
    // What the script and the sheet hide together is what the page's selectors say.
    EXPECT_THAT(hiding.selectorsFor("news.sina.com.cn"), ElementsAre(".ad-box", ".news-ad"));
}

}  // namespace
}  // namespace tarvel
