/*
 * Cuts an address into the parts that rules are matched against. The constructor lowers the
 * address once, finds the host in that copy and hashes its first distinct words. It relies on the
 * order the members are declared in, since hostOf reads lowerAddress. thirdParty works out its
 * answer at the first call and keeps it.
 */
#include "browser/filtering/filter_request.h"

#include <libpsl.h>

#include <algorithm>

namespace tarvel {
namespace {

const psl_ctx_t* suffixList() {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}

}  // namespace

HostSpan hostOf(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    std::size_t start = scheme + 3;
    std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
    const std::size_t at = address.substr(start, end - start).rfind('@');
    if (at != std::string_view::npos) {
        start += at + 1;
    }
    if (start < end && address[start] == '[') {  // an IPv6 address keeps its brackets
        const std::size_t close = address.find(']', start);
        return {start, close != std::string_view::npos && close < end ? close + 1 : end};
    }
    const std::size_t colon = address.find(':', start);
    return {start, colon != std::string_view::npos && colon < end ? colon : end};
}

std::string_view registrableDomain(std::string_view host) {
    char name[256];
    if (host.empty() || host.size() >= sizeof name || host.back() == '.' || host.front() == '[') {
        return host;
    }
    std::copy(host.begin(), host.end(), name);
    name[host.size()] = '\0';
    const char* domain = psl_registrable_domain(suffixList(), name);
    if (domain == nullptr) {
        return host;
    }
    // domain points into the local copy, so only its offset is used: the result is a view of the
    // caller's text.
    return host.substr(static_cast<std::size_t>(domain - name));
}

FilterRequest::FilterRequest(std::string_view address_, std::string_view pageAddress_,
                             RequestType type_)
    : address(address_),
      lowerAddress(asciiLowered(address_)),
      host(hostOf(lowerAddress)),
      pageAddress(asciiLowered(pageAddress_)),
      type(type_) {
    const HostSpan span = hostOf(pageAddress);
    pageHost = std::string_view(pageAddress).substr(span.start, span.end - span.start);
    const std::string_view text = lowerAddress;
    forEachWord(text, [&](std::size_t at, std::size_t end) {
        const std::uint32_t hash = wordHash(text.substr(at, end - at));
        if (std::find(words, words + wordCount, hash) == words + wordCount) {
            words[wordCount++] = hash;
        }
        // Stopping at kMostWords keeps the next write inside words.
        return wordCount < kMostWords;
    });
}

bool FilterRequest::thirdParty() const {
    // Equal hosts are settled without a look at the suffix list.
    if (thirdParty_ < 0) {
        const std::string_view own = hostName();
        thirdParty_ = !pageHost.empty() && own != pageHost &&
                      registrableDomain(own) != registrableDomain(pageHost);
    }
    return thirdParty_ > 0;
}

}  // namespace tarvel
