#include "browser/history/pinyin.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(PinyinInitials, FoldsTheTitleAndGivesInitials) {
    struct Case {
        std::string title;
        std::string folded;
        std::string initials;
    };
    const Case cases[] = {
        {"新闻中心 ABC", "新闻中心 ABC", "xwzx ABC"},
        {"ＡＢＣ新闻", "ABC新闻", "ABCxw"},
        {"（全角）１２３　～＊", "(全角)123 ~*", "(qj)123 ~*"},
        {"。、《》“”", "。、《》“”", ""},  // Chinese punctuation adds nothing
        {"😀表情", "😀表情", "bq"},        // no GBK form: kept, adds nothing
        {"丄乤", "丄乤", ""},              // GBK, but outside GB2312's characters
        {"爱奇艺", "爱奇艺", "aqy"},
        {std::string("视频\xE4"), std::string("视频\xE4"), "sp"},  // a stray trailing byte
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string title = c.title;
        EXPECT_EQ(pinyinInitials(title), c.initials) << c.title;
        EXPECT_EQ(title, c.folded) << c.title;
    }
}

}  // namespace
}  // namespace tarvel
