// Any text read as a filter list, and any address decided by it: nothing breaks, the same
// request is decided the same way twice, the hiding script quotes every selector, and a
// pattern matches exactly where a plain backtracking matcher says it does.
#include <cstdint>
#include <string>
#include <vector>

#include "browser/filtering/filter_set.h"
#include "browser/filtering/url_pattern.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

// The Adblock Plus pattern, matched the slow and obvious way (remembering each place tried, so
// that many "*" stay quick).
struct SlowMatcher {
    std::string_view pattern;
    std::string_view address;
    bool endAnchor;
    std::vector<signed char> known;  // by (i, j): -1 not tried yet

    bool match(std::size_t i, std::size_t j) {
        signed char& memo = known[i * (address.size() + 1) + j];
        if (memo < 0) {
            memo = static_cast<signed char>(work(i, j));
        }
        return memo != 0;
    }
    bool work(std::size_t i, std::size_t j) {
        if (i == pattern.size()) {
            return !endAnchor || j == address.size();
        }
        const char p = pattern[i];
        if (p == '*') {
            return match(i + 1, j) || (j < address.size() && match(i, j + 1));
        }
        if (j == address.size()) {
            return p == '^' && match(i + 1, j);
        }
        if (p == '^' ? !tarvel::isSeparator(address[j]) : p != address[j]) {
            return false;
        }
        return match(i + 1, j + 1);
    }
};

bool slowPatternMatches(std::string_view pattern, std::string_view address, tarvel::HostSpan host,
                        bool hostAnchor, bool startAnchor, bool endAnchor) {
    for (std::size_t at = 0; at <= address.size(); ++at) {
        if (startAnchor && at != 0) {
            break;
        }
        if (hostAnchor &&
            !(at == host.start || (at > host.start && at < host.end && address[at - 1] == '.'))) {
            continue;
        }
        SlowMatcher slow{pattern, address, endAnchor,
                         std::vector<signed char>((pattern.size() + 1) * (address.size() + 1), -1)};
        if (slow.match(0, at)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    const std::string_view flags = input.piece();
    const std::string pattern(input.piece().substr(0, 12));
    const std::string address(input.piece().substr(0, 64));
    const std::string list(input.rest());

    // The pattern matcher against the slow one.
    const bool hostAnchor = !flags.empty() && (flags[0] & 1) != 0;
    const bool startAnchor = !hostAnchor && !flags.empty() && (flags[0] & 2) != 0;
    const bool endAnchor = !flags.empty() && (flags[0] & 4) != 0;
    const tarvel::HostSpan host = tarvel::hostOf(address);
    check(tarvel::patternMatches(pattern, address, host, hostAnchor, startAnchor, endAnchor) ==
          slowPatternMatches(pattern, address, host, hostAnchor, startAnchor, endAnchor));

    // The list, then the address decided against it for each type.
    tarvel::FilterSet filters;
    filters.addList(list);
    filters.build();
    for (const char* type : {"script", "image", "main_frame", "sub_frame", "other"}) {
        tarvel::RequestType kind{};
        check(tarvel::requestTypeByName(type, kind));
        const tarvel::FilterRequest request(address, "https://www.example.com/", kind);
        const auto first = filters.network().decide(request);
        const auto second = filters.network().decide(request);
        check(first.blocked == second.blocked && first.rule == second.rule);
        check(!first.blocked || (!first.rule.empty() && !first.rule.starts_with("@@")));
    }
    filters.network().decidePopup(address, "https://www.example.com/");
    // Every rule of a sheet is one selector and the hiding, whatever the lists or the page's
    // classes say: nothing ends a rule early or starts another.
    const std::string_view pageHost =
        host.end > host.start ? std::string_view(address).substr(host.start, host.end - host.start)
                              : std::string_view("www.example.com");
    const auto wellFormed = [](const std::string& sheet) {
        constexpr std::string_view kHide = "{display:none!important}";
        std::size_t start = 0;
        for (std::size_t end; (end = sheet.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string_view rule = std::string_view(sheet).substr(start, end - start);
            check(rule.size() > kHide.size() && rule.ends_with(kHide) &&
                  rule.find_first_of("{}") == rule.size() - kHide.size() &&
                  rule.find("/*") == std::string_view::npos && rule.front() != '@');
        }
        check(start == sheet.size());
    };
    wellFormed(filters.hiding().siteSheet(pageHost));
    wellFormed(filters.hiding().genericSheet(pageHost, {"." + pattern, "#" + pattern, pattern}));
    filters.hiding().selectorsFor(pageHost);
    return 0;
}
