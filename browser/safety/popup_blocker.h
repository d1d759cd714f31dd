#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "browser/engine/engine.h"

namespace tarvel {

class SiteSettings;

// Windows a page opens without the user asking (window.open on load, from a timer): they are
// kept back and listed for the tab that asked, unless its site is always allowed (kept per
// origin as "popups" = "allow"). A click (a target=_blank link, window.open in a click
// handler) opens as always, unless the content filter's lists name it as an ad: that one is
// kept back even after a click.
class PopupBlocker : public QObject {
    Q_OBJECT
public:
    PopupBlocker(SiteSettings& settings, QObject* parent = nullptr);

    // Whether the page at openerAddress may open address; a blocked one is kept for opener.
    bool allow(BrowserKey opener, const QString& openerAddress, const QString& address,
               bool userGesture);
    const QStringList& blocked(BrowserKey opener) const;
    // Tells whether a pop-up to address, opened by the page at openerAddress, is an ad.
    void setAdCheck(
        std::function<bool(const QString& address, const QString& openerAddress)> isAd) {
        isAd_ = std::move(isAd);
    }
    // A new page in the tab: what its last page tried is forgotten.
    void pageStarted(BrowserKey browser);
    void forget(BrowserKey browser);
    // 始终允许此网站: the origin of address may open windows from now on.
    void alwaysAllow(const QString& address);
    bool alwaysAllowed(const QString& address) const;

signals:
    void blockedChanged(BrowserKey browser);

private:
    SiteSettings& settings_;
    std::map<BrowserKey, QStringList> blocked_;
    std::function<bool(const QString&, const QString&)> isAd_;
};

// The origin ("https://host:port") settings are kept under for a page's address; empty for an
// address without a host.
QString originOf(const QString& address);

}  // namespace tarvel
