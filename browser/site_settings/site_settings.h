#pragma once

#include <map>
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
// A private window's settings read what is kept, but what it sets for a site lasts only as long
// as the window (the browser's own preferences are still kept).
class SiteSettings {
public:
    enum class SiteValues { Kept, ForThisWindow };

    explicit SiteSettings(SqliteDatabase* database, SiteValues sites = SiteValues::Kept);

    std::optional<std::string> value(std::string_view site, std::string_view name) const;
    void setValue(std::string_view site, std::string_view name, std::string_view value);
    void remove(std::string_view site, std::string_view name);
    // Forgets every site's values; the browser's own preferences stay.
    void removeSites();
    // Every site that has a value of this name, with the value, in site order.
    std::vector<std::pair<std::string, std::string>> sitesWith(std::string_view name) const;

private:
    bool inMemory(std::string_view site) const {
        return sites_ == SiteValues::ForThisWindow && !site.empty();
    }

    SqliteDatabase* database_;
    SiteValues sites_;
    // A private window's values by site and name; nullopt where one was removed.
    std::map<std::pair<std::string, std::string>, std::optional<std::string>, std::less<>> window_;
    bool sitesRemoved_ = false;  // the kept values of every site are hidden
};

}  // namespace tarvel
