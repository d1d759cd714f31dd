/*
 * Feeds bookmark markup to the reader and compares what comes out, then does the same with the
 * writer's own output. The reader gives a flat list in which folder starts and ends bracket the
 * links between them, and outline turns that list into one line of text, so that nesting, titles,
 * addresses and notes are compared in a single string. Encodings, size limits and very deep
 * nesting have tests of their own, where the counters beside the list are checked too.
 */
#include "collect/transfer/bookmark_html.h"

#include <gtest/gtest.h>

#include "common/text/gbk.h"

namespace vuzaziz {
namespace {

// The items as a short text: "[name" a folder's start, "]" its end, "title=address" a link,
// "(note)" its note.
std::string outline(const BookmarkFile& file) {
    std::string out;
    for (const BookmarkItem& item : file.items) {
        // One blank goes between items and none in front. A folder end is an item as well, so an
        // empty folder reads "[name ]" with a blank before the bracket.
        if (!out.empty()) {
            out += ' ';
        }
        switch (item.kind) {
            case BookmarkItem::FolderStart:
                out += "[" + item.title;
                break;
            case BookmarkItem::FolderEnd:
                out += "]";
                break;
            case BookmarkItem::Link:
                out += item.title + "=" + item.address;
                if (!item.note.empty()) {
                    out += "(" + item.note + ")";
                }
                break;
        }
    }
    return out;
}

// The name is printed when a case fails, since the loop gives every case the same line number.
struct Case {
    const char* name;
    std::string html;
    std::string outline;
};

// What browsers write, and markup that is broken in the ways files found in the wild are.
TEST(BookmarkHtml, ReadsWhatBrowsersWriteAndWhatIsBroken) {
    // Some rules the cases pin down: a ">" inside a quoted attribute does not end the tag;
    // references are decoded in titles and addresses, while an unknown one such as "&bogus;" stays
    // as written and "&#0;" becomes U+FFFD, the three bytes EF BF BD; runs of blanks and control
    // characters shrink to one blank and vanish at the ends. The case with a zero byte gives its
    // length, 42, because a plain literal would be cut at that byte.
    const Case cases[] = {
        {"chrome",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
         "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
         "<DL><p>\n    <DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">书签栏</H3>\n"
         "    <DL><p>\n        <DT><A HREF=\"https://a.example/?x=1&amp;y=2\" ADD_DATE=\"2\" "
         "ICON=\"data:image/png;base64,AAAA\">新闻 &amp; 天气</A>\n"
         "        <DT><H3>工具</H3>\n        <DL><p>\n"
         "            <DT><A HREF=\"http://b.example/\">B</A>\n"
         "            <DD>一个  说明\n        </DL><p>\n    </DL><p>\n"
         "    <DT><A HREF=\"http://c.example/\">C</A>\n</DL><p>\n",
         "[书签栏 新闻 & 天气=https://a.example/?x=1&y=2 [工具 B=http://b.example/(一个 说明) ] ] "
         "C=http://c.example/"},
        {"lower case with closing tags and single quotes",
         "<dl><p><dt><h3>F</h3></dt><dl><p><dt><a href='http://x/' icon=\"a>b\">X</a></dt>"
         "</dl><p></dl>",
         "[F X=http://x/ ]"},
        {"a folder name with no list after it is an empty folder",
         "<DL><DT><H3>空</H3><DT><A HREF=\"http://x/\">X</A></DL>", "[空 ] X=http://x/"},
        {"lists left open are closed at the end, a stray </DL> ignored",
         "</DL></DL><DL><DT><H3>A</H3><DL><DT><H3>B</H3><DL><DT><A HREF=\"http://x/\">X",
         "[A [B X=http://x/ ] ]"},
        {"a link without its end tag ends at the next item",
         "<DL><DT><A HREF=\"http://x/\">X<DT><A HREF=\"http://y/\">Y</A></DL>",
         "X=http://x/ Y=http://y/"},
        {"no href, empty href", "<DT><A>no</A><DT><A HREF=\"\">empty</A><DT><A HREF=u>u</A>",
         "u=u"},
        {"markup inside a title, a lone <, comments, numeric references",
         "<DT><A HREF=\"http://x/\">a<b>b</b> < c &#20013;&#x6587; &bogus; &#0;</A><!-- <DT><A "
         "HREF=\"http://hidden/\">h</A> -->",
         "ab < c 中文 &bogus; \xEF\xBF\xBD=http://x/"},
        {"control characters and blanks in titles and addresses",
         std::string("<DT><A HREF=\" http://x/\ta \">\x01t\0i\n\ntle </A>", 42),
         "t i tle=http://x/ a"},
        {"not a bookmark file at all", "\x89PNG\r\n\x1a\n<<<>>>", ""},
        {"an attribute quote never closed ends at the tag's end",
         "<DT><A HREF=\"http://y/\">Y</A><DT><A HREF=\"http://x/>X", "Y=http://y/ X=http://x/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outline(readBookmarkHtml(c.html)), c.outline) << c.name;
    }
}

// GBK files (Internet Explorer's, old Chinese browsers') are read whether or not they say so;
// byte-order marks win.
TEST(BookmarkHtml, ReadsGbkUtf8AndUtf16) {
    const std::string body = "<DT><A HREF=\"http://x/\">新闻中心</A>";
    const std::string gbk = tarvel::utf8ToGbk(body);
    // Guards the test itself: had the conversion changed nothing, the checks below would only read
    // UTF-8 again.
    ASSERT_NE(gbk, body);
    EXPECT_EQ(outline(readBookmarkHtml(gbk)), "新闻中心=http://x/");
    EXPECT_EQ(outline(readBookmarkHtml("<META CONTENT=\"text/html; charset=GB2312\">" + gbk)),
              "新闻中心=http://x/");
    EXPECT_EQ(outline(readBookmarkHtml("\xEF\xBB\xBF" + body)), "新闻中心=http://x/");
    // The mark FF FE announces little-endian UTF-16, so the loop writes the low byte of each unit
    // first. "新" is U+65B0 and goes out as B0 65.
    std::string utf16 = "\xFF\xFE";
    // "😀" lies beyond U+FFFF and takes two units, which the reader has to join into one character.
    for (const char16_t unit : std::u16string(u"<A HREF=\"http://x/\">新闻😀</A>")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(outline(readBookmarkHtml(utf16)), "新闻😀=http://x/");
}

// Huge texts are cut (and counted), huge addresses skipped, deep nesting read without
// recursion.
TEST(BookmarkHtml, HostileSizesAndDepths) {
    const std::string title(3 * kMostTitleBytes, 'T');
    const std::string chinese = std::string(kMostTitleBytes, 'a') + "中文";  // cut mid-character
    const std::string file = "<DT><A HREF=\"http://x/\">" + title + "</A><DT><A HREF=\"http://" +
                             std::string(kMostAddressBytes, 'h') + "\">long</A><DT><A " +
                             "HREF=\"http://y/\">" + chinese + "</A>";
    const BookmarkFile read = readBookmarkHtml(file);
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[0].title.size(), kMostTitleBytes);
    EXPECT_EQ(read.items[1].title, std::string(kMostTitleBytes, 'a'));
    // Both overlong titles count, the one three times too long and the one just over the limit.
    EXPECT_EQ(read.shortened, 2u);
    EXPECT_EQ(read.withoutAddress, 1u);

    std::string deep;
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) {
        // The lists are never closed; the reader has to supply the missing folder ends itself.
        deep += "<DT><H3>d</H3><DL>";
    }
    deep += "<DT><A HREF=\"http://deep/\">deep</A>";
    const BookmarkFile nested = readBookmarkHtml(deep);
    // 200000 folder starts, one link and 200000 supplied ends make 400001 items. The starts fill
    // indexes 0 to 199999, so the link stands at index kDepth.
    ASSERT_EQ(nested.items.size(), 2u * kDepth + 1);
    EXPECT_EQ(nested.items[kDepth].address, "http://deep/");
    EXPECT_EQ(nested.items.back().kind, BookmarkItem::FolderEnd);
}

// What the writer writes reads back the same, quotes, markup characters and notes included.
TEST(BookmarkHtml, WrittenFilesReadBackTheSame) {
    BookmarkHtmlWriter writer;
    writer.startFolder("分类 \"A\" & <B>");
    // Title, address and note hold characters that mean something in markup. Unescaped, "<i>"
    // would be dropped as a tag, and the quote in the address would end the attribute early.
    writer.link("标题 <i>'x'</i>", "http://x/?a=1&b=\"2\"", "备注 & <说明>");
    writer.startFolder("栏目");
    writer.link("Y", "https://y/", "");
    writer.endFolder();
    writer.endFolder();
    writer.startFolder("空");  // left open: finish closes it
    const std::string html = writer.finish();
    EXPECT_NE(html.find("<!DOCTYPE NETSCAPE-Bookmark-file-1>"), std::string::npos);
    EXPECT_EQ(outline(readBookmarkHtml(html)),
              "[分类 \"A\" & <B> 标题 <i>'x'</i>=http://x/?a=1&b=\"2\"(备注 & <说明>) [栏目 "
              "Y=https://y/ ] ] [空 ]");
}

}  // namespace
}  // namespace vuzaziz
