#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

class SqliteDatabase;

// What the browser remembers per site (a host or an origin: its zoom level, and later its
// permissions), and its own preferences under the empty site, in table "site_settings" of
// cnn/browser.db. Values are text. Without a database nothing is kept and nothing is found.
class SiteSettings {
public:
    explicit SiteSettings(SqliteDatabase* database);

    std::optional<std::string> value(std::string_view site, std::string_view name) const;
    void setValue(std::string_view site, std::string_view name, std::string_view value);
    void remove(std::string_view site, std::string_view name);
    // Forgets every site's values; the browser's own preferences stay.
    void removeSites();
    // Every site that has a value of this name, with the value, in site order.
    std::vector<std::pair<std::string, std::string>> sitesWith(std::string_view name) const;

private:
    SqliteDatabase* database_;
};

}  // namespace tarvel
