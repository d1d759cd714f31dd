#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vuzaziz {

// One item of a bookmark file, in file order: folders open and close around what they hold.
struct BookmarkItem {
    enum Kind { FolderStart, FolderEnd, Link };
    Kind kind = Link;
    std::string title;    // UTF-8, without markup, entities decoded, blanks folded
    std::string address;  // a link's HREF
    std::string note;     // a link's <DD> text
};

// What a bookmark file holds, and what of it could not be taken.
struct BookmarkFile {
    std::vector<BookmarkItem> items;
    std::size_t withoutAddress = 0;  // links without an HREF, or with one too long to keep
    std::size_t shortened = 0;       // titles, folder names and notes cut to their limits
};

// The limits on what one item may hold; longer texts are cut, longer addresses skipped.
inline constexpr std::size_t kMostTitleBytes = 1000;
inline constexpr std::size_t kMostFolderNameBytes = 100;
inline constexpr std::size_t kMostNoteBytes = 4000;
inline constexpr std::size_t kMostAddressBytes = 64 * 1024;

// The file's bytes as UTF-8: a UTF-8 or UTF-16 byte-order mark wins, then a GBK, GB2312 or
// GB18030 charset that the file declares, then UTF-8 when the bytes are valid UTF-8, else GBK.
std::string bookmarkFileText(std::string_view bytes);

// Reads the Netscape bookmark file format that Chrome, Firefox, Edge and Internet Explorer
// write (<DL> lists of <DT><H3> folders and <DT><A HREF> links, a <DD> note after a link),
// upper or lower case, with or without closing tags. Broken markup is read as far as it goes:
// a folder name without a list after it is an empty folder, a list left open is closed at the
// end, a stray </DL> is ignored. Nesting depth is not limited (nothing recurses).
BookmarkFile readBookmarkHtml(std::string_view bytes);

// The favourites as a bookmark file (UTF-8) that the same browsers import.
class BookmarkHtmlWriter {
public:
    BookmarkHtmlWriter();
    void startFolder(std::string_view name);
    void endFolder();
    void link(std::string_view title, std::string_view address, std::string_view note);
    // The whole file; the writer is done with it.
    std::string finish();

private:
    void indent();

    std::string out_;
    int depth_ = 1;
};

}  // namespace vuzaziz
