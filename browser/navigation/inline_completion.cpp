#include "browser/navigation/inline_completion.h"

#include <QUrl>
#include <algorithm>

#include "browser/navigation/host_display.h"

namespace tarvel {

std::optional<InlineCompletion> inlineCompletion(const QString& typed, const QString& address) {
    if (typed.isEmpty() || typed.startsWith(QLatin1Char('?')) ||
        std::any_of(typed.begin(), typed.end(),
                    [](QChar c) { return c.unicode() > 0x7E || c.unicode() <= 0x20; })) {
        return std::nullopt;
    }
    const QUrl page(address);
    if (!page.isValid() || page.host().isEmpty()) {
        return std::nullopt;  // no host: a local file, about:blank
    }
    // What the user reads of the address: never its user-info, which could pass for a host.
    const QString url = displayedAddress(page);
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype host = scheme < 0 ? 0 : scheme + 3;
    qsizetype hostEnd = host;
    while (hostEnd < url.size() && url[hostEnd] != QLatin1Char('/') &&
           url[hostEnd] != QLatin1Char('?') && url[hostEnd] != QLatin1Char('#')) {
        ++hostEnd;
    }
    if (hostEnd == host) {
        return std::nullopt;
    }
    const qsizetype www =
        url.mid(host, 4).compare(QLatin1String("www."), Qt::CaseInsensitive) == 0 ? host + 4 : host;
    // The address as typed: whole, without its scheme, without "www." too.
    for (const qsizetype from : {qsizetype{0}, host, www}) {
        const QString form = url.mid(from);
        if (form.size() <= typed.size() || !form.startsWith(typed, Qt::CaseInsensitive)) {
            continue;
        }
        const qsizetype reached = from + typed.size();
        if (reached == hostEnd) {
            return std::nullopt;  // the whole host typed: nothing to fill in
        }
        if (reached < hostEnd) {
            // Within the host: the host is filled in, and Enter goes to its first page.
            return InlineCompletion{url.mid(reached, hostEnd - reached),
                                    url.left(hostEnd) + QLatin1Char('/')};
        }
        QUrl target(page);
        target.setUserInfo(QString());
        return InlineCompletion{url.mid(reached), keptAddress(target)};
    }
    return std::nullopt;
}

}  // namespace tarvel
