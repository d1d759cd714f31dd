/*
 * Turns one line of a filter list into a network rule, a hiding rule, or the verdict that it is
 * neither or not supported. parseFilterLine drops comments and headers, then elementSeparator
 * decides which of the two readers gets the line. The network reader takes the options off the end
 * first, then the anchors off what is left. A helper that meets something it cannot read returns
 * false, and the whole line is then given up. Network rules keep views of the line, while hiding
 * rules own their text.
 */
#include "browser/filtering/filter_rule.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarvel {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads "a.com|~b.com" (or "a.com,~b.com" before "##"); false for what it cannot hold to:
// an empty name, uBlock's entities ("google.*") and its regex domains.
bool readDomains(std::string_view text, char separator, DomainLimits& limits) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        std::string_view name = trimmed(text.substr(0, end));
        // The min keeps the last name, which no separator follows, from removing more than is
        // left. A separator at the very end is accepted, but two in a row give an empty name and
        // refuse the list.
        text.remove_prefix(std::min(end + 1, text.size()));
        const bool negated = !name.empty() && name.front() == '~';
        if (negated) {
            name.remove_prefix(1);
        }
        if (name.empty() || name.find_first_of("*/") != std::string_view::npos) {
            return false;
        }
        (negated ? limits.except : limits.only).push_back(asciiLowered(name));
    }
    // DomainLimits::admits searches both lists by halves, so they must be sorted.
    std::sort(limits.only.begin(), limits.only.end());
    std::sort(limits.except.begin(), limits.except.end());
    return true;
}

struct TypeName {
    std::string_view name;
    RequestType type;
};
// Several names may share a type. Names are compared exactly, so callers pass them in lower case.
constexpr std::array kTypeNames{
    TypeName{"script", RequestType::Script},
    TypeName{"image", RequestType::Image},
    TypeName{"stylesheet", RequestType::Stylesheet},
    TypeName{"css", RequestType::Stylesheet},
    TypeName{"xmlhttprequest", RequestType::Xhr},
    TypeName{"xhr", RequestType::Xhr},
    TypeName{"subdocument", RequestType::Subdocument},
    TypeName{"frame", RequestType::Subdocument},
    TypeName{"sub_frame", RequestType::Subdocument},
    TypeName{"font", RequestType::Font},
    TypeName{"media", RequestType::Media},
    TypeName{"websocket", RequestType::WebSocket},
    TypeName{"ping", RequestType::Ping},
    TypeName{"beacon", RequestType::Ping},
    TypeName{"other", RequestType::Other},
    TypeName{"object", RequestType::Object},
    TypeName{"document", RequestType::Document},
    TypeName{"doc", RequestType::Document},
    TypeName{"main_frame", RequestType::Document},
    TypeName{"popup", RequestType::Popup},
};

// The options after "$"; false when one of them is not understood.
bool readOptions(std::string_view text, NetworkRule& rule) {
    // Types are gathered in two masks and combined after the loop, so the order of the options
    // does not matter.
    TypeMask only = 0;
    TypeMask except = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(','), text.size());
        std::string_view option = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        const bool negated = !option.empty() && option.front() == '~';
        if (negated) {
            option.remove_prefix(1);
        }
        const std::size_t equals = option.find('=');
        const std::string name = asciiLowered(option.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : option.substr(equals + 1);
        const bool plain = !negated && equals == std::string_view::npos;
        RequestType type{};
        // "main_frame" and "sub_frame" are in the table but refused as options: they fall through
        // to the last else and the line is unsupported.
        if (equals == std::string_view::npos && requestTypeByName(name, type) &&
            name != "main_frame" && name != "sub_frame") {
            (negated ? except : only) |= mask(type);
            if (type == RequestType::Document && rule.exception && !negated) {
                rule.wholePage = true;
            }
        } else if ((name == "third-party" || name == "3p") && equals == std::string_view::npos) {
            // Negation swaps the party: "~third-party" is the same as "first-party".
            rule.party = negated ? NetworkRule::Party::First : NetworkRule::Party::Third;
        } else if ((name == "first-party" || name == "1p") && equals == std::string_view::npos) {
            rule.party = negated ? NetworkRule::Party::Third : NetworkRule::Party::First;
        } else if ((name == "domain" || name == "from") && !negated && !value.empty()) {
            DomainLimits limits;
            if (!readDomains(value, '|', limits)) {
                return false;
            }
            rule.domains = std::make_shared<const DomainLimits>(std::move(limits));
        } else if (name == "match-case" && plain) {
            rule.matchCase = true;
        } else if (name == "important" && plain) {
            rule.important = true;
        } else if ((name == "elemhide" || name == "ehide") && plain && rule.exception) {
            rule.elementHiding = true;
        } else if ((name == "generichide" || name == "ghide") && plain && rule.exception) {
            rule.genericHiding = true;
        } else if (name == "badfilter" && plain) {
            rule.badfilter = true;
        } else {
            return false;
        }
    }
    // An exception with only hiding options gets no types, but "$generichide,script" still decides
    // scripts as well.
    const bool pageOnly = (rule.elementHiding || rule.genericHiding) && only == 0 && except == 0;
    if (pageOnly) {
        rule.types = 0;  // lifts hiding on the page; decides no request
        return true;
    }
    // Without positive types the defaults are the base: "$~script" gives 0x07ff without bit 0,
    // 0x07fe. "$script,~script" leaves 0, a rule that could match nothing, and is refused.
    rule.types = static_cast<TypeMask>((only != 0 ? only : kDefaultTypes) & ~except);
    return rule.types != 0;
}

