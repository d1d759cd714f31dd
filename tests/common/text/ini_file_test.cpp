/*
 * Checks reading and writing single keys of an INI file that is stored in GBK while callers pass
 * UTF-8. The tests put raw bytes into a file in their own directory and mostly compare raw bytes
 * afterwards, so encoding, line ends and untouched lines are covered as well as values. An absent
 * file, section or key gives the caller's fallback.
 */
#include "common/text/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class IniFile : public testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir / "scj.ini";
};

TEST_F(IniFile, ChineseSectionAndKeyRoundTripInGbk) {
    ASSERT_TRUE(writeProfileString(file, "运行", "次数", "3"));
    EXPECT_EQ(readBytes(file), utf8ToGbk("[运行]\r\n次数=3\r\n"));
    EXPECT_EQ(readProfileString(file, "运行", "次数"), "3");

    ASSERT_TRUE(writeProfileString(file, "运行", "次数", "4"));
    EXPECT_EQ(readProfileString(file, "运行", "次数"), "4");
    // The second write replaces the value in place and adds no second line for the key.
    EXPECT_EQ(readBytes(file), utf8ToGbk("[运行]\r\n次数=4\r\n"));
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheFallback) {
    EXPECT_EQ(readProfileString(file, "eee", "sy", "def"), "def");
    writeBytes(file, "[eee]\nsy=1\n");
    EXPECT_EQ(readProfileString(file, "other", "sy", "def"), "def");
    EXPECT_EQ(readProfileString(file, "eee", "zz", "def"), "def");
    EXPECT_EQ(readProfileString(file, "eee", "sy", "def"), "1");
}

TEST_F(IniFile, NamesIgnoreAsciiCaseAndValuesAreTrimmed) {
    writeBytes(file, "; comment\r\n  [ZeLq ]  \r\nIQIYI.com =  http://a/?url= \t\r\nle.com=\r\n");
    // Only the first equals sign separates key and value, so the one inside the address survives.
    EXPECT_EQ(readProfileString(file, "zelq", "iqiyi.com"), "http://a/?url=");
    // A key with nothing after the sign is present, so the result is empty and not the fallback x.
    EXPECT_EQ(readProfileString(file, "ZELQ", "LE.COM", "x"), "");
}

TEST_F(IniFile, GbkTrailBytesAreNotFoldedAsLetters) {
    // 丄 is 0x81 0x41 and 乤 is 0x81 0x61: folding bytes would take them for one name.
    writeBytes(file, utf8ToGbk("[运行]\r\n丄=1\r\n"));
    EXPECT_EQ(readProfileString(file, "运行", "乤", "none"), "none");
    EXPECT_EQ(readProfileString(file, "运行", "丄", "none"), "1");
}

TEST_F(IniFile, WritingOneKeyKeepsEveryOtherLine) {
    const std::string before =
        "[zelq]\r\niqiyi.com=http://p1/\r\n; keep me\r\n\r\n[other]\r\nx=1\r\n";
    writeBytes(file, before);
    // The new key goes right after the last key of its section, ahead of the comment and the blank
    // line.
    ASSERT_TRUE(writeProfileString(file, "ZELQ", "le.com", "http://p2/"));
    // The rewritten line takes the caller's spelling, so x becomes X, while a section header keeps
    // its own.
    ASSERT_TRUE(writeProfileString(file, "other", "X", "2"));
    EXPECT_EQ(readBytes(file),
              "[zelq]\r\niqiyi.com=http://p1/\r\nle.com=http://p2/\r\n; keep me\r\n\r\n"
              "[other]\r\nX=2\r\n");
}

TEST_F(IniFile, LfFilesStayLfAndNewSectionsAreAppended) {
    // The last line has no line end, so one must be added first, or the new header would stick to
    // k=v.
    writeBytes(file, "[a]\nk=v");
    ASSERT_TRUE(writeProfileString(file, "运行", "次数", "1"));
    EXPECT_EQ(readBytes(file), "[a]\nk=v\n" + utf8ToGbk("[运行]\n次数=1\n"));
    EXPECT_EQ(readProfileString(file, "a", "k"), "v");
}

TEST_F(IniFile, WriteIntoMissingFolderFails) {
    // Writing creates a missing file but not a missing folder.
    EXPECT_FALSE(writeProfileString(dir / "no" / "such.ini", "a", "b", "c"));
}

}  // namespace
}  // namespace tarvel
