/*
 * Tells a search from an address by the form of the typed text, without asking the network.
 * isSearchText is a chain of tests in which the first that fits decides, so their order matters:
 * later ones rely on schemes, paths, ports and numeric hosts having been dealt with. The other
 * functions prepare the text for a search or rewrite it as an address.
 */
#include "browser/navigation/typed_text.h"

#include <libpsl.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace tarvel {
namespace {

// The schemes a user types, and the ones the engine shows in its own pages.
bool isKnownScheme(const QString& scheme) {
    static const QStringList known = {"http",        "https",      "file",   "ftp",    "about",
                                      "data",        "javascript", "mailto", "chrome", "qrc",
                                      "view-source", "blob",       "ws",     "wss",    "devtools"};
    return known.contains(scheme.toLower());
}

// The public suffix list: Debian's newest file, or the list built into libpsl.
const psl_ctx_t* suffixList() {
    // Loaded at the first use and kept until the process ends, so the file is not read for each
    // text.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}

bool isValidIPv4(const QString& host) {
    const QStringList parts = host.split('.');
    if (parts.size() != 4) {
        return false;
    }
    // An empty part fails in toInt, so "1..2.3" is refused although it splits into four.
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255) {
            return false;
        }
    }
    return true;
}

bool hasKnownTopLevelDomain(const QString& host) {
    // The lookup is made in ASCII form, so a top-level domain typed in its own letters is found as
    // well. toAce gives an empty text for a name it cannot convert.
    const QString ace = QString::fromLatin1(QUrl::toAce(host.toLower()));
    const qsizetype dot = ace.lastIndexOf('.');
    if (ace.isEmpty() || dot <= 0 || dot == ace.size() - 1) {
        return false;  // a single label, or a label missing
    }
    const QByteArray topLevel = ace.mid(dot + 1).toLatin1();
    // Without PSL_TYPE_NO_STAR_RULE the list's implicit "*" rule would accept any single label,
    // and "notes.txt" would pass for a host.
    return psl_is_public_suffix2(suffixList(), topLevel.constData(),
                                 PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

}  // namespace

QString searchWords(const QString& typed) {
    QString words = typed.trimmed();
    if (words.startsWith('?')) {
        words = words.mid(1).trimmed();
    }
    return words;
}

bool isSearchText(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        return false;
    }
    if (text.startsWith('?')) {
        return true;
    }
    if (text.startsWith('/') || text.startsWith('~')) {
        return false;  // a local file
    }
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    // "localhost:8080" fits the scheme pattern too. Its "scheme" is not a known one and no "//"
    // follows, so it goes on to be read as host and port.
    if (schemeMatch.hasMatch() &&
        (isKnownScheme(schemeMatch.captured(1)) ||
         text.mid(schemeMatch.capturedEnd()).startsWith(QStringLiteral("//")))) {
        return false;
    }
    // The host and port, up to the path, query or fragment.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    const QString authority = end < 0 ? text : text.left(end);
    const bool hasPath = end >= 0;
    // Blanks matter only before the path: "example.com/a b" can still be an address, "what is
    // c/c++" is a search.
    if (authority.isEmpty() || authority.contains(QRegularExpression(QStringLiteral("\\s")))) {
        return true;
    }
    // Drops a user name and password; with no "@", lastIndexOf gives -1 and the whole text stays.
    QString host = authority.mid(authority.lastIndexOf('@') + 1);
    bool hasPort = false;
    // In brackets, only a colon after "]" starts a port: in "[::1]:80" it is at 5, leaving
    // "[::1]". With none, -1 + 1 gives 0, which the next test takes as no port.
    const qsizetype colon =
        host.startsWith('[') ? host.indexOf(QStringLiteral("]:")) + 1 : host.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535) {
            return true;  // "foo.com:abc"
        }
        hasPort = true;
        host = host.left(colon);
    }
    if (host.startsWith('[')) {
        return !(host.endsWith(']') && QHostAddress(host.mid(1, host.size() - 2)).protocol() ==
                                           QAbstractSocket::IPv6Protocol);
    }
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    if (numeric.match(host).hasMatch()) {
        return !isValidIPv4(host);  // "1.2" and "192.168.0.256" are searches
    }
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower.endsWith(QLatin1String(".localhost"))) {
        return false;
    }
    if (hasKnownTopLevelDomain(host)) {
        return false;
    }
    // Any other name is a host only with a port or a path, and only in the letters host names
    // are made of ("intranet:8080", "wiki/page"; "新闻/体育" is a search).
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    // So "intranet" alone, or "notes.txt" without a path, is a search.
    return !((hasPort || hasPath) && hostName.match(host).hasMatch());
}

QString withCommonEnding(const QString& typed) {
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    const QString text = typed.trimmed();
    return name.match(text).hasMatch() ? QStringLiteral("www.%1.com").arg(text) : typed;
}

QString withoutScriptScheme(const QString& text) {
    QString rest = text.trimmed();
    // Repeated, because taking off one prefix can bring another to the front, as in "javascript:
    // javascript:x"; 11 is the prefix's length.
    while (rest.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)) {
        rest = rest.mid(11).trimmed();
    }
    return rest;
}

}  // namespace tarvel
