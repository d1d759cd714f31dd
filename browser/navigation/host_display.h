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

// address with its host as displayedHost gives it, the rest as QUrl writes it for people.
QString displayedAddress(const QUrl& address);

// From here on, QUrl writes every internationalized host in its ASCII form unless told: the
// display above decides, not QUrl's own list of top-level domains.
void showHostsAsAscii();

}  // namespace tarvel
