/*
 * Converts pages between Traditional and Simplified Chinese with scripts run in them, and offers
 * it where a page looks Traditional. The choices are held by host, for the run or in the settings;
 * sites() merges the two, direction() reads the outcome for one tab, and updateDocumentScript()
 * turns it into the script for new documents. convert() and restore() also act on the page already
 * loaded. The end of a load starts a delayed count of letters that may lead to offer(). A change
 * to either list of sites must be followed by updateDocumentScript(), or new documents go by the
 * old one.
 */
#include "browser/reading/chinese_conversion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include "browser/engine/page_events.h"
#include "browser/reading/page_library.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/info_bar.h"

namespace tarvel {
namespace {

// This word and kToTraditional are also the values in the run's map and the page scripts, and this
// one is written to the settings, so a new spelling would no longer match what is stored there.
constexpr auto kToSimplified = "t2s";
// A loaded page is looked at once it has settled, not while the user's first keys and clicks
// reach it (a script run at the moment the load ended could lose a key pressed then).
constexpr int kSettleMs = 1500;
constexpr auto kToTraditional = "s2t";

// OpenCC's converter for one direction, as globalThis.__tarvelT2s or __tarvelS2t of the world
// it runs in (the library itself would take the name OpenCC for both).
QString converterLibrary(const char* direction) {
    // Anything but "t2s" counts as towards Traditional: "s2t" gives __tarvelS2t from
    // opencc-cn2t.js. The undefined check lets the text run again in the same world without
    // loading the library twice, and the line break before the semicolon keeps it clear of a
    // comment ending the library.
    const bool toSimplified = QString(direction) == kToSimplified;
    const QString name = toSimplified ? "__tarvelT2s" : "__tarvelS2t";
    return "if (globalThis." + name + " === undefined) {\n" +
           pageLibrary(toSimplified ? "opencc-t2cn.js" : "opencc-cn2t.js") + "\n;globalThis." +
           name + " = globalThis.OpenCC; delete globalThis.OpenCC;\n}\n";
}

// Lets the JSON writer do the quoting and escaping, then cuts the wrapper away: {"s":"a"} without
// its first 5 characters and its last one is "a", quotes included.
QString jsString(const QString& text) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"s", text}}).toJson(QJsonDocument::Compact).mid(5).chopped(1));
}

// None would come out as "t2s" too, so convert() turns None away before it asks.
const char* code(ChineseConversion::Direction direction) {
    return direction == ChineseConversion::Direction::ToTraditional ? kToTraditional
                                                                    : kToSimplified;
}

}  // namespace

// The document script is set at once, so sites kept in the settings convert without a call to
// convert(). This already reads the run's sites through sharedWith, which must therefore be fully
// built before and outlive this object.
ChineseConversion::ChineseConversion(Engine& engine, SiteSettings& settings,
                                     ChineseConversion* sharedWith, Hooks hooks, QObject* parent)
    : QObject(parent),
      engine_(engine),
      settings_(settings),
      sharedWith_(sharedWith),
      hooks_(std::move(hooks)) {
    updateDocumentScript();
}

void ChineseConversion::listenTo(PageEvents& events) {
    // A restored page stays restored only until the next load starts; after that the site's own
    // direction counts again. The bar goes too, as its offer was for the page being left.
    connect(&events, &PageEvents::loadStarted, this, [this](BrowserKey browser) {
        restored_.erase(browser);
        closeBar(browser);
    });
    connect(&events, &PageEvents::pageLoaded, this,
            [this](BrowserKey browser, int) { onLoadEnded(browser); });
    connect(&events, &PageEvents::browserClosed, this, [this](BrowserKey browser) {
        restored_.erase(browser);
        closeBar(browser);
    });
    connect(&events, &PageEvents::tabShown, this,
            [this](BrowserKey shown) { bars_.showFor(shown); });
    connect(&events, &PageEvents::contextMenuShown, this,
            [this](BrowserKey browser, QMenu* menu) { addMenuItems(browser, menu); });
}

// With sharedWith_ set the own runSites_ stays unused, and reads and writes go to the other
// object's map, so a choice made through one is seen by both.
std::map<std::string, std::string>& ChineseConversion::runSites() {
    return sharedWith_ ? sharedWith_->runSites() : runSites_;
}

const std::map<std::string, std::string>& ChineseConversion::runSites() const {
    return sharedWith_ ? sharedWith_->runSites() : runSites_;
}

// Starts from the run's choices and lays the settings over them, so a site set to convert always
// wins: one with "s2t" in the run and "t2s" in the settings comes out as "t2s". Other values in
// the settings are passed over.
std::map<std::string, std::string> ChineseConversion::sites() const {
    std::map<std::string, std::string> all = runSites();
    for (const auto& [site, value] : settings_.sitesWith(site_values::kChinese)) {
        if (value == kToSimplified) {
            all[site] = value;
        }
    }
    return all;
}

QString ChineseConversion::hostOf(BrowserKey browser) const {
    return hooks_.pageAddress ? QUrl(hooks_.pageAddress(browser)).host() : QString();
}

