/*
 * Tests how plug-ins are found, told from other libraries, and called. Each fixture test copies
 * small prebuilt libraries into the "plugin" folder of a temporary directory; scanPluginFolder
 * lists what is there, verifyPlugin tries the handshake on one file, and selectPlugin picks the
 * file to use. The later tests read version information from the files, pass extreme answers
 * through forcedViewing to a fake engine that records its calls, and split such answers into their
 * pieces.
 */
#include "browser/plugins/plugin_host.h"

#include <gtest/gtest.h>

#include <fstream>

#include "browser/plugins/forced_viewing.h"
#include "browser/plugins/version_info.h"
#include "common/text/gbk.h"
#include "tests/support/fake_engine.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

class PluginHostTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir / "plugin"); }
    void add(const char* library, const std::string& name) {
        std::filesystem::copy_file(library, dir / "plugin" / name);
    }
    test::TempDir dir;
};

// Covers three kinds of absence: a directory without a plugin folder, one whose folder is empty,
// and a library that is not there. Each gives an empty or refused result, not an exception.
TEST_F(PluginHostTest, NoFolderOrNoLibraryAcceptsNothing) {
    test::TempDir empty;
    EXPECT_TRUE(scanPluginFolder(empty.path()).empty());
    EXPECT_FALSE(selectPlugin(empty.path()).accepted);
    EXPECT_FALSE(selectPlugin(dir.path()).accepted);
    EXPECT_EQ(callPluginExport(dir.path(), "missing.so", "dyc", ""), "");
}

TEST_F(PluginHostTest, HandshakeTellsThePlugInFromOtherLibraries) {
    add(ZELQ_LIBRARY, "zelq.so");
    add(ECHO_LIBRARY, "echo.so");
    add(OTHER_LIBRARY, "other.so");
    std::ofstream(dir / "plugin" / "notes.txt") << "not a library";
    // The three files refused below fail in different ways: echo.so has the export but returns its
    // argument unchanged, other.so lacks the export, and notes.txt cannot be loaded at all.
    EXPECT_TRUE(verifyPlugin(dir.path(), "zelq.so"));
    EXPECT_FALSE(verifyPlugin(dir.path(), "echo.so"));
    EXPECT_FALSE(verifyPlugin(dir.path(), "other.so"));
    EXPECT_FALSE(verifyPlugin(dir.path(), "notes.txt"));
    const PluginChoice choice = selectPlugin(dir.path());
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.fileName, "zelq.so");
    // A library of another kind is listed all the same.
    EXPECT_EQ(scanPluginFolder(dir.path()).size(), 3u);
}

TEST_F(PluginHostTest, TheLastPassingLibraryInFolderOrderWins) {
    add(ZELQ_LIBRARY, "a.so");
    add(ZELQ_LIBRARY, "b.so");
    add(ECHO_LIBRARY, "c.so");
    std::string lastPassing;
    // The expected winner is worked out from the scan itself, because a folder need not be listed
    // in alphabetical order: either a.so or b.so may come last.
    for (const PluginFileInfo& info : scanPluginFolder(dir.path())) {
        if (info.fileName != "c.so") {
            lastPassing = info.fileName;
        }
    }
    EXPECT_EQ(selectPlugin(dir.path()).fileName, lastPassing);
}

TEST_F(PluginHostTest, VersionInformationReadWithoutLoading) {
    add(ZELQ_LIBRARY, "zelq.so");
    add(ECHO_LIBRARY, "echo.so");
    const auto info = readVersionInfo(dir / "plugin" / "zelq.so");
    EXPECT_EQ(info.at("ProductName"), "zelq影视插件");
    EXPECT_EQ(info.at("FileVersion"), "1.0.0.0");
    EXPECT_EQ(info.at("ProductVersion"), "1.0.0.0");
    EXPECT_EQ(info.at("CompanyName"), "zelq");
    // A library without version information, a file of junk and a missing file all read as an
    // empty map, so a caller cannot tell them apart by the result.
    EXPECT_TRUE(readVersionInfo(dir / "plugin" / "echo.so").empty());
    std::ofstream(dir / "plugin" / "junk.so") << std::string(5000, '\x7f');
    EXPECT_TRUE(readVersionInfo(dir / "plugin" / "junk.so").empty());
    EXPECT_TRUE(readVersionInfo(dir / "plugin" / "none.so").empty());
    // The scan lists the libraries without version information too, with empty fields, so the else
    // branch covers more than echo.so.
    for (const PluginFileInfo& entry : scanPluginFolder(dir.path())) {
        if (entry.fileName == "zelq.so") {
            EXPECT_EQ(entry.productName, "zelq影视插件");
            EXPECT_EQ(entry.fileVersion, "1.0.0.0");
        } else {
            EXPECT_EQ(entry.productName, "");
            EXPECT_EQ(entry.fileVersion, "");
        }
    }
}

TEST_F(PluginHostTest, HostileAnswersAreRefusedOrHandledWithoutHarm) {
    add(HOSTILE_LIBRARY, "hostile.so");
    EXPECT_FALSE(verifyPlugin(dir.path(), "hostile.so"));  // a megabyte is no handshake
    EXPECT_FALSE(selectPlugin(dir.path()).accepted);

    test::FakeEngine engine;
    // The same number is passed to forcedViewing below and must come back in the recorded "load 7
    // " call.
    engine.live.insert(7);
    struct Case {
        const char* asked;
        bool loads;
    };
    // The separator decides, not the length: a megabyte without "[p&p]" loads nothing, while the
    // same megabyte followed by it does load. In "bad-gbk" the stray bytes come after a readable
    // address, and the load still takes place.
    for (const Case& c : {Case{"mega", false}, Case{"mega-split", true}, Case{"bad-gbk", true},
                          Case{"empty", false}}) {
        SCOPED_TRACE(c.asked);
        // Earlier calls are cleared so that the count below belongs to this case alone.
        engine.calls.clear();
        forcedViewing(dir.path(), "hostile.so", c.asked, engine, 7);
        ASSERT_EQ(engine.calls.size(), c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_TRUE(engine.calls[0].startsWith("load 7 ")) << engine.calls[0].toStdString();
        }
    }
    // A library without the address export gives an empty answer: nothing loads.
    add(OTHER_LIBRARY, "other.so");
    engine.calls.clear();
    forcedViewing(dir.path(), "other.so", "http://v.qq.com/", engine, 7);
    EXPECT_TRUE(engine.calls.isEmpty());
}

// One empty piece at the end is dropped, but empty pieces before it are kept: "S[p&p]" gives only
// "S", and "[p&p][p&p]" gives two empty pieces, not three.
TEST(SplitParsingAddress, Pieces) {
    using Parts = std::vector<std::string>;
    const std::pair<std::string, Parts> cases[] = {
        {"S[p&p]R", {"S", "R"}},
        {"[p&p]R", {"", "R"}},
        {"S[p&p]", {"S"}},
        {"S[p&p]R[p&p]X", {"S", "R", "X"}},
        {"", {}},
        {"no separator", {"no separator"}},
        {"[p&p][p&p]", {"", ""}},
        // "[" right after a lead byte is its trail byte, not the start of a separator.
        {"\x81[p&p]R", {"\x81[p&p]R"}},
        {utf8ToGbk("视频[p&p]来源"), {utf8ToGbk("视频"), utf8ToGbk("来源")}},
    };
    for (const auto& [text, parts] : cases) {
        EXPECT_EQ(splitParsingAddress(text), parts) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace tarvel
