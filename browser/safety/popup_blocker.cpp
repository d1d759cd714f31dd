/*
 * Decides whether a pop-up may open and remembers, per opener, the addresses it refused. allow
 * makes the decision from the ad check, the user's gesture and the site's stored permission, which
 * is kept under the origin that originOf builds. blockedChanged tells listeners when an opener's
 * list may need showing again.
 */
#include "browser/safety/popup_blocker.h"

#include <QUrl>

#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"

namespace tarvel {
namespace {

constexpr int kMostListed = 50;  // a storm is listed by its first fifty

}  // namespace

QString originOf(const QString& address) {
    const QUrl url(address);
    if (url.host().isEmpty()) {
        return {};
    }
    QString origin = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() != -1) {
        origin += QLatin1Char(':') + QString::number(url.port());
    }
    return origin;
}

PopupBlocker::PopupBlocker(SiteSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

bool PopupBlocker::allow(BrowserKey opener, const QString& openerAddress, const QString& address,
                         bool userGesture) {
    const bool ad = isAd_ && isAd_(address, openerAddress);
    // An ad is refused even after a click or on an allowed site; with no isAd_ set, nothing counts
    // as an ad.
    if (!ad && (userGesture || alwaysAllowed(openerAddress))) {
        return true;
    }
    QStringList& list = blocked_[opener];
    // Past the limit the pop-up is still refused and signalled, just not listed.
    if (list.size() < kMostListed) {
        list.append(address);
    }
    emit blockedChanged(opener);
    return false;
}

const QStringList& PopupBlocker::blocked(BrowserKey opener) const {
    // Static, so the returned reference stays valid when the opener has no list.
    static const QStringList none;
    const auto it = blocked_.find(opener);
    return it != blocked_.end() ? it->second : none;
}

void PopupBlocker::pageStarted(BrowserKey browser) {
    if (blocked_.erase(browser) > 0) {
        emit blockedChanged(browser);
    }
}

// Emits nothing, unlike pageStarted.
void PopupBlocker::forget(BrowserKey browser) {
    blocked_.erase(browser);
}

void PopupBlocker::alwaysAllow(const QString& address) {
    const QString origin = originOf(address);
    if (!origin.isEmpty()) {
        settings_.setValue(origin.toStdString(), site_values::kPopups, "allow");
    }
}

bool PopupBlocker::alwaysAllowed(const QString& address) const {
    const QString origin = originOf(address);
    // A page without a host has no origin to look up, so it needs a gesture each time.
    return !origin.isEmpty() &&
           settings_.value(origin.toStdString(), site_values::kPopups) == "allow";
}

}  // namespace tarvel
