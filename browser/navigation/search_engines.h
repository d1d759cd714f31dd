#pragma once

#include <QString>
#include <vector>

#include "browser/navigation/search_template.h"

namespace tarvel {

class SiteSettings;

// A search engine the address box can send words to: its address with %s where the words go.
struct SearchEngine {
    QString name;
    QString addressTemplate;
};

// The engines 设置 offers, 百度 (the default) first.
const std::vector<SearchEngine>& searchEngines();

// The template in use: TARVEL_SEARCH_URL when it is one, else the one chosen in 设置 (kept in
// the preferences), else 百度's.
QString chosenSearchTemplate(const SiteSettings& settings);
// How the address box's 搜索 row names a search with the engine of a template: 百度搜索,
// 必应搜索, 360搜索; for an engine not listed, its host and 搜索.
QString searchName(const QString& addressTemplate);
// Keeps the choice (a template; any other text goes back to the default).
void chooseSearchTemplate(SiteSettings& settings, const QString& addressTemplate);

}  // namespace tarvel
