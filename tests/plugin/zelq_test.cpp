/*
 * Checks the plug-in from outside, by its symbol table, by a handshake with the library loaded
 * into the test itself, and by calls made in a host process through PluginRun. ZelqAddress
 * prepares the settings from which page addresses are answered; ZelqUpdates adds a local server
 * whose replies a test changes through the fixture's strings. Each test gets a new fixture and so
 * a new run directory, but within one test the files last from run to run, so a test that needs a
 * clean state resets them itself.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "common/crypto/base64.h"
#include "common/crypto/data_cipher.h"
#include "common/crypto/handshake_keys.h"
#include "common/text/gbk.h"
#include "tests/plugin/plugin_run.h"
#include "tests/support/loopback_server.h"

namespace tarvel::test {
namespace {

const std::string kReferrer = "http://www.zelqvod.com/";
// The expected boxes are written as the host prints them, "caption|text"; the leading bar means an
// empty caption.
const std::string kDisclaimer = "|视频中的广告与本程序（插件）无关，请勿相信视频中的广告！！！";
const std::string kUnsupported =
    "|暂不支持该网站，目前只支持，爱骑一、乐是、嗖胡、滕训，油库，详情加Q  2876543109！！！";
const std::string kUpdate = "|zelq影视插件有更新，不更新可能无法使用";

using Call = PluginRun::Call;

// Only the argument is turned into GBK. The export's name stays UTF-8 because the host looks up
// the GBK symbol for it.
Call address(const std::string& page) {
    return {"获取地址", utf8ToGbk(page)};
}

TEST(ZelqExports, ExactlyTheFourExports) {
    // Lists the dynamic symbols the library defines. Comparing the whole set fails on an extra
    // export as well as on a missing one.
    FILE* pipe = ::popen("nm -D --defined-only '" ZELQ_LIBRARY "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        text.erase(text.find_last_not_of("\n") + 1);
        // The name is the last field of a line: "0000000000001139 T dyc" gives "dyc".
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    ::pclose(pipe);
    EXPECT_EQ(names, (std::set<std::string>{"dyc", "jcgs", "jcpzxgx",
                                            "\xBB\xF1\xC8\xA1\xB5\xD8\xD6\xB7"}));
}

TEST(ZelqExports, HandshakeAnswersUnderTheAnswerKeyAndKeepsItsResult) {
    void* library = ::dlopen(ZELQ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto dyc = reinterpret_cast<const char* (*)(const char*)>(::dlsym(library, "dyc"));
    ASSERT_NE(dyc, nullptr);

    // The two directions use different keys: the challenge is sealed under kChallengeKey, and the
    // answer must open under kAnswerKey to the same text.
    const std::string challenge = base64Encode(encryptData("a7Q", kChallengeKey));
    const char* answer = dyc(challenge.c_str());
    EXPECT_EQ(decryptData(base64Decode(answer), kAnswerKey), "a7Q");
    const std::string kept = answer;
    // The result stays as it was until the same export answers again.
    auto jcpzxgx = reinterpret_cast<const char* (*)(const char*)>(::dlsym(library, "jcpzxgx"));
    ASSERT_NE(jcpzxgx, nullptr);
    EXPECT_EQ(std::string(answer), kept);

    // GBK full-width blanks (A1 A1) amid the text are blanks, as ASCII ones are.
    std::string spaced = challenge;
    // The insertion at 4 comes first. Were the three bytes at the front put in before it, offset 4
    // would fall after the first character of the challenge instead of the fourth.
    spaced.insert(4, "\xA1\xA1");
    spaced.insert(0, "\xA1\xA1 ");
    EXPECT_EQ(decryptData(base64Decode(dyc(spaced.c_str())), kAnswerKey), "a7Q");

    // Input that cannot be answered gives an empty string and not a null pointer, even when the
    // argument itself is null.
    EXPECT_STREQ(dyc(""), "");
    EXPECT_STREQ(dyc(nullptr), "");
    EXPECT_STREQ(dyc("not base64 at all"), "");
    // Another key's cipher text does not decipher.
    EXPECT_STREQ(dyc(base64Encode(encryptData("a7Q", kAnswerKey)).c_str()), "");
    // Left loaded: unloading is what the host tests do, each in a process of its own. (Under
    // AddressSanitizer, unloading any instrumented library leaves 8 bytes of the sanitizer's
    // own behind, which its leak check would count against this test.)
}

class ZelqAddress : public testing::Test {
protected:
    void SetUp() override {
        run.write("s1.qs", "\x01\x02");  // the disclaimer was shown already
        // Every site has a service address of its own, p1 to p5, so an answer shows which entry
        // was used.
        run.write("plugin/zelqcon.ini",
                  utf8ToGbk("[zelq]\r\niqiyi.com=http://p1/?u=\r\nle.com=http://p2/?u=\r\n"
                            "sohu.com=http://p3/?u=\r\nv.qq=http://p4/?u=\r\n"
                            "youku.com=http://p5/?u=\r\n"));
    }
    PluginRun run;
};

// A site is found anywhere in the address, whatever the case, and not just in the host:
// "example-simple.com" contains "le.com" and goes to p2, and "v.qq" in a query goes to p4. The
// page is appended with its own case kept.
TEST_F(ZelqAddress, SiteRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://www.iqiyi.com/v_19.html", "http://p1/?u=http://www.iqiyi.com/v_19.html"},
        {"HTTP://WWW.IQIYI.COM/V.HTML", "http://p1/?u=HTTP://WWW.IQIYI.COM/V.HTML"},
        {"http://www.le.com/ptv/1.html?from=youku.com",
         "http://p5/?u=http://www.le.com/ptv/1.html?from=youku.com"},  // the last site decides
        {"http://www.example-simple.com/x", "http://p2/?u=http://www.example-simple.com/x"},
        {"http://search.com/?q=v.qq", "http://p4/?u=http://search.com/?q=v.qq"},
        {"http://tv.sohu.com/20240506/n1.shtml",
         "http://p3/?u=http://tv.sohu.com/20240506/n1.shtml"},
    };
    std::vector<Call> calls;
    for (const auto& [page, service] : cases) {
        calls.push_back(address(page));
    }
    const auto output = run.run(calls);
    // Asserted, not expected, because the loop below indexes the results by case.
    ASSERT_EQ(output.results.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(gbkToUtf8(output.results[i]), cases[i].second + "[p&p]" + kReferrer);
    }
    EXPECT_TRUE(output.boxes.empty());
}

// An empty address counts as unsupported too. Each call shows its own box, and the answer keeps
// its form with nothing before "[p&p]".
TEST_F(ZelqAddress, UnsupportedSiteIsToldAndStillAnswered) {
    const auto output = run.run({address("http://www.example.org/video/1"), address("")});
    EXPECT_EQ(output.boxes, (std::vector<std::string>{kUnsupported, kUnsupported}));
    ASSERT_EQ(output.results.size(), 2u);
    EXPECT_EQ(output.results[0], "[p&p]" + kReferrer);
    EXPECT_EQ(output.results[1], "[p&p]" + kReferrer);
}

// The site is still recognised without the settings file, so no box appears; only the service
// address in front is lacking.
TEST_F(ZelqAddress, MissingSettingsGiveTheBareAddress) {
    std::filesystem::remove(run / "plugin" / "zelqcon.ini");
    const auto output = run.run({address("http://v.youku.com/v_show/id_1.html")});
    ASSERT_EQ(output.results.size(), 1u);
    EXPECT_EQ(output.results[0], "http://v.youku.com/v_show/id_1.html[p&p]" + kReferrer);
    EXPECT_TRUE(output.boxes.empty());
}

// Two calls in one run give a single box and leave the marker behind; with the marker removed, the
// next run shows the box again.
TEST_F(ZelqAddress, DisclaimerOnceWhileTheMarkerCanBeWritten) {
    std::filesystem::remove(run / "s1.qs");
    auto output = run.run({address("http://www.iqiyi.com/1"), address("http://www.iqiyi.com/2")});
    EXPECT_EQ(output.boxes, std::vector<std::string>{kDisclaimer});
    EXPECT_EQ(run.read("s1.qs"), "\x01\x02");
    EXPECT_EQ(output.results.size(), 2u);
    std::filesystem::remove(run / "s1.qs");
    output = run.run({address("http://www.iqiyi.com/3")});
    EXPECT_EQ(output.boxes, std::vector<std::string>{kDisclaimer});
}

TEST_F(ZelqAddress, NullOrAnyArgumentForTheChecks) {
    // This fixture starts no server of its own, and the fixed answers must come back all the same.
    const auto output =
        run.run({{"jcgs", "", true}, {"jcpzxgx", "", true}, {"jcgs", "text"}, {"jcpzxgx", "text"}},
                {{"ZELQ_SERVER", "http://127.0.0.1:9"}});
    EXPECT_EQ(output.results, (std::vector<std::string>{"ww", "zz", "ww", "zz"}));
    EXPECT_TRUE(output.boxes.empty());
}

class ZelqUpdates : public testing::Test {
protected:
    void SetUp() override {
        // The handlers read the fixture's strings when a request arrives, so a test can set a
        // reply after the server has started, as long as it does so before the run.
        server.server().Get("/plugin/cha/zelq.ini", [this](const auto&, auto& response) {
            response.set_content(remoteVersion, "text/plain");
        });
        server.server().Get("/plugin/cha/zelqcon.ini", [this](const auto&, auto& response) {
            ++settingsDownloads;
            response.set_content(remoteSettings, "text/plain");
        });
        server.server().Get("/plugin/cha/1.txt", [this](const auto&, auto& response) {
            response.set_content(releaseLevel, "text/plain");
        });
        server.start();
        run.write("plugin/zelqcon.ini", "[zelq]\r\niqiyi.com=http://old/\r\n");
    }
    // Returns only when the host has ended, so the files can be examined straight afterwards.
    PluginRun::Output refresh() {
        return run.run({{"jcpzxgx", ""}}, {{"ZELQ_SERVER", server.url("")}});
    }

    LoopbackServer server;
    PluginRun run;
    std::string remoteVersion;
    std::string remoteSettings = "[zelq]\r\niqiyi.com=http://new/\r\n";
    std::string releaseLevel;
    // Atomic because the handler counts on a server thread while the test's own thread waits for
    // the host.
    std::atomic<int> settingsDownloads{0};
};

TEST_F(ZelqUpdates, SettingsVersionDecidesTheDownload) {
    struct Case {
        const char* name;
        const char* local;  // zq.ini, or nullptr for none
        std::string remote;
        bool downloaded;
    };
    // A download needs a remote number above the local one, and no version file lets 1 through. "
    // 5abc" reads as 5 and beats 4, while the mark before the 9 keeps it from beating even 0. That
    // literal is split because "\xBF9" would be taken as one escape.
    const Case cases[] = {
        {"equal versions", "7", "7", false},
        {"no version file and remote 1", nullptr, "1", true},
        {"blanks and letters around 5 against 4", "4", "  5abc", true},
        {"a byte-order mark in front", "0",
         "\xEF\xBB\xBF"
         "9",
         false},
        {"older on the server", "7", "6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have replaced the settings, so each row starts again from the old
        // ones and without a version file.
        run.write("plugin/zelqcon.ini", "[zelq]\r\niqiyi.com=http://old/\r\n");
        std::filesystem::remove(run / "zq.ini");
        if (c.local != nullptr) {
            run.write("zq.ini", utf8ToGbk(std::string("[zelq]\r\n版本号=") + c.local + "\r\n"));
        }
        remoteVersion = c.remote;
        EXPECT_EQ(refresh().results, std::vector<std::string>{"zz"});
        // The export answers "zz" either way, so the file's contents are what tell whether the
        // download happened.
        EXPECT_EQ(run.read("plugin/zelqcon.ini"),
                  c.downloaded ? remoteSettings : "[zelq]\r\niqiyi.com=http://old/\r\n");
    }
}

TEST_F(ZelqUpdates, EmptyDownloadKeepsTheOldSettings) {
    remoteVersion = "3";
    remoteSettings = "";
    refresh();
    // One request shows that the empty reply was fetched and then turned down; without this count,
    // a version check that never asked would pass too.
    EXPECT_EQ(settingsDownloads, 1);
    EXPECT_EQ(run.read("plugin/zelqcon.ini"), "[zelq]\r\niqiyi.com=http://old/\r\n");
    // No stray temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(run / "plugin")) {
        ++files;
    }
    EXPECT_EQ(files, 2);  // zelq.so and zelqcon.ini
}

TEST_F(ZelqUpdates, NewerReleaseIsToldThenItsPageOpens) {
    // Level 2 must stay silent and level 3 must be told, which pins the threshold from both sides.
    releaseLevel = "2";
    auto output = run.run({{"jcgs", ""}}, {{"ZELQ_SERVER", server.url("")}});
    EXPECT_TRUE(output.boxes.empty());
    EXPECT_TRUE(output.opened.empty());
    releaseLevel = "3";
    // From a worker thread, as the browser calls it: the box is shown by the window thread.
    output = run.run({{"jcgs", ""}}, {{"ZELQ_SERVER", server.url("")}}, true);
    EXPECT_EQ(output.boxes, std::vector<std::string>{kUpdate});
    // The host records http addresses instead of opening them, so no real browser starts.
    EXPECT_EQ(output.opened, std::vector<std::string>{server.url("/plugin")});
    EXPECT_EQ(output.results, std::vector<std::string>{"ww"});
}

}  // namespace
}  // namespace tarvel::test
