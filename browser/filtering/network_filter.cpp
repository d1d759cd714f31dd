#include "browser/filtering/network_filter.h"

#include <re2/re2.h>

#include <algorithm>
#include <set>

namespace tarvel {
namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// The host of a "||host^…" or "||host/…" rule: what a request's host, or one of its parent
// domains, must be; empty when the rule names no whole host.
std::string_view ruleHost(const NetworkRule& rule) {
    if (!rule.hostAnchor || rule.regex || rule.matchCase) {
        return {};
    }
    const std::string_view pattern = rule.pattern;
    std::size_t end = 0;
    while (end < pattern.size() && isHostChar(pattern[end])) {
        ++end;
    }
    if (end == 0 || end == pattern.size() || (pattern[end] != '^' && pattern[end] != '/') ||
        pattern[end - 1] == '.') {
        return {};
    }
    return pattern.substr(0, end);
}

// The words of a pattern an address must hold whole where the rule matches: a run of word
// characters with a boundary on each side that no "*" or open end can stretch.
template <typename Each>
void wordsOf(const NetworkRule& rule, Each each) {
    if (rule.regex) {
        return;
    }
    std::string folded;
    if (rule.matchCase) {  // indexed as an address's words are: folded
        folded = rule.pattern;
        for (char& c : folded) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    }
    const std::string_view pattern = rule.matchCase ? folded : rule.pattern;
    for (std::size_t at = 0; at < pattern.size();) {
        if (!isWordChar(pattern[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < pattern.size() && isWordChar(pattern[end])) {
            ++end;
        }
        const bool leftBound =
            at > 0 ? pattern[at - 1] != '*' : (rule.hostAnchor || rule.startAnchor);
        const bool rightBound = end < pattern.size() ? pattern[end] != '*' : rule.endAnchor;
        if (leftBound && rightBound) {
            each(pattern.substr(at, end - at));
        }
        at = end;
    }
}

// Words nearly every address has: a rule is never filed under one of them when it has another.
bool commonWord(std::string_view word) {
    static const std::set<std::string_view, std::less<>> kCommon{
        "http", "https", "www", "com", "net", "org", "cn", "js", "html", "php", "static", "cdn"};
    return kCommon.contains(word);
}

}  // namespace

RuleIndex::RuleIndex() = default;
RuleIndex::~RuleIndex() = default;
RuleIndex::RuleIndex(RuleIndex&&) noexcept = default;
RuleIndex& RuleIndex::operator=(RuleIndex&&) noexcept = default;

bool RuleIndex::add(NetworkRule rule) {
    std::unique_ptr<re2::RE2> regex;
    if (rule.regex) {
        re2::RE2::Options options;
        options.set_case_sensitive(rule.matchCase);
        options.set_log_errors(false);
        regex = std::make_unique<re2::RE2>(rule.pattern, options);
        if (!regex->ok()) {
            return false;
        }
    }
    rules_.push_back(std::move(rule));
    regexes_.push_back(std::move(regex));
    return true;
}

void RuleIndex::build() {
    next_.assign(rules_.size(), kEnd);
    byHost_.clear();
    byWord_.clear();
    others_.clear();
    // How many rules could be filed under each word: each goes under its rarest.
    std::unordered_map<std::uint32_t, std::uint32_t> uses;
    for (const NetworkRule& rule : rules_) {
        if (ruleHost(rule).empty()) {
            wordsOf(rule, [&](std::string_view word) { ++uses[wordHash(word)]; });
        }
    }
    const auto file = [this](std::uint32_t& head, std::uint32_t rule) {
        next_[rule] = head;
        head = rule;
    };
    for (std::uint32_t i = rules_.size(); i-- > 0;) {  // backwards: buckets keep list order
        const NetworkRule& rule = rules_[i];
        if (const std::string_view host = ruleHost(rule); !host.empty()) {
            auto it = byHost_.find(host);
            if (it == byHost_.end()) {
                it = byHost_.emplace(std::string(host), kEnd).first;
            }
            file(it->second, i);
            continue;
        }
        std::uint32_t best = 0;
        std::uint32_t bestUses = ~0u;
        bool bestCommon = true;
        wordsOf(rule, [&](std::string_view word) {
            const std::uint32_t hash = wordHash(word);
            const bool common = commonWord(word);
            const std::uint32_t n = uses[hash];
            if ((bestCommon && !common) || (common == bestCommon && n < bestUses)) {
                best = hash;
                bestUses = n;
                bestCommon = common;
            }
        });
        if (bestUses != ~0u) {
            auto it = byWord_.try_emplace(best, kEnd).first;
            file(it->second, i);
        } else {
            others_.push_back(i);
        }
    }
    std::reverse(others_.begin(), others_.end());
}

bool RuleIndex::matches(std::uint32_t index, const FilterRequest& request) const {
    const NetworkRule& rule = rules_[index];
    if ((rule.types & mask(request.type)) == 0) {
        return false;
    }
    if ((rule.party == NetworkRule::Party::Third && !request.thirdParty) ||
        (rule.party == NetworkRule::Party::First && request.thirdParty)) {
        return false;
    }
    if (!rule.domains.empty() && !rule.domains.admits(request.pageHost)) {
        return false;
    }
    if (rule.regex) {
        return re2::RE2::PartialMatch(request.address, *regexes_[index]);
    }
    return patternMatches(rule.pattern, rule.matchCase ? request.address : request.lowerAddress,
                          request.host, rule.hostAnchor, rule.startAnchor, rule.endAnchor);
}

const NetworkRule* RuleIndex::walk(std::uint32_t head, const FilterRequest& request) const {
    for (std::uint32_t i = head; i != kEnd; i = next_[i]) {
        if (matches(i, request)) {
            return &rules_[i];
        }
    }
    return nullptr;
}

const NetworkRule* RuleIndex::find(const FilterRequest& request) const {
    if (rules_.empty()) {
        return nullptr;
    }
    for (std::string_view host = request.hostName(); !host.empty();) {
        if (const auto it = byHost_.find(host); it != byHost_.end()) {
            if (const NetworkRule* rule = walk(it->second, request)) {
                return rule;
            }
        }
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    for (const std::uint32_t word : request.words) {
        if (const auto it = byWord_.find(word); it != byWord_.end()) {
            if (const NetworkRule* rule = walk(it->second, request)) {
                return rule;
            }
        }
    }
    for (const std::uint32_t i : others_) {
        if (matches(i, request)) {
            return &rules_[i];
        }
    }
    return nullptr;
}

void NetworkFilter::add(NetworkRule rule) {
    if (rule.types != 0) {
        pending_.push_back(std::move(rule));
    }
}

void NetworkFilter::build() {
    // "$badfilter" takes back the rule written the same without it.
    std::set<std::string> takenBack;
    for (const NetworkRule& rule : pending_) {
        if (rule.badfilter) {
            std::string text = rule.text;
            for (const std::string_view option : {",badfilter", "$badfilter", "badfilter,"}) {
                if (const std::size_t at = text.find(option); at != std::string::npos) {
                    text.erase(at, option.size());
                    break;
                }
            }
            takenBack.insert(std::move(text));
        }
    }
    count_ = 0;
    for (NetworkRule& rule : pending_) {
        if (rule.badfilter || takenBack.contains(rule.text)) {
            continue;
        }
        const bool popup = (rule.types & mask(RequestType::Popup)) != 0;
        RuleIndex* index = nullptr;
        if (rule.exception) {
            index = rule.wholePage                                    ? &pages_
                    : popup && rule.types == mask(RequestType::Popup) ? &popupExceptions_
                                                                      : &exceptions_;
        } else if (popup && rule.types == mask(RequestType::Popup)) {
            index = &popups_;
        } else {
            index = rule.important ? &important_ : &blocks_;
        }
        if (popup && index != &popups_ && index != &popupExceptions_) {
            NetworkRule popupRule = rule;
            popupRule.types = mask(RequestType::Popup);
            (rule.exception ? popupExceptions_ : popups_).add(std::move(popupRule));
        }
        count_ += index->add(std::move(rule)) ? 1 : 0;
    }
    pending_.clear();
    pending_.shrink_to_fit();
    for (RuleIndex* index :
         {&important_, &blocks_, &exceptions_, &pages_, &popups_, &popupExceptions_}) {
        index->build();
    }
}

const NetworkRule* NetworkFilter::pageException(std::string_view pageAddress) const {
    if (pageAddress.empty()) {
        return nullptr;
    }
    return pages_.find(FilterRequest(pageAddress, pageAddress, RequestType::Document));
}

FilterDecision NetworkFilter::decide(const FilterRequest& request) const {
    if (const NetworkRule* rule = important_.find(request)) {
        return {true, rule};
    }
    const NetworkRule* block = blocks_.find(request);
    if (block == nullptr) {
        return {};
    }
    if (const NetworkRule* exception = exceptions_.find(request)) {
        return {false, exception};
    }
    // The page the request is made for, let through whole.
    if (const NetworkRule* whole = pageException(request.pageAddress)) {
        return {false, whole};
    }
    return {true, block};
}

FilterDecision NetworkFilter::decidePopup(std::string_view address,
                                          std::string_view pageAddress) const {
    const FilterRequest request(address, pageAddress, RequestType::Popup);
    const NetworkRule* block = popups_.find(request);
    if (block == nullptr) {
        return {};
    }
    if (const NetworkRule* exception = popupExceptions_.find(request)) {
        return {false, exception};
    }
    return {true, block};
}

}  // namespace tarvel