// "##", "#@#" and uBlock's other separators of element rules ("#?#", "#$#", "#%#", each
// with "@"); npos when the line is a request rule. As Adblock Plus reads them, what stands
// before a separator holds none of "/|@\"!" (a "*" there is uBlock's entity, "google.*",
// which the rule's domains cannot hold: it is read, then left out).
std::size_t elementSeparator(std::string_view line, std::size_t& length, bool& supported,
                             bool& exception) {
    // A "#" that begins no separator is passed over, as the first one in "a#b##c". The out
    // parameters are rewritten at each "#", so they mean something only when a position is
    // returned. In "a.com#@?#x" that is 5, with length 4, exception true and supported false.
    for (std::size_t at = line.find('#'); at != std::string_view::npos;
         at = line.find('#', at + 1)) {
        if (line.substr(0, at).find_first_of("/|@\"!") != std::string_view::npos) {
            return std::string_view::npos;
        }
        std::size_t next = at + 1;
        exception = next < line.size() && line[next] == '@';
        if (exception) {
            ++next;
        }
        supported = true;
        if (next < line.size() && (line[next] == '?' || line[next] == '$' || line[next] == '%')) {
            supported = false;
            ++next;
        }
        if (next < line.size() && line[next] == '#') {
            length = next + 1 - at;
            return at;
        }
    }
    return std::string_view::npos;
}

// Selectors uBlock runs in script or procedural ones; the filter only injects plain CSS. A
// selector that could end its rule or the sheet's next ("{", "}", a comment, an at-rule) is no
// selector either: it would hide what its text adds, not what it names.
bool plainSelector(std::string_view selector) {
    if (selector.empty() || selector.front() == '^' || selector.front() == '@' ||
        selector.starts_with("+js(") || selector.find_first_of("{}") != std::string_view::npos ||
        selector.find("/*") != std::string_view::npos) {
        return false;
    }
    constexpr std::array kProcedural{
        ":has(",    ":has-text(", ":-abp-",    ":xpath(",           ":upward(",
        ":remove(", ":style(",    ":matches-", ":min-text-length(", ":watch-attr(",
        ":others(", ":if(",       ":if-not(",  ":nth-ancestor(",    ":contains("};
    // The markers are sought anywhere in the text, so one inside a quoted attribute value refuses
    // the selector too.
    return std::none_of(kProcedural.begin(), kProcedural.end(), [&](std::string_view marker) {
        return selector.find(marker) != std::string_view::npos;
    });
}

// at and length come from elementSeparator: in "a.com,~b.a.com##.ad" they are 14 and 2, so the
// domains are the first 14 characters and the selector starts at 16.
FilterLine hidingRule(std::string_view line, std::size_t at, std::size_t length, bool exception) {
    HidingRule rule;
    rule.exception = exception;
    const std::string_view selector = trimmed(line.substr(at + length));
    if (!plainSelector(selector) || !readDomains(line.substr(0, at), ',', rule.domains)) {
        return Unsupported{};
    }
    rule.selector = std::string(selector);
    return rule;
}

