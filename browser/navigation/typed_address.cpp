#include "browser/navigation/typed_address.h"

namespace tarvel {

QUrl urlOfAddress(const QString& address) {
    const QUrl exact(address);
    QUrl typed = QUrl::fromUserInput(address);
    // "localhost:8080" parses with the scheme "localhost"; the typed reading tells a host apart.
    if (exact.isValid() && !exact.scheme().isEmpty() && typed.scheme() == exact.scheme()) {
        return exact;
    }
    if (!typed.isValid() || typed.isEmpty()) {
        return exact;
    }
    if (typed.scheme() == QLatin1String("ftp")) {
        typed.setScheme("http");  // "ftp.example.com" is a web host: the engine fetches no ftp
    }
    return typed;
}

}  // namespace tarvel
