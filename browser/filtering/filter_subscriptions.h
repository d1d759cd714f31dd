#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

class SqliteDatabase;

// A list the user subscribes to by its address.
struct FilterSubscription {
    std::string address;
    std::string title;
    bool enabled = false;
    std::int64_t updated = 0;  // when its last good copy came (seconds since 1970); 0: never
    std::int64_t rules = 0;    // the rules of that copy
    std::string failure;       // why the last update failed; empty when it went well
};

// The lists the user subscribes to, table "filter_lists" of cnn/browser.db, and their last good
// copies in a folder of their own (cnn/filters/). At the first start it offers the Chinese
// lists, off until the user turns them on. Without a database nothing is kept and only the
// offered lists show.
class FilterSubscriptions {
public:
    static constexpr std::int64_t kUpdateEvery = 4 * 24 * 3600;  // seconds

    FilterSubscriptions(SqliteDatabase* database, std::filesystem::path folder);

    std::vector<FilterSubscription> all() const;
    // False when the address is not http(s) or already listed.
    bool add(std::string_view address, std::string_view title, bool enabled);
    void remove(std::string_view address);
    void setEnabled(std::string_view address, bool enabled);
    // A good copy came; title, when not empty, names a list added without a title.
    void recordUpdate(std::string_view address, std::int64_t rules, std::int64_t when,
                      std::string_view title = {});
    void recordFailure(std::string_view address, std::string_view failure);
    // Where the last good copy of the list at address is kept.
    std::filesystem::path copyOf(std::string_view address) const;
    // The enabled lists whose copy is older than kUpdateEvery at now (or missing).
    std::vector<std::string> due(std::int64_t now) const;

private:
    SqliteDatabase* database_;
    std::filesystem::path folder_;
    std::vector<FilterSubscription> memory_;  // without a database
};

// The lists offered at first: AdGuard Chinese and EasyList China.
struct OfferedList {
    std::string_view address;
    std::string_view title;
};
inline constexpr OfferedList kOfferedLists[] = {
    {"https://filters.adtidy.org/extension/ublock/filters/224.txt", "AdGuard 中文过滤规则"},
    {"https://easylist-downloads.adblockplus.org/easylistchina.txt", "EasyList China"},
};

}  // namespace tarvel
