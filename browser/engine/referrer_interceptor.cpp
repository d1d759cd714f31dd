/*
 * Judges requests in a fixed order: first the local file rule, then the content filter, and last,
 * for a main frame that passed both, the referrer to send. expect() sets a referrer aside under
 * the address of a coming navigation, and take() hands it out once. Entries lapse after kLifetime
 * and number at most kMostKept. mutex_ is held around each use of pending_.
 */
#include "browser/engine/referrer_interceptor.h"

#include <algorithm>

#include "browser/engine/local_file_guard.h"

namespace tarvel {
namespace {

// Requests whose contents a page's script gets to see.
bool scriptReads(QWebEngineUrlRequestInfo::ResourceType type) {
    // The result matters only for file: targets of a local page: with true they must lie in the
    // page's folder or below, with false (an image, a style sheet) they load from anywhere.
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

// Workers count as Script and favicons as Image for the filter; a type without a case here becomes
// Other.
ResourceKind kindOf(QWebEngineUrlRequestInfo::ResourceType type) {
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
        case Info::ResourceTypeMainFrame:
        case Info::ResourceTypeNavigationPreloadMainFrame:
            return ResourceKind::MainFrame;
        case Info::ResourceTypeSubFrame:
        case Info::ResourceTypeNavigationPreloadSubFrame:
            return ResourceKind::SubFrame;
        case Info::ResourceTypeStylesheet:
            return ResourceKind::Stylesheet;
        case Info::ResourceTypeScript:
        case Info::ResourceTypeWorker:
        case Info::ResourceTypeSharedWorker:
        case Info::ResourceTypeServiceWorker:
            return ResourceKind::Script;
        case Info::ResourceTypeImage:
        case Info::ResourceTypeFavicon:
            return ResourceKind::Image;
        case Info::ResourceTypeFontResource:
            return ResourceKind::Font;
        case Info::ResourceTypeMedia:
            return ResourceKind::Media;
        case Info::ResourceTypeXhr:
            return ResourceKind::Xhr;
        case Info::ResourceTypeWebSocket:
            return ResourceKind::WebSocket;
        case Info::ResourceTypePing:
        case Info::ResourceTypeCspReport:
            return ResourceKind::Ping;
        case Info::ResourceTypeObject:
        case Info::ResourceTypePluginResource:
            return ResourceKind::Object;
        default:
            return ResourceKind::Other;
    }
}

}  // namespace

ReferrerInterceptor::ReferrerInterceptor(QObject* parent, Clock clock)
    : QWebEngineUrlRequestInterceptor(parent), clock_(std::move(clock)) {
    // Calling an empty std::function throws, so a missing clock is replaced by the steady one,
    // which changes to the system time don't disturb.
    if (!clock_) {
        clock_ = [] { return std::chrono::steady_clock::now(); };
    }
}

void ReferrerInterceptor::expect(const QUrl& address, const QByteArray& referrer) {
    QMutexLocker lock(&mutex_);
    dropLapsed();
    // Expecting the same address again replaces its referrer and restarts its lifetime. take()
    // must build the key with the same encoding, or its lookup misses.
    pending_[address.toString(QUrl::FullyEncoded)] = Expected{referrer, clock_()};
    // Over the limit, the entry with the earliest time goes first.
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
    // Copied out before erase(), which invalidates the iterator.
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
    // The values follow the member order of LocalRequest; swapped bools would still compile.
    // userActed_ is asked only for main frames, and an unset one counts as no user action.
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
    // The browser's own style sheets are not the page's to filter.
    if (filter_ != nullptr && info.requestUrl().scheme() != QLatin1String(kPageSheetScheme)) {
        const QByteArray address = info.requestUrl().toEncoded();
        // A main frame request is for the page itself, so its own address stands in as the page.
        const QByteArray page = mainFrame ? address : info.firstPartyUrl().toEncoded();
        if (filter_->blocks(address, page, kindOf(info.resourceType()))) {
            info.block(true);
            // Only the filter's blocks are signalled; a refusal by the local file rule returns
            // without a signal.
            emit blocked(info.firstPartyUrl(), info.requestUrl());
            return;
        }
    }
    if (!mainFrame) {
        return;
    }
    // This tests whether an entry was found, not its contents: an expected but empty referrer
    // still sets the header.
    if (const auto referrer = take(info.requestUrl())) {
        info.setHttpHeader("Referer", *referrer);
    }
}

// Callers already hold mutex_; locking it again here would deadlock, as QMutex is not recursive.
// An entry exactly kLifetime old is kept.
void ReferrerInterceptor::dropLapsed() {
    const auto now = clock_();
    std::erase_if(pending_,
                  [&](const auto& entry) { return now - entry.second.since > kLifetime; });
}

}  // namespace tarvel
