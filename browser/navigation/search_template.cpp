/*
 * Puts words into a search template and checks whether a text can be one, trying it with sample
 * words through the same function that makes the real address.
 */
#include "browser/navigation/search_template.h"

#include <QUrl>

namespace tarvel {

QString searchAddress(const QString& addressTemplate, const QString& words) {
    QString address = addressTemplate;
    // Encoded words cannot end the query or add to it: "a&b #1" goes in as "a%26b%20%231".
    return address.replace(QLatin1String("%s"),
                           QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

std::optional<QString> searchTemplateOf(const QString& text) {
    QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1String("%s"))) {
        return std::nullopt;
    }
    if (!trimmed.contains(QLatin1String("://")) && !trimmed.contains(QLatin1Char(':'))) {
        trimmed.prepend(QLatin1String("https://"));  // "www.example.com/?q=%s", as typed
    }
    const QUrl example(searchAddress(trimmed, QStringLiteral("words")), QUrl::StrictMode);
    const QUrl other(searchAddress(trimmed, QStringLiteral("other")), QUrl::StrictMode);
    const QString scheme = example.scheme();
    if (!example.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        example.host().isEmpty() || other.authority() != example.authority()) {
        return std::nullopt;  // the words would choose the host
    }
    return trimmed;
}

}  // namespace tarvel
