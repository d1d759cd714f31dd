#include "browser/navigation/host_display.h"

#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <QStringList>
#include <memory>

namespace tarvel {
namespace {

struct SpoofCheckerDeleter {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
struct SetDeleter {
    void operator()(USet* set) const { uset_close(set); }
};

// ICU's checker for names meant for people: highly restrictive mixing of scripts (Latin with
// Han and Kana, Han and Bopomofo, or Han and Hangul), no invisible characters, one digit system,
// and only the characters Unicode recommends for identifiers.
USpoofChecker* checker() {
    static const std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&status);
        uspoof_setRestrictionLevel(c, USPOOF_HIGHLY_RESTRICTIVE);
        uspoof_setChecks(c, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS,
                         &status);
        std::unique_ptr<USet, SetDeleter> allowed(
            uset_cloneAsThawed(uspoof_getRecommendedSet(&status)));
        uset_addAll(allowed.get(), uspoof_getInclusionSet(&status));
        uspoof_setAllowedChars(c, allowed.get(), &status);
        if (U_FAILURE(status)) {
            uspoof_close(c);
            return std::unique_ptr<USpoofChecker, SpoofCheckerDeleter>();
        }
        return std::unique_ptr<USpoofChecker, SpoofCheckerDeleter>(c);
    }();
    return made.get();
}

// Letters of a script that look like Latin ones: a label of nothing else can pass for a Latin
// name.
const QString kCyrillicLookingLatin = QStringLiteral("аЬсԁеһіјӏорԛѕԝхуъгпѵѡҽкмтвнз");
const QString kGreekLookingLatin = QStringLiteral("αικνορτυχϲϳοѕ");

// Top-level domains where Cyrillic or Greek is written, so a name in it is expected.
bool cyrillicTld(const QString& tld) {
    static const QStringList kTlds = {
        "ru",         "su",        "ua",          "by",       "kz",        "bg",        "mk",
        "rs",         "mn",        "kg",          "tj",       "xn--p1ai",  "xn--j1amh", "xn--90ais",
        "xn--90a3ac", "xn--d1alf", "xn--80ao21a", "xn--90ae", "xn--l1acc", "xn--p1acf"};
    return kTlds.contains(tld);
}
bool greekTld(const QString& tld) {
    return tld == QLatin1String("gr") || tld == QLatin1String("cy") ||
           tld == QLatin1String("xn--qxam");
}

bool onlyOf(const QString& label, const QString& letters) {
    bool any = false;
    for (const QChar c : label) {
        if (c == '-' || c.isDigit()) {
            continue;
        }
        if (!letters.contains(c.toLower())) {
            return false;
        }
        any = true;
    }
    return any;
}

// One label (already in Unicode) can be shown as it is.
bool safeLabel(const QString& label, const QString& tld) {
    USpoofChecker* c = checker();
    if (c == nullptr) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t found = uspoof_check2(c, reinterpret_cast<const UChar*>(label.utf16()),
                                        static_cast<int32_t>(label.size()), nullptr, &status);
    if (U_FAILURE(status) || (found & USPOOF_ALL_CHECKS) != 0) {
        return false;
    }
    if (onlyOf(label, kCyrillicLookingLatin) && !cyrillicTld(tld)) {
        return false;
    }
    if (onlyOf(label, kGreekLookingLatin) && !greekTld(tld)) {
        return false;
    }
    return true;
}

struct IdnaDeleter {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// A label's Unicode form, as IDNA 2008 (UTS 46) reads it; empty when it is not a valid one.
QString unicodeLabel(const QString& label) {
    static const std::unique_ptr<UIDNA, IdnaDeleter> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_NONTRANSITIONAL_TO_UNICODE, &status);
        return std::unique_ptr<UIDNA, IdnaDeleter>(U_SUCCESS(status) ? made : nullptr);
    }();
    if (!idna) {
        return {};
    }
    UChar out[256];
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uidna_labelToUnicode(idna.get(), reinterpret_cast<const UChar*>(label.utf16()),
                             static_cast<int32_t>(label.size()), out, 256, &info, &status);
    if (U_FAILURE(status) || info.errors != 0 || length <= 0 || length > 256) {
        return {};
    }
    return QString(reinterpret_cast<const QChar*>(out), length);
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9'   ? u - '0'
           : u >= 'A' && u <= 'F' ? u - 'A' + 10
           : u >= 'a' && u <= 'f' ? u - 'a' + 10
                                  : -1;
}

