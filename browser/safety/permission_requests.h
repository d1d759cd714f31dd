#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

namespace ui {
class InfoBar;
}
class SiteSettings;

// A kept answer to a site: allowed or refused to use something.
struct KeptPermission {
    QString origin;
    PagePermission permission;
    bool allowed;
};

// Pages asking to use notifications, the location, the microphone, the camera, the screen or
// the mouse: a bar over the asking tab ("<host> 想要使用你的位置信息 [允许] [拒绝]"), never a
// modal box. 允许 and 拒绝 are kept per origin (in site_settings, "permission.<name>"), so the
// next visit is answered at once; closing the bar or leaving the page refuses, without keeping
// it. Nothing is granted that the user did not grant.
class PermissionRequests : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<void(ui::InfoBar*)> showBar;  // above the pages
    };

    PermissionRequests(Engine& engine, SiteSettings& settings, Hooks hooks, QObject* parent);

    void onRequested(BrowserKey browser, const QString& origin, PagePermission permission);
    void onCanceled(BrowserKey browser, const QString& origin, PagePermission permission);
    // A new page in the tab: what the last one asked is refused.
    void onLoadStarted(BrowserKey browser);
    void onTabShown(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);
    // The bar asking for the tab, for tests; null when none.
    ui::InfoBar* barFor(BrowserKey browser) const;

    // "<host> 想要…" for a permission.
    static QString question(const QString& origin, PagePermission permission);
    // 位置信息, 摄像头…
    static QString label(PagePermission permission);
    static std::vector<KeptPermission> kept(const SiteSettings& settings);
    static void forget(SiteSettings& settings, const QString& origin, PagePermission permission);

private:
    struct Pending {
        BrowserKey browser;
        QString origin;
        PagePermission permission;
        QPointer<ui::InfoBar> bar;
    };

    // Answers a pending request (kept when the user chose), and takes its bar away.
    void answer(std::size_t index, bool granted, bool keep);

    Engine& engine_;
    SiteSettings& settings_;
    Hooks hooks_;
    std::vector<Pending> pending_;
};

}  // namespace tarvel
