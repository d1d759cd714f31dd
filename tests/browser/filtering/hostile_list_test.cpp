// Lists a hostile server could send, and addresses a hostile page could make: each decision
// stays bounded (counted by the filter's own FilterWork, not timed), and what the filter keeps
// still decides as written.
#include <gtest/gtest.h>

#include <string>

#include "browser/filtering/filter_set.h"

namespace tarvel {
namespace {

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// 200 000 regexes, each needing a text of its own: one list keeps 1 000 of them, and a request
// runs only those whose text it holds.
TEST(HostileLists, ARegexRunsOnlyWhenTheTextItNeedsIsThere) {
    std::string list;
    for (int i = 0; i < 200'000; ++i) {
        list += "/^https?:\\/\\/[a-z]+\\.example\\/track" + std::to_string(i) + "\\/[0-9]+/\n";
    }
    FilterSet filters;
    const ListCount count = filters.addList(list);
    EXPECT_EQ(count.rules, FilterSet::kMostRegexes);
    EXPECT_EQ(count.overLimit, 200'000 - FilterSet::kMostRegexes);
    filters.build();
    const NetworkFilter& network = filters.network();

    const struct {
        const char* address;
        bool blocked;
        std::size_t mostRun;
    } cases[] = {
        {"https://cdn.example/track7/123", true, 1},
        {"https://cdn.example/track999/1", true, 1},
        {"https://cdn.example/track7x/123", false, 0},
        {"https://cdn.example/track1000/1", false, 0},    // past the list's limit
        {"https://cdn.example/track199999/1", false, 0},  // the same
        {"https://www.163.com/news/2024/index.html", false, 0},
    };
    for (const auto& c : cases) {
        const FilterRequest request(c.address, "https://www.163.com/", RequestType::Image);
        EXPECT_EQ(network.decide(request).blocked, c.blocked) << c.address;
        EXPECT_LE(request.work.regexes, c.mostRun) << c.address;
    }
}

// Patterns of many "^", anchored at the host or the end, against a 60 KB address: the same
// decisions as written, each in a few passes over the address.
TEST(HostileLists, SeparatorHeavyAndAnchoredPatternsGoOnceThroughALongAddress) {
    const std::string address =
        "https://" + repeated("a.", 2'000) + "cn/" + repeated("a/", 28'000) + "end";
    const struct {
        std::string rule;
        bool blocked;
    } cases[] = {
        {repeated("^", 300) + "x|", false},
        {repeated("^", 300) + "e", false},
        {repeated("a^", 300) + "x", false},
        {repeated("a^", 300) + "end|", true},
        {"||" + repeated("a.", 300) + "b", false},
        {"||" + repeated("a.", 300) + "cn^", true},
        {"||" + repeated("a.", 400) + "cn/a/*a/end|", true},
        {"||" + repeated("a.", 400) + "cn/a/*a/x|", false},
        {repeated("*a^", 100) + "*x", false},
        {repeated("*a^", 100) + "*^end|", true},
        {"|https://a.a.a.*" + repeated("^a", 200) + "^b|", false},
        {"/a/a/a/a^*^" + repeated("a^", 60) + "e^|", false},
        {"/a/a/a/a^*^" + repeated("a^", 60) + "end^|", true},
    };
    for (const auto& c : cases) {
        FilterSet filters;
        filters.addList(c.rule);
        filters.build();
        const FilterRequest request(address, "https://www.163.com/", RequestType::Image);
        EXPECT_EQ(filters.network().decide(request).blocked, c.blocked) << c.rule.substr(0, 40);
        // A piece of 800 characters takes 13 words of masks for each character it goes past.
        EXPECT_LE(request.work.scanned, 24 * address.size()) << c.rule.substr(0, 40);
    }
}

// However many rules a word or a regex's prefilter lets through, a decision stops once its work
// has cost FilterWork::kMostCost.
TEST(HostileLists, ADecisionStopsWhenItHasDoneItsShare) {
    const std::string address = "https://x.cn/ads/" + repeated("a/", 30'000);
    const std::string_view rules[] = {
        "/ads/*^^^^^^^^^^z",  // every one filed under "ads" and gone through to the end
        "/a.+z/",             // a regex whose prefilter needs no text at all
    };
    for (const std::string_view rule : rules) {
        std::string list;
        for (int i = 0; i < 200'000; ++i) {
            list += std::string(rule) + "\n";
        }
        FilterSet filters;
        filters.addList(list);
        filters.build();
        const FilterRequest request(address, "https://x.cn/", RequestType::Image);
        EXPECT_FALSE(filters.network().decide(request).blocked) << rule;
        EXPECT_TRUE(request.work.spent()) << rule;
        EXPECT_LE(request.work.rules, FilterWork::kMostCost / (16 * address.size()) + 2) << rule;
        EXPECT_LE(request.work.cost, FilterWork::kMostCost + 64 * address.size()) << rule;
    }
}

// An address of 2 MB (as long as the engine lets one be) meets a long piece and a regex: the
// scan gives up at the decision's share, and the regex is not run at all.
TEST(HostileLists, AnAddressOfTwoMegabytesIsDecidedWithinTheShare) {
    const std::string address = "https://x.cn/" + repeated("a/", 1'000'000);
    FilterSet filters;
    filters.addList("/" + repeated("a^", 500) + "x\n/a\\/.*z/\n");
    filters.build();
    const FilterRequest request(address, "https://x.cn/", RequestType::Image);
    EXPECT_FALSE(filters.network().decide(request).blocked);
    EXPECT_TRUE(request.work.spent());
    EXPECT_EQ(request.work.regexes, 0u);
    EXPECT_LE(request.work.cost, FilterWork::kMostCost + 1'000);
}

// One list holds at most kMostRules rules in kMostBytes: the rest is counted and left out, and
// what was kept still decides.
TEST(HostileLists, AListHoldsNoMoreThanItsLimits) {
    {
        std::string list = "||first.example^\n";
        for (std::size_t i = 0; i < FilterSet::kMostRules + 10; ++i) {
            list += "/a" + std::to_string(i) + "/\n##.b" + std::to_string(i) + "\n";
        }
        FilterSet filters;
        const ListCount count = filters.addList(list);
        EXPECT_EQ(count.rules, FilterSet::kMostRules);
        EXPECT_EQ(count.overLimit, 2 * (FilterSet::kMostRules + 10) + 1 - FilterSet::kMostRules);
        filters.build();
        EXPECT_TRUE(filters.network()
                        .decide(FilterRequest("https://first.example/x", "https://a.cn/",
                                              RequestType::Script))
                        .blocked);
    }
    {
        // A pattern longer than any list's: left out, and counted.
        FilterSet filters;
        const ListCount count =
            filters.addList("/" + repeated("a^", 600) + "\n/" + repeated("a^", 500) + "\n");
        EXPECT_EQ(count.rules, 1u);
        EXPECT_EQ(count.overLimit, 1u);
    }
    {
        // Past the bytes, from a line's end on: the long comment lines are not rules.
        std::string list = "||first.example^\n";
        const std::string comment = "! " + std::string(1'000, 'c') + "\n";
        while (list.size() < FilterSet::kMostBytes - 2'000) {
            list += comment;
        }
        list += "||second.example^\n" + comment + "||third.example^\n##.ad\n";
        FilterSet filters;
        const ListCount count = filters.addList(list);
        EXPECT_EQ(count.rules, 2u);
        EXPECT_EQ(count.overLimit, 2u);
        filters.build();
        const auto blocks = [&](const char* address) {
            return filters.network()
                .decide(FilterRequest(address, "https://a.cn/", RequestType::Script))
                .blocked;
        };
        EXPECT_TRUE(blocks("https://second.example/x"));
        EXPECT_FALSE(blocks("https://third.example/x"));
    }
}

}  // namespace
}  // namespace tarvel
