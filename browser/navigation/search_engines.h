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
// Keeps the choice (a template; any other text goes back to the default).
void chooseSearchTemplate(SiteSettings& settings, const QString& addressTemplate);

}  // namespace tarvel
