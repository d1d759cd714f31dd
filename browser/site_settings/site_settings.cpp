#include "browser/site_settings/site_settings.h"

#include <sqlite3.h>

#include "common/db/sqlite_database.h"

namespace tarvel {
namespace {

// A statement with its values bound, never built from them.
class Statement {
public:
    Statement(sqlite3* connection, const char* sql,
              std::initializer_list<std::string_view> values) {
        if (connection == nullptr ||
            sqlite3_prepare_v2(connection, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            return;
        }
        int i = 1;
        for (const std::string_view value : values) {
            sqlite3_bind_text(statement_, i++, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step() { return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_ROW; }
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes != nullptr
                   ? std::string(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

SiteSettings::SiteSettings(SqliteDatabase* database) : database_(database) {
    if (database_ != nullptr && database_->isOpen()) {
        database_->execute(
            "CREATE TABLE IF NOT EXISTS site_settings (zsite TEXT NOT NULL, zname TEXT NOT NULL, "
            "zvalue TEXT, PRIMARY KEY (zsite, zname))");
    }
}

std::optional<std::string> SiteSettings::value(std::string_view site, std::string_view name) const {
    Statement query(database_ != nullptr ? database_->handle() : nullptr,
                    "SELECT zvalue FROM site_settings WHERE zsite = ? AND zname = ?", {site, name});
    if (query.step()) {
        return query.text(0);
    }
    return std::nullopt;
}

void SiteSettings::setValue(std::string_view site, std::string_view name, std::string_view value) {
    Statement(database_ != nullptr ? database_->handle() : nullptr,
              "INSERT OR REPLACE INTO site_settings (zsite, zname, zvalue) VALUES (?, ?, ?)",
              {site, name, value})
        .step();
}

void SiteSettings::remove(std::string_view site, std::string_view name) {
    Statement(database_ != nullptr ? database_->handle() : nullptr,
              "DELETE FROM site_settings WHERE zsite = ? AND zname = ?", {site, name})
        .step();
}

std::vector<std::pair<std::string, std::string>> SiteSettings::sitesWith(
    std::string_view name) const {
    std::vector<std::pair<std::string, std::string>> found;
    Statement query(database_ != nullptr ? database_->handle() : nullptr,
                    "SELECT zsite, zvalue FROM site_settings WHERE zname = ? AND zsite <> '' "
                    "ORDER BY zsite",
                    {name});
    while (query.step()) {
        found.emplace_back(query.text(0), query.text(1));
    }
    return found;
}

}  // namespace tarvel
