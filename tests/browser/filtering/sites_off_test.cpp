#include "browser/filtering/sites_off.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// A site switched off takes its subdomains, never its parent or a look-alike; back on, it and
// the parent domains that took it off are filtered again, other subdomains stay off.
TEST(SitesOff, ASiteTakesItsSubdomainsAndComesBackWithItsParents) {
    SitesOff sites;
    EXPECT_FALSE(sites.covers("news.example"));
    sites.set("news.example", true);
    sites.set("", true);
    const struct {
        const char* host;
        bool off;
    } cases[] = {
        {"news.example", true},
        {"www.news.example", true},
        {"example", false},
        {"other.example", false},
        {"badnews.example", false},
        {"news.example.cn", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sites.covers(c.host), c.off) << c.host;
    }
    sites.set("example", true);
    sites.set("old.www.news.example", true);
    sites.set("www.news.example", false);
    EXPECT_FALSE(sites.covers("www.news.example"));
    EXPECT_FALSE(sites.covers("other.example"));
    EXPECT_TRUE(sites.covers("old.www.news.example"));
    EXPECT_EQ(sites.own(), std::set<std::string>{"old.www.news.example"});
}

// A private window's sites: the kept ones as they change, and its own choices over them, which
// the kept ones and another private window never see.
TEST(SitesOff, APrivateWindowsChoicesStayItsOwn) {
    auto kept = std::make_shared<SitesOff>();
    kept->set("kept.example", true);
    SitesOff mine(kept);
    SitesOff other(kept);
    EXPECT_TRUE(mine.covers("www.kept.example"));

    mine.set("mine.example", true);
    mine.set("www.kept.example", false);  // back on here: the kept parent is masked
    EXPECT_TRUE(mine.covers("mine.example"));
    EXPECT_FALSE(mine.covers("www.kept.example"));
    EXPECT_FALSE(mine.covers("kept.example"));
    for (const SitesOff* sites :
         {static_cast<const SitesOff*>(kept.get()), static_cast<const SitesOff*>(&other)}) {
        EXPECT_FALSE(sites->covers("mine.example"));
        EXPECT_TRUE(sites->covers("www.kept.example"));
    }
    EXPECT_EQ(mine.own(), std::set<std::string>{"mine.example"});
    EXPECT_EQ(kept->own(), std::set<std::string>{"kept.example"});

    // The kept ones change under it; its own choices hold.
    kept->set("later.example", true);
    kept->set("kept.example", false);
    EXPECT_TRUE(mine.covers("later.example"));
    EXPECT_TRUE(other.covers("later.example"));
    EXPECT_FALSE(other.covers("kept.example"));
    mine.set("mine.example", false);
    EXPECT_FALSE(mine.covers("mine.example"));
    EXPECT_TRUE(mine.own().empty());
}

}  // namespace
}  // namespace tarvel
