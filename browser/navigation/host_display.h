#pragma once

#include <QString>
#include <QUrl>

namespace tarvel {

// How a host is shown to the user. An internationalized name shows in its own letters only when
// it cannot pass for another: each label in one script, or Latin mixed only with the Chinese,
// Japanese or Korean scripts as those languages write; no invisible or unusual characters, no
// digits of two systems; and no label made wholly of Cyrillic or Greek letters that look Latin
// (аррӏе), unless the top-level domain is one where that script is written. Any other shows
// in its ASCII form (xn--…), as Chromium shows it. 中文网.cn and 公司.中国 show in Chinese.
QString displayedHost(const QString& host);

// What the user is shown of an address, wherever a page is named (the address box, the link
// bubble, the suggestions, 历史记录, menus, tooltips and bars), as Chromium's display formatting
// writes it: never a user name or password; the host as displayedHost gives it, whole, right
// after the scheme; then the rest with a percent-escape decoded only where the character reads
// as itself and changes nothing: ASCII letters, digits and -._~!$'()*, and the characters of
// other scripts except controls (bidi controls among them), invisible, blank, unassigned and
// private ones, and pictures of locks, which stay escaped. For showing only: what is loaded,
// kept or compared is the address itself.
QString displayedAddress(const QUrl& address);
// The same for an address as text; a text that is no address with a scheme comes back as it is.
QString displayedAddress(const QString& address);

// The address as the browser keeps it for a tab, the history and the session: QUrl's text for
// people, with an internationalized host as displayedHost gives it. It keeps the user-info and
// every character decoded, so it is never shown as it is (displayedAddress).
QString keptAddress(const QUrl& address);

// From here on, QUrl writes every internationalized host in its ASCII form unless told: the
// display above decides, not QUrl's own list of top-level domains.
void showHostsAsAscii();

}  // namespace tarvel
