#include "browser/engine/engine_version.h"

#include <gtest/gtest.h>

#include "browser/safety/outdated_engine_notice.h"

namespace tarvel {
namespace {

// An engine is outdated when its security patch level lags two or more Chromium majors behind
// the newest known; one behind, the same or newer is current; a level that cannot be read is
// unknown, and never outdated.
TEST(EngineVersion, OutdatedIsTwoOrMoreMajorsBehindTheNewestKnown) {
    struct Case {
        const char* patch;
        const char* newest;
        EngineAge age;
    };
    for (const Case& c : {
             Case{"108.0.5359.220", "144.0.7559.96", EngineAge::Outdated},  // Debian 12
             Case{"144.0.7559.96", "144.0.7559.96", EngineAge::Current},    // trixie-backports
             Case{"144.0.7559.200", "144.0.7559.96", EngineAge::Current},
             Case{"143.0.7499.192", "144.0.7559.96", EngineAge::Current},  // one behind
             Case{"142.0.7444.175", "144.0.7559.96", EngineAge::Outdated},
             Case{"150.0.1.1", "144.0.7559.96", EngineAge::Current},  // newer than known
             Case{"108", "144.0.7559.96", EngineAge::Outdated},       // the major alone
             Case{"", "144.0.7559.96", EngineAge::Unknown},
             Case{"unknown", "144.0.7559.96", EngineAge::Unknown},
             Case{" 108.0.5359.220", "144.0.7559.96", EngineAge::Unknown},
             Case{"-108.0", "144.0.7559.96", EngineAge::Unknown},
             Case{"0.0.0.0", "144.0.7559.96", EngineAge::Unknown},
             Case{"99999999999.0", "144.0.7559.96", EngineAge::Unknown},
             Case{"108.0.5359.220", "", EngineAge::Unknown},
         }) {
        EXPECT_EQ(engineAge(c.patch, c.newest), c.age) << c.patch << " against " << c.newest;
    }
    EXPECT_EQ(engineAge("108.0.5359.220"), EngineAge::Outdated);  // the newest this build knows
    EXPECT_EQ(engineAge(kNewestKnownSecurityPatch), EngineAge::Current);
}

// The bar names the engine's own Chromium (its base, not its patch level) and what to do; an
// engine current or of unknown age has none.
TEST(EngineVersion, TheBarNamesTheEnginesChromiumAndTheWayOut) {
    EXPECT_EQ(outdatedEngineNotice({"6.4.2", "102.0.5005.177", "108.0.5359.220"}),
              "此浏览器内核（Chromium 102）已不再获得安全更新，浏览开放的网络有风险。"
              "请改用 Debian 13 的新内核（见 设置 → 关于）。");
    EXPECT_EQ(outdatedEngineNotice({"6.4.2", "", "108.0.5359.220"}),
              "此浏览器内核（Qt WebEngine 6.4.2）已不再获得安全更新，浏览开放的网络有风险。"
              "请改用 Debian 13 的新内核（见 设置 → 关于）。");
    EXPECT_EQ(outdatedEngineNotice({"6.10.2", "134.0.6998.208", "144.0.7559.96"}), "");
    EXPECT_EQ(outdatedEngineNotice({"6.4.2", "102.0.5005.177", ""}), "");
    EXPECT_EQ(outdatedEngineNotice({}), "");
}

}  // namespace
}  // namespace tarvel
