#pragma once

#include <QString>

namespace tarvel {

// What a text let go on the browser opens: a link, an image or text dropped on a page (超级拖拽)
// or on the tab strip. A drop is the word of whatever it was dragged from — a page can put any
// text it likes in the drag of its own link — never the user's own, so only a web address opens
// from it: http, https or ftp, or a host written without a scheme, as it would be typed. Anything
// else is searched for as text: words, a local file's path, and an address of any other scheme
// (file:, data:, chrome:, about:, devtools:, view-source:, qrc:, blob:…), so that no page opens
// through a drop what it could not open itself. A leading "javascript:" goes first, as on paste.
struct DroppedText {
    enum Kind { Nothing, Address, Search };
    Kind kind = Nothing;
    QString text;  // the address to open, or the words to search for
};

DroppedText readDroppedText(const QString& text);

}  // namespace tarvel
