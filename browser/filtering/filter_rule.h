#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvel {

// What a request loads, as filter lists name it; a rule's types are a mask of these.
enum class RequestType : std::uint16_t {
    Script = 1 << 0,
    Image = 1 << 1,
    Stylesheet = 1 << 2,
    Xhr = 1 << 3,
    Subdocument = 1 << 4,
    Font = 1 << 5,
    Media = 1 << 6,
    WebSocket = 1 << 7,
    Ping = 1 << 8,
    Other = 1 << 9,
    Object = 1 << 10,
    Document = 1 << 11,  // a page itself, in a tab
    Popup = 1 << 12,     // a page a page opens in a new tab or window
};
using TypeMask = std::uint16_t;
constexpr TypeMask mask(RequestType type) {
    return static_cast<TypeMask>(type);
}
// The types a rule without type options applies to: neither pages nor pop-ups.
constexpr TypeMask kDefaultTypes =
    static_cast<TypeMask>(0x1fff & ~(mask(RequestType::Document) | mask(RequestType::Popup)));

// The domains a rule is limited to ("domain=a.com|~b.a.com", "a.com,~b.a.com##…"): sorted,
// lower-cased, without the "~".
struct DomainLimits {
    std::vector<std::string> only;
    std::vector<std::string> except;

    bool empty() const { return only.empty() && except.empty(); }
    // Whether a page on host (lower-cased) is within: the most specific listed domain that is
    // host or one of its parents decides; none listed: within when no domain is named.
    bool admits(std::string_view host) const;
};

// A rule on requests, as Adblock Plus and uBlock Origin write them.
struct NetworkRule {
    std::string_view text;  // the line as written, in the text it was read from
    // Without anchors; lower-cased unless matchCase; a regex's source. Part of text, or of
    // ownPattern where lower-casing changed it.
    std::string_view pattern;
    std::shared_ptr<const std::string> ownPattern;
    std::shared_ptr<const DomainLimits> domains;  // "$domain=": null where any page will do
    TypeMask types = kDefaultTypes;
    enum class Party : std::uint8_t { Any, First, Third } party = Party::Any;
    bool exception = false;  // "@@"
    bool important = false;
    bool matchCase = false;
    bool regex = false;        // "/…/"
    bool hostAnchor = false;   // "||": at the start of the host or of one of its labels
    bool startAnchor = false;  // "|" first
    bool endAnchor = false;    // "|" last
    // Exceptions that lift more than requests: every filter on the page ("$document"), or its
    // element hiding, all of it or the generic rules only.
    bool wholePage = false;
    bool elementHiding = false;
    bool genericHiding = false;
    bool badfilter = false;  // takes back the same rule written without it
};

// An element hiding rule: "##selector", with its domains before it; "#@#" an exception.
struct HidingRule {
    std::string selector;
    DomainLimits domains;
    bool exception = false;
};

struct NotARule {};     // blank, a comment, a list's header
struct Unsupported {};  // a rule this filter does not apply (so never more widely than written)
using FilterLine = std::variant<NotARule, Unsupported, NetworkRule, HidingRule>;

// A request rule read refers to line's text, which must outlive it.
FilterLine parseFilterLine(std::string_view line);

// text with its ASCII letters in lower case (addresses and rules are matched so).
std::string asciiLowered(std::string_view text);

// A request type by the name filter lists and the filter tool use ("script", "xhr",
// "main_frame", "sub_frame"…); false for an unknown name.
bool requestTypeByName(std::string_view name, RequestType& type);

}  // namespace tarvel
