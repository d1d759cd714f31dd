#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/filtering/filter_rule.h"
#include "browser/filtering/url_pattern.h"

namespace tarvel {

// What deciding a request has cost so far, counted as the filter goes (the tests and the bench
// read it). Whatever the lists hold, a decision stops at kMostCost, about 2 ms of work: the
// rules past that are not tried (the request goes as if they did not match), nor the rest of a
// pattern's scan, nor a regex whose search would cost more than is left, so no list and no
// address holds the interface thread for long. The usual lists take a tenth of it on an address
// of 60 KB.
struct FilterWork : PatternWork {
    static constexpr std::size_t kMostCost = std::size_t{1} << 24;
    FilterWork() { limit = kMostCost; }
    std::size_t rules = 0;    // rules whose pattern or regex was tried against the address
    std::size_t regexes = 0;  // of them, the regexes run
    bool spent() const { return cost >= kMostCost; }
    // Whether work of this cost is within what is left; if not, nothing more is tried.
    bool affords(std::size_t more) {
        if (cost + more <= kMostCost) {
            return true;
        }
        cost = kMostCost;
        return false;
    }
};

// A request as the filter decides it: its address, the page it is made for, what it loads;
// read once (hosts, the address's words) for every rule it meets, and whether it is a third
// party's only when a rule asks. It refers to the address it was made from, which must outlive
// it.
class FilterRequest {
public:
    FilterRequest(std::string_view address, std::string_view pageAddress, RequestType type);

    std::string_view address;  // as given: for "$match-case" rules and regexes
    std::string lowerAddress;  // for every other rule
    HostSpan host;
    std::string_view hostName() const {
        return std::string_view(lowerAddress).substr(host.start, host.end - host.start);
    }
    std::string pageAddress;  // lower-cased; empty without a page
    std::string_view pageHost;
    RequestType type;
    // The hosts' registrable domains differ (never without a page).
    bool thirdParty() const;
    // The hashes of the address's words (runs of letters, digits and "%"), each once; an
    // address with more words than this holds is looked up by its first ones.
    static constexpr std::size_t kMostWords = 48;
    std::uint32_t words[kMostWords];
    std::size_t wordCount = 0;
    mutable FilterWork work;

private:
    mutable signed char thirdParty_ = -1;  // not known yet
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
// Each word of text, as [start, end): until each gives false.
template <typename Each>
void forEachWord(std::string_view text, Each each) {
    for (std::size_t at = 0; at < text.size();) {
        if (!isWordChar(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isWordChar(text[end])) {
            ++end;
        }
        if (!each(at, end)) {
            return;
        }
        at = end;
    }
}

}  // namespace tarvel
