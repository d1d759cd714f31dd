// Any file read as a bookmark file: nothing breaks, every text is UTF-8 within its limit,
// folders balance, and what the writer makes of it reads back the same.
#include <cstdint>

#include "collect/transfer/bookmark_html.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

// Parses the input, replays the parsed items into a writer while checking each one, then parses
// the writer's output and compares the two item lists. A failed check aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vuzaziz::BookmarkItem;
    const vuzaziz::BookmarkFile file =
        vuzaziz::readBookmarkHtml(std::string_view(reinterpret_cast<const char*>(data), size));
    vuzaziz::BookmarkHtmlWriter writer;
    long depth = 0;
    for (const BookmarkItem& item : file.items) {
        check(tarvel::fuzz::isUtf8(item.title) && tarvel::fuzz::isUtf8(item.address) &&
              tarvel::fuzz::isUtf8(item.note));
        // The limits count bytes, not characters; the address is held to no limit here.
        check(item.title.size() <= vuzaziz::kMostTitleBytes &&
              item.note.size() <= vuzaziz::kMostNoteBytes);
        switch (item.kind) {
            case BookmarkItem::FolderStart:
                ++depth;
                writer.startFolder(item.title);
                break;
            case BookmarkItem::FolderEnd:
                // The decrement comes first, so an end with no open folder gives -1 and stops
                // before the writer sees it.
                check(--depth >= 0);
                writer.endFolder();
                break;
            case BookmarkItem::Link:
                check(!item.address.empty());
                writer.link(item.title, item.address, item.note);
                break;
        }
    }
    // Catches folders left open: two starts and one end leave 1.
    check(depth == 0);
    const vuzaziz::BookmarkFile again = vuzaziz::readBookmarkHtml(writer.finish());
    // Equal sizes keep the indexing of file.items below in range.
    check(again.items.size() == file.items.size());
    for (std::size_t i = 0; i < again.items.size(); ++i) {
        const BookmarkItem& a = file.items[i];
        const BookmarkItem& b = again.items[i];
        check(a.kind == b.kind && a.title == b.title && a.address == b.address && a.note == b.note);
    }
    return 0;
}
