#pragma once

#include <QMutex>
#include <QWebEngineUrlRequestInterceptor>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "browser/engine/engine.h"

namespace tarvel {

// Every request of the profile passes here. Requests a local file's page starts to the network
// are refused (see local_file_guard.h). Chromium drops a "Referer" set on a request object, but
// honours one set while the request is intercepted. Each expected address gets its referrer once,
// on its next main-frame request. An expectation that no request takes up (a load that never
// started) lapses after a minute, and at most 64 are kept, the oldest going first. A request
// filter, when set, decides before the referrer is given.
class ReferrerInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kLifetime{60};
    static constexpr std::size_t kMostKept = 64;

    explicit ReferrerInterceptor(QObject* parent = nullptr, Clock clock = {});

    void expect(const QUrl& address, const QByteArray& referrer);
    // Tells whether the user clicked or pressed a key in a page just now.
    void setUserActed(std::function<bool()> userActed) { userActed_ = std::move(userActed); }
    void setRequestFilter(std::shared_ptr<RequestFilter> filter) { filter_ = std::move(filter); }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // The referrer expected for a main-frame request of address, taken out; none when lapsed.
    std::optional<QByteArray> take(const QUrl& address);
    std::size_t pendingCount();

signals:
    // The filter blocked address, a request for the page at page.
    void blocked(const QUrl& page, const QUrl& address);

private:
    struct Expected {
        QByteArray referrer;
        std::chrono::steady_clock::time_point since;
    };
    void dropLapsed();  // with the mutex held

    Clock clock_;
    std::function<bool()> userActed_;
    std::shared_ptr<RequestFilter> filter_;
    QMutex mutex_;  // requests are intercepted on the engine's IO thread
    std::map<QString, Expected> pending_;
};

}  // namespace tarvel