// Tells what applies to the tab now, with a restored tab as None even when its site is listed. The
// host has to match an entry exactly, so a subdomain does not take its parent's direction here.
ChineseConversion::Direction ChineseConversion::direction(BrowserKey browser) const {
    if (restored_.count(browser) != 0) {
        return Direction::None;
    }
    const auto all = sites();
    const auto found = all.find(hostOf(browser).toStdString());
    if (found == all.end()) {
        return Direction::None;
    }
    return found->second == kToTraditional ? Direction::ToTraditional : Direction::ToSimplified;
}

void ChineseConversion::updateDocumentScript() {
    const auto all = sites();
    // With no site listed the script is set to empty, which also replaces the one of a list that
    // has just lost its last site.
    if (all.empty()) {
        engine_.setDocumentScript("tarvel-chinese-script", {});
        return;
    }
    QJsonObject map;
    bool simplified = false;
    bool traditional = false;
    // Besides filling the map, the loop notes which directions occur, so a converter no site needs
    // is not put into every new document.
    for (const auto& [site, value] : all) {
        map.insert(QString::fromStdString(site), QString::fromStdString(value));
        (value == kToTraditional ? traditional : simplified) = true;
    }
    const QString forms = QString::fromStdString(
        std::string(Preferences(settings_).get(preferences::kTraditionalForms)));
    QString source;
    if (simplified) {
        source += converterLibrary(kToSimplified);
    }
    if (traditional) {
        source += converterLibrary(kToTraditional);
    }
    source += pageLibrary("top_host.js") + pageLibrary("chinese_text.js");
    // The call comes last, after the libraries that define it. It gets the whole map as an object
    // literal, such as {"host":"t2s"}, followed by the quoted choice of Traditional forms.
    source += "\n__tarvelZh.auto(" +
              QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)) + ", " +
              jsString(forms) + ");\n";
    engine_.setDocumentScript("tarvel-chinese-script", source);
}

void ChineseConversion::convert(BrowserKey browser, Direction direction) {
    const QString host = hostOf(browser);
    // Without a host there is nothing to record the choice under, so the page is left unconverted
    // as well.
    if (browser == 0 || direction == Direction::None || host.isEmpty()) {
        return;
    }
    closeBar(browser);
    // A tab restored earlier would otherwise still report None from direction() after this
    // conversion.
    restored_.erase(browser);
    runSites()[host.toStdString()] = code(direction);
    // New documents of the site (its frames loaded again among them) convert themselves.
    updateDocumentScript();
    const QString forms = QString::fromStdString(
        std::string(Preferences(settings_).get(preferences::kTraditionalForms)));
    // The document script does not reach the page already loaded, so the same libraries are run in
    // it directly, with only the converter for this direction.
    engine_.runInPage(browser, converterLibrary(code(direction)) + pageLibrary("top_host.js") +
                                   pageLibrary("chinese_text.js") + "\n__tarvelZh.start('" +
                                   code(direction) + "', " + jsString(forms) + ", true);\n");
}

void ChineseConversion::restore(BrowserKey browser) {
    const QString host = hostOf(browser);
    // Decides how far the restoring goes. A site in the settings stays listed, so just this tab is
    // marked as restored until its next load; otherwise the run's entry is dropped and new
    // documents of the site stay as written.
    const bool always =
        settings_.value(host.toStdString(), site_values::kChinese) == std::string(kToSimplified);
    if (always) {
        restored_.insert(browser);
    } else if (runSites().erase(host.toStdString()) != 0) {
        updateDocumentScript();
    }
    // The check on __tarvelZh makes this do nothing in a page where no conversion script has run.
    engine_.runInPage(
        browser,
        QString("globalThis.__tarvelZh && __tarvelZh.restore(%1);").arg(always ? "false" : "true"));
}

void ChineseConversion::setAlwaysSimplified(const QString& host, bool on) {
    if (on) {
        settings_.setValue(host.toStdString(), site_values::kChinese, kToSimplified);
    } else {
        settings_.remove(host.toStdString(), site_values::kChinese);
        // convert() also records the site for the run, so removing the setting alone would leave
        // it converting until the program ends.
        runSites().erase(host.toStdString());
    }
    updateDocumentScript();
}

// Counts the letters found only in the Traditional list and those only in the Simplified one, and
// returns [t, s]. The letter lists are placed inside the function, so their names stay out of the
// page's globals. The limit of 3000 Chinese letters is tested between text nodes, so a long node
// is still counted to its end. The text is put together once and kept.
QString ChineseConversion::detectionScript() {
    static const QString script = "(() => {\n" + pageLibrary("zh_letters.js") + R"js(
const traditional = new Set(kTraditionalLetters);
const simplified = new Set(kSimplifiedLetters);
const root = document.body || document.documentElement;
if (root === null) {
    return [0, 0];
}
const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
let t = 0, s = 0, han = 0;
for (let node = walker.nextNode(); node !== null && han < 3000; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (parent !== null && /^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE)$/.test(parent.tagName)) {
        continue;
    }
    for (const letter of node.data) {
        if (letter >= "\u3400" && letter <= "\u9fff") {
            ++han;
            if (traditional.has(letter)) {
                ++t;
            } else if (simplified.has(letter)) {
                ++s;
            }
        }
    }
}
return [t, s];
})())js";
    return script;
}

