/*
 * Checks pinyin matching from the single character up: the readings a character has, then whether
 * a typed text matches a title, then the signature test that can rule a title out beforehand. Each
 * table row goes through matchesPinyin, and a row expected to match also goes through a
 * PinyinPattern built from the same text, so the quick test and the full match cannot drift apart.
 */
#include "browser/history/pinyin_match.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(PinyinReadings, EveryReadingOfCommonAndRareCharacters) {
    // The blank closes each reading, so "xing " as the first five characters proves that the first
    // reading is xing and nothing longer.
    const auto readings = [](char32_t c) {
        std::string all;
        for (const std::string_view r : pinyinReadings(c)) {
            all += std::string(r) + " ";
        }
        return all;
    };
    EXPECT_EQ(readings(U'行').substr(0, 5), "xing ");
    EXPECT_NE(readings(U'行').find("hang "), std::string::npos);
    EXPECT_NE(readings(U'重').find("chong "), std::string::npos);
    // The ü is spelled v here, so 绿色 is matched by "lvse" below but not by "lüse".
    EXPECT_EQ(readings(U'绿'), "lv lu ");
    for (const char32_t rare : {U'镕', U'喆', U'堃', U'昇', U'㐀'}) {
        EXPECT_FALSE(pinyinReadings(rare).empty()) << static_cast<std::uint32_t>(rare);
    }
    EXPECT_TRUE(pinyinReadings(U'a').empty());
    EXPECT_TRUE(pinyinReadings(U'，').empty());
}

// A run may begin at any character, and each character takes an initial or a full syllable of one
// of its readings. For 行高, "hangg" spends hang on 行 and g on 高.
TEST(PinyinMatch, InitialsSyllablesMixesAndUnfinishedSyllables) {
    const struct {
        const char* title;
        // Characters without a reading must be typed too: "zx abc" fits, while "xwzxabc" skips the
        // blank and fails.
        const char* typed;
        // False also when typed letters are left over: in "hgx" no character remains for the x.
        bool matches;
    } cases[] = {
        {"行高", "hg", true},
        {"行高", "xg", true},
        {"行高", "hanggao", true},
        {"行高", "hangg", true},
        {"行高", "hangga", true},
        {"行高", "xinggao", true},
        {"行高", "HG", true},
        {"行高", "hgx", false},
        {"行高", "ang", false},
        {"重庆", "cq", true},
        {"重庆", "zq", true},
        {"重庆", "chongqing", true},
        {"重庆", "chongq", true},
        {"重庆", "ing", false},
        {"重庆", "qing", true},
        {"绿色", "lvse", true},
        {"绿色", "ls", true},
        {"绿色", "lüse", false},
        {"朱镕基", "zrj", true},
        {"朱镕基", "rongji", true},
        {"新闻中心 ABC", "xwzx", true},
        {"新闻中心 ABC", "xinwenzhongxin", true},
        {"新闻中心 ABC", "xwzhongxin", true},
        {"新闻中心 ABC", "xinwe", true},
        {"新闻中心 ABC", "zx abc", true},
        {"新闻中心 ABC", "xwzxabc", false},
        {"新闻中心", "xwzxx", false},
        {"新闻中心", "wzx", true},     // from any character on
        {"新闻中心", "inwen", false},  // never inside a syllable
        {"新闻中心", "", false},
        {"50%折扣", "50%z", true},  // "%" and "_" are characters here
        {"50%折扣", "50_z", false},
        {"它's", "t's", true},
        {"A_B 新闻", "a_b xw", true},
        // Past 63 typed letters the same rules hold.
        {"中华人民共和国中华人民共和国中华人民共和国",
         "zhonghuarenmingongheguozhonghuarenmingongheguozhonghuarenmingonghe", true},
        {"中华人民共和国中华人民共和国中华人民共和国",
         "zhonghuarenmingongheguozhonghuarenmingongheguozhonghuarenmingongx", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesPinyin(c.title, c.typed), c.matches) << c.title << " / " << c.typed;
        // The signature never turns away a title that matches.
        if (c.matches) {
            // Rows expected to fail are not checked here, since a signature may let them through.
            EXPECT_TRUE(PinyinPattern(c.typed).mayMatch(pinyinSignature(c.title)))
                << c.title << " / " << c.typed;
        }
    }
    // Nor any run of a longer title, typed any way.
    const std::string title = "A新闻中心，重庆行高 zk 绿色50%朱镕基";
    for (const char* typed : {"axw", "zx", "xinw", "cqhg", "chongqinghanggao", "hg", "gao", "zk",
                              "lvse5", "50%z", "zrj", "zhurongji", "se50"}) {
        EXPECT_TRUE(matchesPinyin(title, typed)) << typed;
        EXPECT_TRUE(PinyinPattern(typed).mayMatch(pinyinSignature(title))) << typed;
    }
    // And it does turn away a title that cannot match.
    EXPECT_FALSE(PinyinPattern("hg").mayMatch(pinyinSignature("ABC")));
    // One pattern serves many titles.
    const PinyinPattern hg("hg");
    EXPECT_TRUE(hg.matches("设置行高"));
    EXPECT_FALSE(hg.matches("设置列宽"));
    EXPECT_FALSE(hg.matches("换行 高度"));  // a blank between 行 and 高
    // These are the first two of the three UTF-8 bytes of 行.
    EXPECT_FALSE(hg.matches("\xE8\xA1"));   // a cut character
}

}  // namespace
}  // namespace tarvel
