/*
 * Sorts a dropped text by elimination: once stripped and not empty, it is either search text
 * already, or must resolve to a web address, or is searched for whole.
 */
#include "browser/navigation/dropped_text.h"

#include <QUrl>

#include "browser/navigation/typed_address.h"
#include "browser/navigation/typed_text.h"

namespace tarvel {
namespace {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("ftp"));
}

}  // namespace

DroppedText readDroppedText(const QString& text) {
    const QString kept = withoutScriptScheme(text);
    if (kept.isEmpty()) {
        return {};
    }
    if (isSearchText(kept)) {
        const QString words = searchWords(kept);
        return words.isEmpty() ? DroppedText{} : DroppedText{DroppedText::Search, words};
    }
    // The resolved URL only decides; the caller gets the text itself.
    if (isWebAddress(urlOfAddress(kept))) {
        return {DroppedText::Address, kept};
    }
    return {DroppedText::Search, kept};
}

}  // namespace tarvel