// Both conditions must hold: 12 Traditional to 4 Simplified passes, 12 to 5 does not (15 would be
// needed), and 7 to 0 fails for being too few.
bool ChineseConversion::mostlyTraditional(int traditional, int simplified) {
    // A few Traditional letters are quoted in Simplified text (names, titles), and a few
    // letters count as Simplified that Traditional text also writes (干, 里, 后 in some words).
    return traditional >= 8 && traditional >= 3 * simplified;
}

void ChineseConversion::onLoadEnded(BrowserKey browser) {
    const QString host = hostOf(browser);
    if (host.isEmpty() || declined_.count(host) != 0 ||
        !Preferences(settings_).get(preferences::kOfferSimplified) ||
        direction(browser) != Direction::None) {
        return;
    }
    // The timer is dropped with this object, but the page's answer may come after it has gone, so
    // the callback reaches the object through self and tests it first.
    QPointer<ChineseConversion> self(this);
    QTimer::singleShot(kSettleMs, this, [this, self, browser, host] {
        if (hostOf(browser) != host) {
            return;  // gone on meanwhile
        }
        engine_.evaluateInPage(
            browser, detectionScript(),
            [self, browser, host](const QVariant& value) {
                const QVariantList counts = value.toList();
                // The page is looked up again because the tab may have moved to another host, or
                // been converted by hand, while the script ran. An answer that is not a pair, as
                // from a script that failed, makes no offer.
                if (self == nullptr || counts.size() != 2 || self->hostOf(browser) != host ||
                    !mostlyTraditional(counts[0].toInt(), counts[1].toInt()) ||
                    self->direction(browser) != Direction::None) {
                    return;
                }
                self->offer(browser, host);
            },
            Engine::ScriptWorld::Own);
    });
}

void ChineseConversion::offer(BrowserKey browser, const QString& host) {
    auto* bar = new ui::InfoBar("此网页为繁体中文");
    bars_.set(browser, bar);
    bar->addButton("转换为简体", [this, browser] {
        bars_.forget(browser);
        convert(browser, Direction::ToSimplified);
    });
    // The setting is written before convert(), which then converts the open page; a later
    // restore() finds the setting and spares the site's entry.
    bar->addButton("总是转换此网站", [this, browser, host] {
        bars_.forget(browser);
        setAlwaysSimplified(host, true);
        convert(browser, Direction::ToSimplified);
    });
    // Closed with ✕: not offered again for the site in this run.
    connect(bar, &ui::InfoBar::closed, this, [this, browser, host, bar] {
        // Only a closing for which forget() still finds this bar counts as a refusal. The buttons
        // have taken the bar out of bars_ before they act, so accepting does not put the host in
        // declined_.
        if (bars_.forget(browser, bar)) {
            declined_.insert(host);
        }
    });
    if (hooks_.showBar) {
        hooks_.showBar(bar);
    }
    // A page may finish loading in a background tab; its bar stays hidden until tabShown brings
    // that tab forward.
    bar->setVisible(hooks_.currentBrowser && browser == hooks_.currentBrowser());
}

void ChineseConversion::closeBar(BrowserKey browser) {
    bars_.close(browser);
}

ui::InfoBar* ChineseConversion::barFor(BrowserKey browser) const {
    return bars_.barFor(browser);
}

void ChineseConversion::addMenuItems(BrowserKey browser, QMenu* menu) {
    const QString host = hostOf(browser);
    if (host.isEmpty()) {
        return;
    }
    menu->addSeparator();
    // The direction in force is left out of the menu: a converted page offers the opposite one and
    // the way back, an unconverted page both directions.
    const Direction now = direction(browser);
    if (now != Direction::ToSimplified) {
        connect(menu->addAction("繁体转简体"), &QAction::triggered, this,
                [this, browser] { convert(browser, Direction::ToSimplified); });
    }
    if (now != Direction::ToTraditional) {
        connect(menu->addAction("简体转繁体"), &QAction::triggered, this,
                [this, browser] { convert(browser, Direction::ToTraditional); });
    }
    if (now != Direction::None) {
        connect(menu->addAction("还原"), &QAction::triggered, this,
                [this, browser] { restore(browser); });
    }
    // Asks the settings and not direction(), so the item is there even while the tab is restored.
    if (settings_.value(host.toStdString(), site_values::kChinese) == std::string(kToSimplified)) {
        connect(menu->addAction("不再转换此网站"), &QAction::triggered, this,
                [this, browser, host] {
                    // This order matters: with the setting gone, restore() treats the site as no
                    // longer listed and does not mark the tab as an exception to it.
                    setAlwaysSimplified(host, false);
                    restore(browser);
                });
    }
}

}  // namespace tarvel
