#include "browser/engine/referrer_interceptor.h"

#include <algorithm>

#include "browser/engine/local_file_guard.h"

namespace tarvel {
namespace {

// Requests whose contents a page's script gets to see.
bool scriptReads(QWebEngineUrlRequestInfo::ResourceType type) {
    switch (type) {
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypeWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
        case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
            return true;
        default:
            return false;
    }
}

}  // namespace

ReferrerInterceptor::ReferrerInterceptor(QObject* parent, Clock clock)
    : QWebEngineUrlRequestInterceptor(parent), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] { return std::chrono::steady_clock::now(); };
    }
}

void ReferrerInterceptor::expect(const QUrl& address, const QByteArray& referrer) {
    QMutexLocker lock(&mutex_);
    dropLapsed();
    pending_[address.toString(QUrl::FullyEncoded)] = Expected{referrer, clock_()};
    while (pending_.size() > kMostKept) {
        pending_.erase(std::min_element(
            pending_.begin(), pending_.end(),
            [](const auto& a, const auto& b) { return a.second.since < b.second.since; }));
    }
}

std::optional<QByteArray> ReferrerInterceptor::take(const QUrl& address) {
    QMutexLocker lock(&mutex_);
    dropLapsed();
    const auto it = pending_.find(address.toString(QUrl::FullyEncoded));
    if (it == pending_.end()) {
        return std::nullopt;
    }
    QByteArray referrer = it->second.referrer;
    pending_.erase(it);
    return referrer;
}

std::size_t ReferrerInterceptor::pendingCount() {
    QMutexLocker lock(&mutex_);
    dropLapsed();
    return pending_.size();
}

void ReferrerInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const LocalRequest request{
        info.requestUrl(),
        info.initiator(),
        info.firstPartyUrl(),
        mainFrame,
        info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeLink,
        mainFrame && userActed_ && userActed_(),
        scriptReads(info.resourceType())};
    if (refusedFromLocalFile(request)) {
        info.block(true);
        return;
    }
    if (!mainFrame) {
        return;
    }
    if (const auto referrer = take(info.requestUrl())) {
        info.setHttpHeader("Referer", *referrer);
    }
}

void ReferrerInterceptor::dropLapsed() {
    const auto now = clock_();
    std::erase_if(pending_,
                  [&](const auto& entry) { return now - entry.second.since > kLifetime; });
}

}  // namespace tarvel
