#include "browser/engine/referrer_interceptor.h"

namespace tarvel {

void ReferrerInterceptor::expect(const QUrl& address, const QByteArray& referrer) {
    QMutexLocker lock(&mutex_);
    pending_[address.toString(QUrl::FullyEncoded)] = referrer;
}

void ReferrerInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        return;
    }
    QMutexLocker lock(&mutex_);
    const auto it = pending_.find(info.requestUrl().toString(QUrl::FullyEncoded));
    if (it != pending_.end()) {
        info.setHttpHeader("Referer", it->second);
        pending_.erase(it);
    }
}

}  // namespace tarvel
