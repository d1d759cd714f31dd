/*
 * Tells internal addresses by their scheme alone, except for about:, where the path decides.
 */
#include "browser/engine/internal_address.h"

#include <QStringList>

namespace tarvel {

bool isInternalAddress(const QUrl& url) {
    static const QStringList internal = {"chrome",          "chrome-untrusted", "devtools",
                                         "chrome-devtools", "view-source",      "qrc"};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("about")) {
        // about:blank has the path "blank" and so is not internal; about:gpu is.
        const QString page = url.path().toLower();
        return page != QLatin1String("blank") && page != QLatin1String("srcdoc");
    }
    return internal.contains(scheme);
}

}  // namespace tarvel