// The byte a "%XX" at text[at] stands for, or -1.
int escapedByte(QStringView text, qsizetype at) {
    if (at + 2 >= text.size() || text[at] != QLatin1Char('%')) {
        return -1;
    }
    const int high = hexValue(text[at + 1]);
    const int low = hexValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// An ASCII character that reads as itself wherever it stands: none that parts an address
// (/ ? # & = + ; : @ ,), no escape sign, no blank and no control.
bool plainAscii(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QStringView(u"-._~!$'()*").contains(QChar(static_cast<char16_t>(c)));
}

// A character of another script that may be shown decoded: not a control (bidi controls and
// the like are formatting characters), invisible, blank, unassigned or private, and no picture
// of a lock, which could pass for the browser's own mark.
bool shownDecoded(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    switch (u_charType(point)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return false;
        default:
            break;
    }
    if (u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
        u_hasBinaryProperty(point, UCHAR_WHITE_SPACE) ||
        u_hasBinaryProperty(point, UCHAR_NONCHARACTER_CODE_POINT)) {
        return false;
    }
    return c != 0x2800 && !(c >= 0x1F50F && c <= 0x1F513) && c != 0x1F6E1;
}

// The part of an address after its host, its escapes decoded where that is safe to show. The
// text is ASCII (QUrl::FullyEncoded); an escape that is no whole UTF-8 character stays.
QString unescapedForDisplay(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const int lead = escapedByte(text, at);
        if (lead < 0) {
            out += text[at++];
            continue;
        }
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        char32_t c = length == 1   ? char32_t(lead)
                     : length == 2 ? char32_t(lead & 0x1F)
                     : length == 3 ? char32_t(lead & 0x0F)
                                   : char32_t(lead & 0x07);
        bool whole = length > 0;
        for (int i = 1; whole && i < length; ++i) {
            const int next = escapedByte(text, at + 3 * i);
            whole = next >= 0 && (next >> 6) == 0x2;
            c = (c << 6) | char32_t(next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && c >= kLeast[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        const bool shown = whole && (length == 1 ? plainAscii(c) : shownDecoded(c));
        if (shown) {
            out += QString::fromUcs4(&c, 1);
            at += 3 * length;
        } else {
            const qsizetype kept = whole ? 3 * length : 3;
            out += text.mid(at, kept);
            at += kept;
        }
    }
    return out;
}

}  // namespace

QString displayedHost(const QString& host) {
    const QString ascii = QString::fromLatin1(QUrl::toAce(host));
    if (ascii.isEmpty()) {
        return host;  // not a name (an address in brackets, say): as it is
    }
    const QStringList labels = ascii.split('.');
    const QString tld = labels.isEmpty() ? QString() : labels.last().toLower();
    QStringList shown;
    for (const QString& label : labels) {
        if (!label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive)) {
            shown << label;
            continue;
        }
        const QString unicode = unicodeLabel(label);
        if (unicode.isEmpty() || unicode == label || !safeLabel(unicode, tld)) {
            return ascii;  // one doubtful label: the whole name in ASCII
        }
        shown << unicode;
    }
    return shown.join('.');
}

QString keptAddress(const QUrl& address) {
    const QString host = address.host(QUrl::FullyEncoded);
    if (!host.contains(QLatin1String("xn--"), Qt::CaseInsensitive)) {
        return address.toString();
    }
    QString text = address.toString();  // with the host in ASCII (see showHostsAsAscii)
    const QString shown = displayedHost(host);
    if (shown != host) {
        const qsizetype at = text.indexOf(host);
        if (at >= 0) {
            text.replace(at, host.size(), shown);
        }
    }
    return text;
}

QString displayedAddress(const QUrl& address) {
    // An address inside another (view-source:, blob:, filesystem:) is shown as that address is,
    // one level deep.
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("view-source") || scheme == QLatin1String("blob") ||
        scheme == QLatin1String("filesystem")) {
        const QUrl inner(address.toString(QUrl::FullyEncoded).mid(scheme.size() + 1));
        const QString innerScheme = inner.scheme().toLower();
        if (inner.isValid() && !innerScheme.isEmpty() &&
            innerScheme != QLatin1String("view-source") && innerScheme != QLatin1String("blob") &&
            innerScheme != QLatin1String("filesystem")) {
            return scheme + QLatin1Char(':') + displayedAddress(inner);
        }
    }
    // Every part in ASCII, escaped as sent, without the user-info; then the host and the rest
    // are written for people.
    const QString text = address.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (!address.isValid() || address.scheme().isEmpty() || colon <= 0) {
        return text;
    }
    QString shown = text.left(colon + 1);
    qsizetype rest = colon + 1;
    if (text.mid(rest, 2) == QLatin1String("//")) {
        rest += 2;
        qsizetype end = rest;
        while (end < text.size() && text[end] != QLatin1Char('/') &&
               text[end] != QLatin1Char('?') && text[end] != QLatin1Char('#')) {
            ++end;
        }
        const QString authority = text.mid(rest, end - rest);
        // host, then ":port"; an IPv6 address stays in its brackets.
        const qsizetype port = authority.startsWith(QLatin1Char('['))
                                   ? authority.indexOf(QLatin1Char(':'), authority.indexOf(']'))
                                   : authority.lastIndexOf(QLatin1Char(':'));
        const QString host = port < 0 ? authority : authority.left(port);
        shown +=
            QLatin1String("//") +
            (host.startsWith(QLatin1Char('[')) || host.isEmpty() ? host : displayedHost(host)) +
            (port < 0 ? QString() : authority.mid(port));
        rest = end;
    }
    return shown + unescapedForDisplay(QStringView(text).mid(rest));
}

QString displayedAddress(const QString& address) {
    const QUrl url(address);
    return url.isValid() && !url.scheme().isEmpty() && !url.isRelative() ? displayedAddress(url)
                                                                         : address;
}

void showHostsAsAscii() {
    QUrl::setIdnWhitelist({});
}

}  // namespace tarvel
