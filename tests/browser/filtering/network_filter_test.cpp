/*
 * Gives small filter lists as text to a FilterSet and asks its NetworkFilter about single
 * requests. Where a decision is wanted the order is addList(), build(), then decide() for ordinary
 * requests or decidePopup() for pop-ups. A table covers the rule syntax row by row; the other
 * tests look at the counts addList() returns, the rule a decision names, hosts whose keys collide,
 * and pop-up rules.
 */
#include "browser/filtering/network_filter.h"

#include <gtest/gtest.h>

#include "browser/filtering/filter_set.h"

namespace tarvel {
namespace {

struct Case {
    const char* rules;  // a list, lines separated by "\n"
    const char* address;
    // The page the request comes from. It settles $third-party, $domain= and exceptions for a
    // whole page, while the rule's pattern is matched against the address.
    const char* page;
    RequestType type;
    // False stands for several outcomes alike: no rule matched, an exception won, or the rule was
    // left out.
    bool blocked;
};

std::string describe(const Case& c) {
    return std::string(c.rules) + " | " + c.address + " on " + c.page;
}

// Reduces the decision to its verdict; the set must have been built before.
bool blocked(const FilterSet& filters, const Case& c) {
    return filters.network().decide(FilterRequest(c.address, c.page, c.type)).blocked;
}

constexpr auto kScript = RequestType::Script;
constexpr auto kImage = RequestType::Image;
constexpr auto kFrame = RequestType::Subdocument;
constexpr auto kXhr = RequestType::Xhr;
constexpr auto kPage = RequestType::Document;

// Each rule kind and option, with the requests it must and must not take.
TEST(NetworkFilter, DecidesEachRuleKindAndOptionAsTheListsMeanThem) {
    const Case cases[] = {
        // "||host^": the host and its subdomains, not a host that merely ends the same
        {"||ads.example.com^", "https://ads.example.com/x.js", "https://a.cn/", kScript, true},
        {"||ads.example.com^", "https://cdn.ads.example.com/x", "https://a.cn/", kScript, true},
        {"||ads.example.com^", "https://badads.example.com/x", "https://a.cn/", kScript, false},
        {"||ads.example.com^", "https://ads.example.com.cn/x", "https://a.cn/", kScript, false},
        {"||example.com/ads/", "https://www.example.com/ads/1.gif", "https://a.cn/", kImage, true},
        {"||example.com/ads/", "https://www.example.com/x/ads/1", "https://a.cn/", kImage, false},
        // "|" anchors and "^"
        {"|https://track.", "https://track.cn/p", "https://a.cn/", kImage, true},
        {"|https://track.", "https://x.cn/?u=https://track.cn", "https://a.cn/", kImage, false},
        {".gif|", "https://a.cn/b.gif", "https://a.cn/", kImage, true},
        {".gif|", "https://a.cn/b.gif?x", "https://a.cn/", kImage, false},
        {"/banner^", "https://a.cn/banner?x=1", "https://a.cn/", kImage, true},
        {"/banner^", "https://a.cn/banner", "https://a.cn/", kImage, true},  // the end
        {"/banner^", "https://a.cn/banners/1", "https://a.cn/", kImage, false},
        // "*"
        {"/ad*/img.", "https://a.cn/adserver/img.gif", "https://a.cn/", kImage, true},
        {"/ad*/img.", "https://a.cn/img.ad/", "https://a.cn/", kImage, false},
        {"||cdn.cn/*.php?zone=", "https://cdn.cn/x/y.php?zone=3", "https://a.cn/", kScript, true},
        // case: folded unless $match-case
        {"/AdFrame.", "https://a.cn/adframe.js", "https://a.cn/", kScript, true},
        {"/AdFrame.$match-case", "https://a.cn/adframe.js", "https://a.cn/", kScript, false},
        {"/AdFrame.$match-case", "https://a.cn/AdFrame.js", "https://a.cn/", kScript, true},
        // third party by registrable domain (the public suffix list)
        {"||tj.163.com^$third-party", "https://tj.163.com/t.js", "https://www.163.com/", kScript,
         false},
        {"||tj.163.com^$third-party", "https://tj.163.com/t.js", "https://qq.com/", kScript, true},
        {"||s.tj.cn^$third-party", "https://s.tj.cn/t.js", "https://www.tj.cn/", kScript, true},
        {"||sina.com.cn^$~third-party", "https://i.sina.com.cn/a", "https://news.sina.com.cn/",
         kImage, true},
        {"||sina.com.cn^$~third-party", "https://i.sina.com.cn/a", "https://sohu.com/", kImage,
         false},
        {"||a.com.cn^$third-party", "https://x.a.com.cn/", "https://x.b.com.cn/", kImage, true},
        // types and their negations; a rule without types takes neither pages nor pop-ups
        {"||t.cn^$script", "https://t.cn/a", "https://a.cn/", kImage, false},
        {"||t.cn^$script,image", "https://t.cn/a", "https://a.cn/", kImage, true},
        {"||t.cn^$~script", "https://t.cn/a", "https://a.cn/", kScript, false},
        {"||t.cn^$~script", "https://t.cn/a", "https://a.cn/", kXhr, true},
        {"||t.cn^", "https://t.cn/", "https://t.cn/", kPage, false},
        {"||t.cn^$document", "https://t.cn/", "https://t.cn/", kPage, true},
        {"||t.cn^$subdocument", "https://t.cn/f.html", "https://a.cn/", kFrame, true},
        // $domain= with "~", the most specific domain deciding
        {"/ad.js$domain=a.cn", "https://x.cn/ad.js", "https://www.a.cn/", kScript, true},
        {"/ad.js$domain=a.cn", "https://x.cn/ad.js", "https://b.cn/", kScript, false},
        {"/ad.js$domain=~a.cn", "https://x.cn/ad.js", "https://www.a.cn/", kScript, false},
        {"/ad.js$domain=~a.cn", "https://x.cn/ad.js", "https://b.cn/", kScript, true},
        {"/ad.js$domain=a.cn|~m.a.cn", "https://x.cn/ad.js", "https://m.a.cn/", kScript, false},
        {"/ad.js$domain=a.cn|~m.a.cn", "https://x.cn/ad.js", "https://w.a.cn/", kScript, true},
        // exceptions win over blocks; $important blocks win over exceptions
        {"||t.cn^\n@@||t.cn/ok/", "https://t.cn/ok/1", "https://a.cn/", kImage, false},
        {"||t.cn^\n@@||t.cn/ok/", "https://t.cn/no/1", "https://a.cn/", kImage, true},
        {"||t.cn^$important\n@@||t.cn/ok/", "https://t.cn/ok/1", "https://a.cn/", kImage, true},
        {"||t.cn^\n@@||t.cn^$script", "https://t.cn/x", "https://a.cn/", kImage, true},
        // a whole page let through
        {"||t.cn^\n@@||a.cn^$document", "https://t.cn/x", "https://www.a.cn/p", kImage, false},
        {"||t.cn^\n@@||a.cn^$document", "https://t.cn/x", "https://b.cn/p", kImage, true},
        // regexes
        {"/^https?:\\/\\/[0-9]+\\.[a-z]+\\.xyz\\//$script", "https://123.ab.xyz/x", "https://a.cn/",
         kScript, true},
        {"/^https?:\\/\\/[0-9]+\\.[a-z]+\\.xyz\\//$script", "https://ab.ab.xyz/x", "https://a.cn/",
         kScript, false},
        {"/banner[0-9]+\\.gif/", "https://a.cn/BANNER12.gif", "https://a.cn/", kImage, true},
        // rules it cannot hold to are left out, never applied more widely
        {"||t.cn^$csp=script-src 'none'", "https://t.cn/", "https://a.cn/", kScript, false},
        {"||t.cn^$redirect=noop.js", "https://t.cn/x.js", "https://a.cn/", kScript, false},
        {"||t.cn^$domain=google.*", "https://t.cn/x.js", "https://google.cn/", kScript, false},
        {"/(?=ad)x/", "https://a.cn/adx", "https://a.cn/", kScript, false},  // no look-ahead
        {"a.*##.x", "https://a.cn/.x", "https://a.cn/", kScript,
         false},  // an entity's element rule
        // a rule without a word of its own, limited to sites: found by the page's host
        {"/^https?:\\/\\/[0-9a-z]{5,}\\.com\\//$script,domain=a.cn|b.cn", "https://abcde.com/x",
         "https://w.b.cn/", kScript, true},
        {"/^https?:\\/\\/[0-9a-z]{5,}\\.com\\//$script,domain=a.cn|b.cn", "https://abcde.com/x",
         "https://c.cn/", kScript, false},
        // $badfilter takes its twin back
        {"||t.cn^$script\n||t.cn^$script,badfilter", "https://t.cn/x", "https://a.cn/", kScript,
         false},
        // element rules and comments decide no request
        {"! ||t.cn^\nt.cn##.ad\n[Adblock Plus 2.0]", "https://t.cn/x", "https://a.cn/", kScript,
         false},
    };
    for (const Case& c : cases) {
        // Each row needs a set of its own, or rules would leak into later rows: ||t.cn^$important,
        // for one, would block the script request of the $csp row, which must pass.
        FilterSet filters;
        filters.addList(c.rules);
        filters.build();
        // EXPECT lets the remaining rows run after a failure, and the description tells which row
        // it was.
        EXPECT_EQ(blocked(filters, c), c.blocked) << describe(c);
    }
}

TEST(NetworkFilter, CountsWhatItAppliesAndWhatItLeavesOut) {
    FilterSet filters;
    // The counts come from addList() itself, so no build() is needed here.
    const ListCount count = filters.addList(
        "[Adblock Plus 2.0]\n! comment\n||a.cn^\n##.ad\nexample.com#?#div:has-text(ad)\n"
        "example.com##+js(noeval)\n||b.cn^$rewrite=abp-resource:blank-js\n\n@@||c.cn^\n"
        "flashscore.*##.box\n");
    // The three are ||a.cn^, ##.ad and @@||c.cn^: element rules and exceptions count as well as
    // blocks.
    EXPECT_EQ(count.rules, 3u);
    // The four are the #?# rule, the +js() rule, the $rewrite rule and the element rule for
    // flashscore.*. The header, the comment and the blank line fall under neither count, which
    // accounts for all ten lines.
    EXPECT_EQ(count.unsupported, 4u);
}

// The rule that decided is the one the tool prints: the block, or the exception that won.
TEST(NetworkFilter, NamesTheRuleThatDecided) {
    FilterSet filters;
    // Two pairs overlap: the exception lies inside the t.cn block, and every address on ad.v.cn
    // also matches ||v.cn^.
    filters.addList("||t.cn^$image\n@@||t.cn/ok/$image\n||ad.v.cn^\n||v.cn^\n");
    filters.build();
    const auto decide = [&](const char* address) {
        return filters.network().decide(FilterRequest(address, "https://a.cn/", kImage));
    };
    EXPECT_EQ(decide("https://t.cn/x").rule, "||t.cn^$image");
    // Both t.cn rules match here, and the exception is named because it won.
    EXPECT_EQ(decide("https://t.cn/ok/1").rule, "@@||t.cn/ok/$image");
    // Both v.cn rules match; the one named has the more specific host and also stands first in the
    // list.
    EXPECT_EQ(decide("https://x.ad.v.cn/").rule, "||ad.v.cn^");
    // No rule matches, so there is none to name.
    EXPECT_EQ(decide("https://u.cn/").rule, "");
}

// The tables keep hosts by a 32-bit key: these two hosts share one, and each still decides.
TEST(NetworkFilter, HostsThatShareAKeyKeepTheirOwnRules) {
    FilterSet filters;
    // The rule for h82579.cn stands twice, so the list holds a repeated rule as well as two hosts
    // under one key.
    filters.addList("||h51826.cn^\n||h82579.cn^\n||h82579.cn^\n");
    filters.build();
    const auto decide = [&](const char* address) {
        return filters.network().decide(FilterRequest(address, "https://a.cn/", kImage));
    };
    // Comparing the rule's text and not just the verdict is what tells the two apart: a lookup
    // going by the key alone could name the other host's rule and still block.
    EXPECT_EQ(decide("https://h51826.cn/1.png").rule, "||h51826.cn^");
    // A subdomain has to find the rule of its parent host, also when that host shares its key.
    EXPECT_EQ(decide("https://x.h82579.cn/1.png").rule, "||h82579.cn^");
    // An unlisted host passes, so the blocks above are not a match on everything.
    EXPECT_FALSE(decide("https://h1.cn/1.png").blocked);
}

TEST(NetworkFilter, PopupRulesDecideOnlyPopups) {
    FilterSet filters;
    // The three rules cover a pop-up rule alone, one that lists another type beside $popup, and an
    // exception that holds for pop-ups.
    filters.addList("||pop.cn^$popup\n||both.cn^$popup,script\n@@||pop.cn/ok$popup\n");
    filters.build();
    const NetworkFilter& network = filters.network();
    EXPECT_TRUE(network.decidePopup("https://pop.cn/x", "https://a.cn/").blocked);
    // This address matches the block and the exception; as with ordinary requests, the exception
    // wins.
    EXPECT_FALSE(network.decidePopup("https://pop.cn/ok", "https://a.cn/").blocked);
    // The same address that was blocked as a pop-up passes as a script, since $popup is the rule's
    // only type.
    EXPECT_FALSE(
        network.decide(FilterRequest("https://pop.cn/x", "https://a.cn/", kScript)).blocked);
    // A rule with $popup,script answers on both paths: here as a pop-up, and below through
    // decide() as a script.
    EXPECT_TRUE(network.decidePopup("https://both.cn/x", "https://a.cn/").blocked);
    EXPECT_TRUE(
        network.decide(FilterRequest("https://both.cn/x", "https://a.cn/", kScript)).blocked);
}

}  // namespace
}  // namespace tarvel
