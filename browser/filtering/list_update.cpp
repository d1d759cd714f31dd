#include "browser/filtering/list_update.h"

#include <algorithm>

#include "browser/filtering/filter_set.h"
#include "common/net/remote_file.h"
#include "common/text/file_replace.h"

namespace tarvel {

ListUpdate updateList(std::string_view address, const std::filesystem::path& copy) {
    ListUpdate update;
    update.address = std::string(address);
    FetchLimits limits;
    limits.maxBytes = 32u << 20;  // the largest lists are a few MiB
    FetchedFile fetched = fetchRemote(address, limits);
    if (!fetched.answered) {
        update.failure = "下载失败：无法连接";
        return update;
    }
    if (fetched.status != 200) {
        update.failure = "下载失败：服务器回答 HTTP " + std::to_string(fetched.status);
        return update;
    }
    // A list never starts with "<": that is a page (a portal's error or sign-in page), however
    // many of its lines would read as rules.
    const std::size_t first = fetched.body.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    FilterSet check;
    const ListCount count = check.addList(fetched.body);
    if (count.rules == 0 || (first != std::string::npos && fetched.body[first] == '<')) {
        update.failure = "下载的内容不是过滤规则列表";
        return update;
    }
    std::error_code ignored;
    std::filesystem::create_directories(copy.parent_path(), ignored);
    if (!replaceFileAtomically(copy, fetched.body)) {
        update.failure = "无法保存下载的列表";
        return update;
    }
    update.ok = true;
    update.rules = count.rules;
    // "! Title: EasyList China" among the first lines.
    const std::string_view head = std::string_view(fetched.body).substr(0, 4096);
    if (const std::size_t at = head.find("! Title:"); at != std::string_view::npos) {
        std::string_view title = head.substr(at + 8);
        title = title.substr(0, std::min(title.find_first_of("\r\n"), std::size_t{120}));
        while (!title.empty() && title.front() == ' ') {
            title.remove_prefix(1);
        }
        update.title = std::string(title);
    }
    return update;
}

}  // namespace tarvel
