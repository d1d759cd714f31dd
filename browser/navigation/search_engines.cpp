#include "browser/navigation/search_engines.h"

#include <QUrl>

#include "browser/site_settings/site_settings.h"

namespace tarvel {
namespace {

constexpr char kPreference[] = "search_template";

bool isTemplate(const QString& text) {
    return text.contains(QLatin1String("%s"));
}

}  // namespace

const std::vector<SearchEngine>& searchEngines() {
    static const std::vector<SearchEngine> engines = {
        {QStringLiteral("百度"), QStringLiteral("https://www.baidu.com/s?ie=utf-8&wd=%s")},
        {QStringLiteral("必应"), QStringLiteral("https://cn.bing.com/search?q=%s")},
        {QStringLiteral("搜狗"), QStringLiteral("https://www.sogou.com/web?query=%s")},
        {QStringLiteral("360搜索"), QStringLiteral("https://www.so.com/s?q=%s")},
    };
    return engines;
}

QString searchAddress(const QString& addressTemplate, const QString& words) {
    QString address = addressTemplate;
    return address.replace(QLatin1String("%s"),
                           QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

QString chosenSearchTemplate(const SiteSettings& settings) {
    const QString fromEnvironment = qEnvironmentVariable("TARVEL_SEARCH_URL");
    if (isTemplate(fromEnvironment)) {
        return fromEnvironment;
    }
    const auto kept = settings.value("", kPreference);
    if (kept && isTemplate(QString::fromStdString(*kept))) {
        return QString::fromStdString(*kept);
    }
    return searchEngines().front().addressTemplate;
}

void chooseSearchTemplate(SiteSettings& settings, const QString& addressTemplate) {
    if (isTemplate(addressTemplate)) {
        settings.setValue("", kPreference, addressTemplate.trimmed().toStdString());
    } else {
        settings.remove("", kPreference);
    }
}

}  // namespace tarvel
