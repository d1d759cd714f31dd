#include "browser/site_settings/site_settings.h"

#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace tarvel {

SiteSettings::SiteSettings(SqliteDatabase* database) : database_(database) {
    if (database_ != nullptr && database_->isOpen()) {
        database_->execute(
            "CREATE TABLE IF NOT EXISTS site_settings (zsite TEXT NOT NULL, zname TEXT NOT NULL, "
            "zvalue TEXT, PRIMARY KEY (zsite, zname))");
    }
}

std::optional<std::string> SiteSettings::value(std::string_view site, std::string_view name) const {
    BoundStatement query(database_ != nullptr ? database_->handle() : nullptr,
                         "SELECT zvalue FROM site_settings WHERE zsite = ? AND zname = ?",
                         {site, name});
    if (query.step()) {
        return query.text(0);
    }
    return std::nullopt;
}

void SiteSettings::setValue(std::string_view site, std::string_view name, std::string_view value) {
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "INSERT OR REPLACE INTO site_settings (zsite, zname, zvalue) VALUES (?, ?, ?)",
                   {site, name, value})
        .run();
}

void SiteSettings::remove(std::string_view site, std::string_view name) {
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "DELETE FROM site_settings WHERE zsite = ? AND zname = ?", {site, name})
        .run();
}

void SiteSettings::removeSites() {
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
    while (query.step()) {
        found.emplace_back(query.text(0), query.text(1));
    }
    return found;
}

}  // namespace tarvel
