#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "browser/engine/engine.h"

class QMenu;

namespace tarvel {

class SiteSettings;

// 夜间模式: pages darkened inside them by Dark Reader (its dynamic mode, which turns the page's own
// colours dark), for every site or for the sites chosen one by one (kept per site; a site's own
// choice wins over the one for all). The browser's own pages follow the choice for all; the
// window's skin keeps its colours. Chosen from the 工具 button and 设置 → 阅读.
class NightMode : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        // The window's pages, which follow a change at once.
        std::function<std::vector<BrowserKey>()> browsers;
    };
    NightMode(Engine& engine, SiteSettings& settings, Hooks hooks, QObject* parent = nullptr);

    bool allSites() const;
    bool isOn(const QString& host) const;
    void setAllSites(bool on);
    void setOnSite(const QString& host, bool on);
    // After the choices changed elsewhere (设置): new pages follow them.
    void refresh();
    // 夜间模式（所有网站） and 在此网站使用夜间模式, for the menu of the 工具 button.
    void addMenuItems(QMenu* menu);

private:
    QString hostOf(BrowserKey browser) const;
    void applyToPages();

    Engine& engine_;
    SiteSettings& settings_;
    Hooks hooks_;
};

}  // namespace tarvel
