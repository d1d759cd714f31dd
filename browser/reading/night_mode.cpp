/*
 * Decides which pages are dark from the stored choices and carries that to the engine by two
 * routes. One is a script registered for documents made from now on, with the choices written into
 * it; the other is a script run at once in the window's pages. A setter therefore stores the
 * choice first, then rebuilds the registered script, then goes over the pages, since both later
 * steps read the settings again.
 */
#include "browser/reading/night_mode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QUrl>

#include "browser/reading/page_library.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"

namespace tarvel {
namespace {

// Dark Reader is only run in a document that turns dark: run when the document is made, it
// leaves the document unable to turn dark later.
QString nightLibrary() {
    // Dark Reader's text becomes the body of a function, so loading it here runs none of it, and
    // the undefined check keeps the first copy when the script runs twice in one page.
    return "if (globalThis.__tarvelDarkReader === undefined) globalThis.__tarvelDarkReader = "
           "function () {\n" +
           pageLibrary("darkreader.js") + "\n};\n" + pageLibrary("top_host.js") +
           pageLibrary("night_mode.js") + "\n";
}

}  // namespace

NightMode::NightMode(Engine& engine, SiteSettings& settings, Hooks hooks, QObject* parent)
    : QObject(parent), engine_(engine), settings_(settings), hooks_(std::move(hooks)) {
    refresh();
}

bool NightMode::allSites() const {
    return Preferences(settings_).get(preferences::kNightModeAll);
}

bool NightMode::isOn(const QString& host) const {
    // With no choice of its own a site follows the one for all; a stored "off" still wins while
    // all sites are on.
    const auto chosen = settings_.value(host.toStdString(), site_values::kNight);
    return chosen ? *chosen == "on" : allSites();
}

void NightMode::setAllSites(bool on) {
    Preferences(settings_).set(preferences::kNightModeAll, on);
    refresh();
    applyToPages();
}

void NightMode::setOnSite(const QString& host, bool on) {
    if (host.isEmpty()) {
        return;
    }
    // Unticking stores "off" and does not drop the entry, as a site without one would turn dark
    // again under the choice for all.
    settings_.setValue(host.toStdString(), site_values::kNight, on ? "on" : "off");
    refresh();
    applyToPages();
}

void NightMode::refresh() {
    const auto sites = settings_.sitesWith(site_values::kNight);
    const bool all = allSites();
    const bool anyOn = all || std::any_of(sites.begin(), sites.end(),
                                          [](const auto& site) { return site.second == "on"; });
    // With the choice for all off and every site stored as "off", no page can turn dark, so the
    // script is emptied under its name.
    if (!anyOn) {
        engine_.setDocumentScript("tarvel-night-mode", {});
        return;
    }
    // Sites set to "off" go in too, as exceptions to the choice for all. With one site on, the
    // call reads __tarvelNight.auto(false, {"example.org":"on"}).
    QJsonObject map;
    for (const auto& [site, value] : sites) {
        map.insert(QString::fromStdString(site), QString::fromStdString(value));
    }
    engine_.setDocumentScript(
        "tarvel-night-mode",
        nightLibrary() + "__tarvelNight.auto(" + (all ? "true" : "false") + ", " +
            QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)) + ");\n");
}

QString NightMode::hostOf(BrowserKey browser) const {
    return hooks_.pageAddress ? QUrl(hooks_.pageAddress(browser)).host() : QString();
}

void NightMode::applyToPages() {
    if (!hooks_.browsers) {
        return;
    }
    for (const BrowserKey browser : hooks_.browsers()) {
        const bool on = isOn(hostOf(browser));
        // A page darkened before has the script; one that never was needs it only to darken.
        engine_.runInPage(browser, (on ? nightLibrary() : QString()) +
                                       "if (globalThis.__tarvelNight && __tarvelNight.isOn() !== " +
                                       (on ? "true" : "false") + ") { __tarvelNight.set(" +
                                       (on ? "true" : "false") +
                                       "); __tarvelNight.reloadFrames(); }");
    }
}

void NightMode::addMenuItems(QMenu* menu) {
    menu->addSeparator();
    QAction* all = menu->addAction("夜间模式（所有网站）");
    all->setCheckable(true);
    // Ticked before connecting, so that showing the present state does not store it as a new
    // choice.
    all->setChecked(allSites());
    connect(all, &QAction::toggled, this, [this](bool on) { setAllSites(on); });
    const BrowserKey browser = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    const QString host = hostOf(browser);
    if (!host.isEmpty()) {
        QAction* site = menu->addAction("在此网站使用夜间模式");
        site->setCheckable(true);
        site->setChecked(isOn(host));
        connect(site, &QAction::toggled, this, [this, host](bool on) { setOnSite(host, on); });
    }
}

}  // namespace tarvel
