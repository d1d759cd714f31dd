#include "browser/navigation/selection_search.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

constexpr char kBaidu[] = "https://www.baidu.com/s?ie=utf-8&wd=%s";

TEST(SelectionSearch, WordsAreSearchedAndWebAddressesGoneTo) {
    const struct {
        const char* selection;
        const char* addressTemplate;
        const char* label;  // empty: nothing offered
        const char* address;
    } cases[] = {
        {"今天的新闻", kBaidu, "用百度搜索“今天的新闻”",
         "https://www.baidu.com/s?ie=utf-8&wd=%E4%BB%8A%E5%A4%A9%E7%9A%84%E6%96%B0%E9%97%BB"},
        // blanks and lines run together; the search has the words alone
        {"  北京\n 上海\t", kBaidu, "用百度搜索“北京 上海”",
         "https://www.baidu.com/s?ie=utf-8&wd=%E5%8C%97%E4%BA%AC%20%E4%B8%8A%E6%B5%B7"},
        {"hello", "https://cn.bing.com/search?q=%s", "用必应搜索“hello”",
         "https://cn.bing.com/search?q=hello"},
        // an engine of the user's own has no name to give
        {"hello", "http://127.0.0.1:9/s?q=%s", "搜索“hello”", "http://127.0.0.1:9/s?q=hello"},
        // an "&" is shown, not taken as the item's key
        {"R&D", kBaidu, "用百度搜索“R&&D”", "https://www.baidu.com/s?ie=utf-8&wd=R%26D"},
        {"www.163.com", kBaidu, "转到“www.163.com”", "http://www.163.com"},
        {"https://例子.中国/a", kBaidu, "转到“https://例子.中国/a”", "https://例子.中国/a"},
        // named without the user-info that dresses it as another site
        {"https://\u202Emoc.cbci.www@evil.example/", kBaidu, "转到“https://evil.example…”",
         "https://\u202Emoc.cbci.www@evil.example/"},
        // what is an address but not a web one is searched
        {"file:///etc/passwd", kBaidu, "用百度搜索“file:///etc/passwd”",
         "https://www.baidu.com/s?ie=utf-8&wd=file%3A%2F%2F%2Fetc%2Fpasswd"},
        {"javascript:alert(1)", kBaidu, "用百度搜索“javascript:alert(1)”",
         "https://www.baidu.com/s?ie=utf-8&wd=javascript%3Aalert%281%29"},
        {" \n\t ", kBaidu, "", ""},
    };
    for (const auto& c : cases) {
        const auto action = selectionAction(QString::fromUtf8(c.selection), c.addressTemplate);
        if (*c.label == '\0') {
            EXPECT_FALSE(action) << c.selection;
            continue;
        }
        ASSERT_TRUE(action) << c.selection;
        EXPECT_EQ(action->label.toStdString(), c.label);
        EXPECT_EQ(action->address.toStdString(), c.address);
    }
}

// A long selection is cut to 20 characters in the label, never inside a character, and is
// searched whole.
TEST(SelectionSearch, ALongSelectionIsCutInTheLabelOnly) {
    const QString selection = QString::fromUtf8("𠀀").repeated(30);  // outside the BMP
    const auto action = selectionAction(selection, kBaidu);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->label, "用百度搜索“" + QString::fromUtf8("𠀀").repeated(20) + "…”");
    EXPECT_EQ(action->address.count("%F0%A0%80%80"), 30);
}

}  // namespace
}  // namespace tarvel
