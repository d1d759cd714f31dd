#pragma once

#include <QMutex>
#include <QWebEngineUrlRequestInterceptor>
#include <map>

namespace tarvel {

// Chromium drops a "Referer" set on a request object, but honours one set while the request
// is intercepted. Each expected address gets its referrer once, on its next main-frame request.
class ReferrerInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void expect(const QUrl& address, const QByteArray& referrer);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QMutex mutex_;  // requests are intercepted on the engine's IO thread
    std::map<QString, QByteArray> pending_;
};

}  // namespace tarvel
