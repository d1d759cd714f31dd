/*
 * Keeps text values by site and name in an SQLite table, with a layer in memory over it for a
 * private window. inMemory() steers the calls for one site: in ForThisWindow mode a non-empty site
 * goes to window_, while the empty site, and every site in Kept mode, goes to the table. Reads try
 * the window's layer first and fall through to the table unless sitesRemoved_ hides it, so a
 * private window's changes to sites leave the stored rows untouched.
 */
#include "browser/site_settings/site_settings.h"

#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace tarvel {

SiteSettings::SiteSettings(SqliteDatabase* database, SiteValues sites)
    : database_(database), sites_(sites) {
    if (database_ != nullptr && database_->isOpen()) {
        // The primary key over site and name is what lets the INSERT OR REPLACE in setValue()
        // overwrite a value instead of adding a second row.
        database_->execute(
            "CREATE TABLE IF NOT EXISTS site_settings (zsite TEXT NOT NULL, zname TEXT NOT NULL, "
            "zvalue TEXT, PRIMARY KEY (zsite, zname))");
    }
}

std::optional<std::string> SiteSettings::value(std::string_view site, std::string_view name) const {
    if (inMemory(site)) {
        const auto it = window_.find(std::pair<std::string, std::string>(site, name));
        // A found nullopt marks a removal in this window and must end the lookup, or the stored
        // value would show again. After removeSites() a miss ends it too.
        if (it != window_.end() || sitesRemoved_) {
            return it != window_.end() ? it->second : std::nullopt;
        }
    }
    BoundStatement query(database_ != nullptr ? database_->handle() : nullptr,
                         "SELECT zvalue FROM site_settings WHERE zsite = ? AND zname = ?",
                         {site, name});
    if (query.step()) {
        return query.text(0);
    }
    return std::nullopt;
}

void SiteSettings::setValue(std::string_view site, std::string_view name, std::string_view value) {
    if (inMemory(site)) {
        window_[{std::string(site), std::string(name)}] = std::string(value);
        return;
    }
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "INSERT OR REPLACE INTO site_settings (zsite, zname, zvalue) VALUES (?, ?, ?)",
                   {site, name, value})
        .run();
}

void SiteSettings::remove(std::string_view site, std::string_view name) {
    if (inMemory(site)) {
        // A marker, not an erase: with the entry gone, value() would find the kept row again.
        window_[{std::string(site), std::string(name)}] = std::nullopt;
        return;
    }
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "DELETE FROM site_settings WHERE zsite = ? AND zname = ?", {site, name})
        .run();
}

void SiteSettings::removeSites() {
    if (sites_ == SiteValues::ForThisWindow) {
        window_.clear();
        // The flag hides all stored site rows at once, so the single removal markers just cleared
        // are no longer needed.
        sitesRemoved_ = true;
        return;
    }
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "DELETE FROM site_settings WHERE zsite <> ''")
        .run();
}

std::vector<std::pair<std::string, std::string>> SiteSettings::sitesWith(
    std::string_view name) const {
    std::vector<std::pair<std::string, std::string>> found;
    BoundStatement query(database_ != nullptr ? database_->handle() : nullptr,
                         "SELECT zsite, zvalue FROM site_settings WHERE zname = ? AND zsite <> '' "
                         "ORDER BY zsite",
                         {name});
    while (query.step() && !(sitesRemoved_ && sites_ == SiteValues::ForThisWindow)) {
        found.emplace_back(query.text(0), query.text(1));
    }
    if (sites_ == SiteValues::ForThisWindow) {
        // This window's own values over the kept ones.
        std::map<std::string, std::string, std::less<>> merged(found.begin(), found.end());
        // With a=1 and b=2 kept, b removed here and c=3 set here, the result is a=1, c=3. The map
        // keeps it in site order.
        for (const auto& [key, value] : window_) {
            if (key.second != name) {
                continue;
            }
            if (value) {
                merged[key.first] = *value;
            } else {
                merged.erase(key.first);
            }
        }
        found.assign(merged.begin(), merged.end());
    }
    return found;
}

}  // namespace tarvel
