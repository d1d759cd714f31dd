#include "browser/navigation/host_display.h"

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

QString displayedAddress(const QUrl& address) {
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

void showHostsAsAscii() {
    QUrl::setIdnWhitelist({});
}

}  // namespace tarvel
