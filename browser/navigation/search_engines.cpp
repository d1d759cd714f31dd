/*
 * Decides which engine a search goes to and what that search is called. A template from the
 * environment or the preferences counts only if searchTemplateOf accepts it; otherwise the next
 * source is asked, down to the first listed engine.
 */
#include "browser/navigation/search_engines.h"

#include <QUrl>

#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"

namespace tarvel {

const std::vector<SearchEngine>& searchEngines() {
    static const std::vector<SearchEngine> engines = {
        {QStringLiteral("百度"), QStringLiteral("https://www.baidu.com/s?ie=utf-8&wd=%s")},
        {QStringLiteral("必应"), QStringLiteral("https://cn.bing.com/search?q=%s")},
        {QStringLiteral("搜狗"), QStringLiteral("https://www.sogou.com/web?query=%s")},
        {QStringLiteral("360搜索"), QStringLiteral("https://www.so.com/s?q=%s")},
    };
    return engines;
}

QString chosenSearchTemplate(const SiteSettings& settings) {
    if (const auto fromEnvironment = searchTemplateOf(qEnvironmentVariable("TARVEL_SEARCH_URL"))) {
        return *fromEnvironment;
    }
    const std::string kept = Preferences(settings).get(preferences::kSearchTemplate);
    // Checked again on reading, so a kept text that is empty or no template falls through to the
    // default.
    if (const auto chosen = searchTemplateOf(QString::fromStdString(kept))) {
        return *chosen;
    }
    return searchEngines().front().addressTemplate;
}

QString searchName(const QString& addressTemplate) {
    const QString search = QStringLiteral("搜索");
    for (const SearchEngine& engine : searchEngines()) {
        if (engine.addressTemplate == addressTemplate) {
            // 百度 becomes 百度搜索, while 360搜索 already ends that way and stays.
            return engine.name.endsWith(search) ? engine.name : engine.name + search;
        }
    }
    return QUrl(QString(addressTemplate).replace(QLatin1String("%s"), QString())).host() + search;
}

void chooseSearchTemplate(SiteSettings& settings, const QString& addressTemplate) {
    Preferences kept(settings);
    if (const auto chosen = searchTemplateOf(addressTemplate)) {
        kept.set(preferences::kSearchTemplate, chosen->toStdString());
    } else {
        // The default's template is not written out, so the choice follows whichever engine stands
        // first in the list.
        kept.reset(preferences::kSearchTemplate);
    }
}

}  // namespace tarvel
