#pragma once

#include <QString>
#include <optional>

namespace tarvel {

// What the address box fills in after the caret, as Chromium's does: when a suggested page's
// host (past its scheme and a "www.") or its whole address, as displayedAddress shows it,
// begins with the typed text, the rest of the host, or once the text reaches past the host,
// the rest of the address; never a user-info. Enter then goes to the target: the host's first
// page ("https://www.debian.org/" for "deb") or the address without its user-info. Which pages
// may be filled in at all is the caller's choice (the address box: those typed there before).
// Never for a text that is a search (blanks, a leading "?", characters other than ASCII).
struct InlineCompletion {
    QString fill;
    QString target;
};
std::optional<InlineCompletion> inlineCompletion(const QString& typed, const QString& address);

}  // namespace tarvel
