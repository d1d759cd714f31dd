#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/filtering/filter_rule.h"
#include "browser/filtering/url_pattern.h"

namespace tarvel {

// A request as the filter decides it: its address, the page it is made for, what it loads;
// read once (hosts, third party, the address's words) for every rule it meets.
struct FilterRequest {
    FilterRequest(std::string_view address, std::string_view pageAddress, RequestType type);

    std::string address;       // as given: for "$match-case" rules and regexes
    std::string lowerAddress;  // for every other rule
    HostSpan host;
    std::string_view hostName() const {
        return std::string_view(lowerAddress).substr(host.start, host.end - host.start);
    }
    std::string pageAddress;  // lower-cased; empty without a page
    std::string pageHost;
    RequestType type;
    bool thirdParty = false;  // the hosts' registrable domains differ
    // The hashes of the address's words (runs of letters, digits and "%"), each once.
    std::vector<std::uint32_t> words;
};

// Where the host of address stands (empty when it has none).
HostSpan hostOf(std::string_view address);
// The host's registrable domain ("news.sina.com.cn" → "sina.com.cn"), by the public suffix
// list; the host itself when it has none (an address, "localhost").
std::string_view registrableDomain(std::string_view host);

// A word's hash, as the filter indexes rules by: the same for a rule's word and an address's.
constexpr std::uint32_t wordHash(std::string_view word) {
    std::uint32_t hash = 2166136261u;
    for (const char c : word) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}
constexpr bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%';
}

}  // namespace tarvel
