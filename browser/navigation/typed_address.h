#pragma once

#include <QString>
#include <QUrl>

namespace tarvel {

// The address the engine loads for a text it is given. A full address stays exactly as it is;
// one without a scheme is read as a user types it: "www.baidu.com" and "127.0.0.1:8080/a" go
// over http, "localhost:8080" is a host and port, "/tmp/a.html" is a local file.
QUrl urlOfAddress(const QString& address);

}  // namespace tarvel
