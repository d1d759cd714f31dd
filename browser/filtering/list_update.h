#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvel {

// How fetching a subscribed list went.
struct ListUpdate {
    std::string address;
    bool ok = false;
    std::size_t rules = 0;
    std::string title;    // the list's own ("! Title: …"), when it names one
    std::string failure;  // for 设置, when not ok
};

// Fetches the list at address (blocking: run it on a worker) and, when what came is a filter
// list, puts it at copy whole (written beside, then renamed). A failed download, a server's
// error page or a text without a single rule leaves the copy as it was.
ListUpdate updateList(std::string_view address, const std::filesystem::path& copy);

}  // namespace tarvel
