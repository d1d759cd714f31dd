#include "common/text/gbk.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(Gbk, ConvertsBothWays) {
    const std::string utf8 = "新闻中心 ABC ＡＢＣ，。";
    const std::string gbk =
        "\xD0\xC2\xCE\xC5\xD6\xD0\xD0\xC4 ABC \xA3\xC1\xA3\xC2\xA3\xC3\xA3\xAC\xA1\xA3";
    EXPECT_EQ(utf8ToGbk(utf8), gbk);
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
    EXPECT_EQ(utf8ToGbk("运行"), "\xD4\xCB\xD0\xD0");
    EXPECT_EQ(utf8ToGbk(""), "");
    EXPECT_EQ(gbkToUtf8(""), "");
}

// Where GBK holds a text, GB18030 gives the same bytes; everything else crosses whole.
TEST(Gbk, Gb18030IsGbkWhereGbkHoldsAndLosesNothingElse) {
    for (const std::string text :
         {"新闻中心 ABC ＡＢＣ，。", "运行", "http://新闻.cn/a?b%E2", ""}) {
        EXPECT_EQ(utf8ToGb18030(text), utf8ToGbk(text)) << text;
        EXPECT_EQ(gb18030ToUtf8(utf8ToGb18030(text)), text) << text;
    }
    for (const std::string text : {"第\u00a05\u00a0章", "한국 ไทย 😀 €",
                                   "a\xe2\x80\xae"
                                   "b"}) {
        const std::string bytes = utf8ToGb18030(text);
        EXPECT_EQ(bytes.find('?'), std::string::npos) << text;
        EXPECT_EQ(gb18030ToUtf8(bytes), text) << text;
    }
    EXPECT_EQ(utf8ToGb18030("😀"), "\x94\x39\xFC\x36");
    EXPECT_EQ(gb18030ToUtf8("a\x94\x39z"), "a?9z");                // a broken four-byte sequence
    EXPECT_EQ(gb18030ToUtf8("\x94\x39\xFC\x36\x81\x30"), "😀?0");  // cut short at the end
}

TEST(Gbk, WhatDoesNotFitBecomesOneQuestionMark) {
    const std::pair<std::string, std::string> toGbk[] = {
        {"a😀b", "a?b"},                    // no GBK form: one "?" for the whole character
        {"中\xFF文", "\xD6\xD0?\xCE\xC4"},  // an invalid UTF-8 byte
        {"x\xE4\xB8", "x?"},                // a truncated sequence at the end
        {"🙂🙂", "??"},
    };
    for (const auto& [in, out] : toGbk) {
        EXPECT_EQ(utf8ToGbk(in), out) << testing::PrintToString(in);
    }
    const std::pair<std::string, std::string> fromGbk[] = {
        {"a\x81 z", "a? z"},                // a lead byte without its trail byte
        {"\xD6\xD0\xFF\xCE\xC4", "中?文"},  // 0xFF neither
        {"ab\xD6", "ab?"},                  // a lead byte with no trail byte
    };
    for (const auto& [in, out] : fromGbk) {
        EXPECT_EQ(gbkToUtf8(in), out) << testing::PrintToString(in);
    }
    for (const auto& [text, held] : {std::pair<std::string, bool>{"http://新闻.cn/a?b", true},
                                     {"", true},
                                     {"a?b", true},
                                     {"http://a.test/한국", false},
                                     {"señor", false},
                                     {"a😀b", false},
                                     {"中\xFF文", false}}) {
        EXPECT_EQ(exactGbk(text).has_value(), held) << text;
    }
}

TEST(Gbk, LongTextKeepsEveryCharacter) {
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "收藏";
    }
    EXPECT_EQ(gbkToUtf8(utf8ToGbk(utf8)), utf8);
}

}  // namespace
}  // namespace tarvel
