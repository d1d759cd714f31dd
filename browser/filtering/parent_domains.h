#pragma once

#include <string_view>
#include <vector>

namespace tarvel {

// host and its parent domains, longest first: a.b.com, b.com, com.
inline std::vector<std::string_view> hostAndParents(std::string_view host) {
    std::vector<std::string_view> names;
    while (!host.empty()) {
        names.push_back(host);
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    return names;
}

}  // namespace tarvel