FilterLine networkRule(std::string_view line) {
    NetworkRule rule;
    rule.text = line;
    if (line.starts_with("@@")) {
        rule.exception = true;
        line.remove_prefix(2);
    }
    std::string_view pattern = line;
    // Tested before looking for "$", which may belong to the expression: "/ad$/" would otherwise
    // be cut at its own "$". With options, as in "/ad$/$script", the last "$" is the right one to
    // cut at.
    const bool wholeRegex = line.size() >= 2 && line.front() == '/' && line.back() == '/';
    if (!wholeRegex) {
        const std::size_t dollar = line.rfind('$');
        if (dollar != std::string_view::npos) {
            pattern = line.substr(0, dollar);
            if (!readOptions(line.substr(dollar + 1), rule)) {
                return Unsupported{};
            }
        }
    }
    // Tested again now that options are gone. A regex returns here, with its case kept, because
    // "|" and "*" have their own meaning in it.
    if (pattern.size() >= 2 && pattern.front() == '/' && pattern.back() == '/') {
        rule.regex = true;
        rule.pattern = pattern.substr(1, pattern.size() - 2);
        return rule;
    }
    // "||" must be tried before "|", which it also starts with.
    if (pattern.starts_with("||")) {
        rule.hostAnchor = true;
        pattern.remove_prefix(2);
    } else if (pattern.starts_with('|')) {
        rule.startAnchor = true;
        pattern.remove_prefix(1);
    }
    if (pattern.ends_with('|')) {
        rule.endAnchor = true;
        pattern.remove_suffix(1);
    }
    // A "*" at an end matches anything there: it is the same as no anchor.
    while (pattern.starts_with('*')) {
        pattern.remove_prefix(1);
        rule.hostAnchor = rule.startAnchor = false;
    }
    while (pattern.ends_with('*')) {
        pattern.remove_suffix(1);
        rule.endAnchor = false;
    }
    const bool upper =
        std::any_of(pattern.begin(), pattern.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (upper && !rule.matchCase) {
        rule.ownPattern = std::make_shared<const std::string>(asciiLowered(pattern));
        // The view points into the shared string, so it stays valid in copies of the rule as long
        // as they keep ownPattern.
        rule.pattern = *rule.ownPattern;
    } else {
        rule.pattern = pattern;
    }
    return rule;
}

}  // namespace

// The length never changes, so a position found in the lowered text also holds in the given one.
// Bytes outside "A" to "Z", UTF-8 included, stay as they are.
std::string asciiLowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return out;
}

bool DomainLimits::admits(std::string_view host) const {
    const auto listed = [](const std::vector<std::string>& names, std::string_view name) {
        return std::binary_search(names.begin(), names.end(), name, std::less<>{});
    };
    // Goes from the host to its parents, one label at a time. With only "a.com" and except
    // "b.a.com", the host "x.b.a.com" meets the exception at its second step and is refused, while
    // "c.a.com" reaches "a.com" and is admitted. A name in both lists counts as an exception,
    // being looked up there first.
    for (std::string_view name = host; !name.empty();) {
        if (listed(except, name)) {
            return false;
        }
        if (listed(only, name)) {
            return true;
        }
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        name.remove_prefix(dot + 1);
    }
    // With exceptions alone, a host that meets none of them is admitted.
    return only.empty();
}

// type is written only when the name is found.
bool requestTypeByName(std::string_view name, RequestType& type) {
    for (const TypeName& known : kTypeNames) {
        if (known.name == name) {
            type = known.type;
            return true;
        }
    }
    return false;
}

FilterLine parseFilterLine(std::string_view line) {
    // Trimming comes first, so the first character tells comments and headers apart, and a
    // trailing blank cannot hide an end anchor or a regex's last "/".
    line = trimmed(line);
    if (line.empty() || line.front() == '!' || line.front() == '[') {
        return NotARule{};
    }
    std::size_t length = 0;
    bool supported = true;
    bool exception = false;
    const std::size_t at = elementSeparator(line, length, supported, exception);
    if (at != std::string_view::npos) {
        return supported ? hidingRule(line, at, length, exception) : FilterLine{Unsupported{}};
    }
    return networkRule(line);
}

}  // namespace tarvel
