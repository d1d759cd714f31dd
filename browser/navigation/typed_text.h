#pragma once

#include <QString>

namespace tarvel {

// Whether a text sent from the address box is a search rather than an address, read as
// Chromium's address box reads it. An address has a scheme, begins with "/" (a local file), or
// names a host with a port (1-65535) or a path, or a host that is localhost (or under it), a
// valid IPv4 address, a bracketed IPv6 address, or a name whose top-level domain is on the
// public suffix list. Anything else is a search: words with blanks, Chinese text, a single
// word, "1.2", "192.168.0.256", "foo.invalid", "foo.com:abc". A text beginning with "?" is
// always a search (of what follows it).
bool isSearchText(const QString& typed);

// The words of a search text: the text trimmed, without a leading "?".
QString searchWords(const QString& typed);

// Text that arrives from elsewhere (pasted and sent, dropped) loses any leading "javascript:",
// as Chromium's address box strips it on paste: a page cannot trick the user into running
// script in the page shown.
QString withoutScriptScheme(const QString& text);

// Ctrl+Enter, as in Chromium: a single name ("baidu") becomes www.baidu.com; anything else
// stays as typed.
QString withCommonEnding(const QString& typed);

}  // namespace tarvel
