#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "browser/engine/engine.h"
#include "common/ui/tab_bars.h"

class QMenu;

namespace tarvel {

class PageEvents;
class SiteSettings;
namespace ui {
class InfoBar;
}

// 繁简转换: a page's text turned from Traditional to Simplified Chinese or back, phrase by phrase
// with OpenCC's tables, in every frame of the page (other origins' too) and in what the page adds
// later; form fields and editable text are left alone. A page mostly in Traditional Chinese gets
// a bar "此网页为繁体中文" offering 转换为简体 and 总是转换此网站 (kept per site); the page menu
// has 繁体转简体 and 简体转繁体 for any page, and 还原 for a converted one.
//
// The conversion runs inside the page: a script in every frame converts a new document when its
// top page's site is being converted (always, or for this run since the user asked), and the
// page shown when the user asks is converted in place, its frames of other origins loaded again.
class ChineseConversion : public QObject {
    Q_OBJECT
public:
    enum class Direction { None, ToSimplified, ToTraditional };
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        std::function<void(ui::InfoBar*)> showBar;
    };
    // sharedWith: the conversion of the window whose pages this one shares (the sites it
    // converts in this run are this one's too); null for a window of its own, such as a private
    // one, whose conversions are forgotten with it. A window may outlive the one it shares
    // with (as the main window's going closes the others): it then keeps its own.
    ChineseConversion(Engine& engine, SiteSettings& settings, ChineseConversion* sharedWith,
                      Hooks hooks, QObject* parent = nullptr);

    void listenTo(PageEvents& events);

    void convert(BrowserKey browser, Direction direction);
    // Puts the page's text back; its site is no longer converted in this run (one converted
    // always stays so: only this page is put back).
    void restore(BrowserKey browser);
    // Converts the site's pages to Simplified from now on, or no longer.
    void setAlwaysSimplified(const QString& host, bool on);
    Direction direction(BrowserKey browser) const;
    // After the choices changed elsewhere (设置): new pages follow them.
    void refresh() { updateDocumentScript(); }
    // The bar shown for the browser's page, if any.
    ui::InfoBar* barFor(BrowserKey browser) const;

    // The script that tells how Traditional a page's text is: it gives [traditional letters,
    // simplified letters] among its first few thousand Chinese ones.
    static QString detectionScript();
    // True for counts of a page mostly in Traditional Chinese.
    static bool mostlyTraditional(int traditional, int simplified);

private:
    // Sites converted in this run besides those converted always: by host, "t2s" or "s2t".
    std::map<std::string, std::string>& runSites();
    const std::map<std::string, std::string>& runSites() const;
    std::map<std::string, std::string> sites() const;
    QString hostOf(BrowserKey browser) const;
    void updateDocumentScript();
    void onLoadEnded(BrowserKey browser);
    void offer(BrowserKey browser, const QString& host);
    void closeBar(BrowserKey browser);
    void addMenuItems(BrowserKey browser, QMenu* menu);

    Engine& engine_;
    SiteSettings& settings_;
    QPointer<ChineseConversion> sharedWith_;  // gone with its window: then this one's own
    Hooks hooks_;
    std::map<std::string, std::string> runSites_;
    ui::TabBars bars_;
    std::set<BrowserKey> restored_;  // put back while their site is converted always
    std::set<QString> declined_;     // hosts whose bar was closed in this run
};

}  // namespace tarvel
