#include "browser/filtering/network_filter.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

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

// The host of a rule that is "||host^" and nothing more: it blocks (or lets through) every
// request of the usual types to host and its subdomains; empty for any other rule.
std::string_view plainHost(const NetworkRule& rule) {
    const std::string_view host = ruleHost(rule);
    if (host.empty() || rule.pattern.size() != host.size() + 1 || rule.pattern.back() != '^' ||
        rule.text != "||" + std::string(rule.pattern) || rule.types != kDefaultTypes ||
        rule.party != NetworkRule::Party::Any || rule.domains != nullptr || rule.endAnchor ||
        rule.wholePage || rule.elementHiding || rule.genericHiding || rule.badfilter) {
        return {};
    }
    return host;
}

// The words of a pattern an address must hold whole where the rule matches: a run of word
// characters with a boundary on each side that no "*" or open end can stretch.
template <typename Each>
void wordsOf(const NetworkRule& rule, Each each) {
    if (rule.regex) {
        return;
    }
    // A "$match-case" rule is indexed as an address's words are: folded.
    const std::string folded = rule.matchCase ? asciiLowered(rule.pattern) : std::string{};
    const std::string_view pattern = rule.matchCase ? folded : rule.pattern;
    forEachWord(pattern, [&](std::size_t at, std::size_t end) {
        const bool leftBound =
            at > 0 ? pattern[at - 1] != '*' : (rule.hostAnchor || rule.startAnchor);
        const bool rightBound = end < pattern.size() ? pattern[end] != '*' : rule.endAnchor;
        if (leftBound && rightBound) {
            each(pattern.substr(at, end - at));
        }
        return true;
    });
}

// Words nearly every address has: a rule is never filed under one of them when it has another.
bool commonWord(std::string_view word) {
    static const std::set<std::string_view, std::less<>> kCommon{
        "http", "https", "www", "com", "net", "org", "cn", "js", "html", "php", "static", "cdn"};
    return kCommon.contains(word);
}

// Every regex rule's text of three characters or more goes to the prefilter; a shorter one
// tells too little to pass over the regexes that need it.
constexpr int kShortestAtom = 3;
// What a regex's search and the prefilter's pass cost for each character of the address,
// beside one gone past by a plain text's search (PatternWork), and what a search costs however
// short the address (about half a microsecond).
constexpr std::size_t kRegexCharacterCost = 16;
constexpr std::size_t kAtomCharacterCost = 16;
constexpr std::size_t kRegexRunCost = 4096;

}  // namespace

RuleIndex::RuleIndex() : regexes_(std::make_unique<re2::FilteredRE2>(kShortestAtom)) {}
RuleIndex::~RuleIndex() = default;
RuleIndex::RuleIndex(RuleIndex&&) noexcept = default;
RuleIndex& RuleIndex::operator=(RuleIndex&&) noexcept = default;

void RuleIndex::reserve(std::size_t count) {
    rules_.reserve(rules_.size() + count);
}

bool RuleIndex::add(NetworkRule rule) {
    if (const std::string_view host = plainHost(rule); !host.empty()) {
        std::uint32_t& slot = plainHosts_.at(textKey(host));
        if (slot == kEnd) {
            slot = static_cast<std::uint32_t>(plainTexts_.size());
            plainTexts_.push_back(rule.text);
            return true;
        }
        if (plainTexts_[slot] == rule.text) {
            return true;  // a second copy of the rule changes nothing
        }
        // Another host of the same key: this one is kept as a whole rule.
    }
    if (rule.regex) {
        re2::RE2::Options options;
        options.set_case_sensitive(rule.matchCase);
        options.set_log_errors(false);
        options.set_max_mem(kRegexMemory);
        int id = 0;
        if (regexes_->Add(re2::StringPiece(rule.pattern.data(), rule.pattern.size()), options,
                          &id) != re2::RE2::NoError) {
            return false;
        }
        const auto index = static_cast<std::uint32_t>(rules_.size());
        regexRules_.push_back(index);
        regexOfRule_[index] = id;
    }
    rules_.push_back(std::move(rule));
    return true;
}

void RuleIndex::build() {
    rules_.shrink_to_fit();  // room was made for the plain rules too
    plainTexts_.shrink_to_fit();
    next_.assign(rules_.size(), kEnd);
    byHost_ = {};
    byWord_ = {};
    byPageDomain_ = {};
    domainRules_.clear();
    others_.clear();
    if (!regexRules_.empty()) {
        std::vector<std::string> atoms;
        regexes_->Compile(&atoms);
        atoms_ = AtomMatcher(atoms);
        regexes_->AllPotentials({}, &unfiltered_);
    }
    // How many rules could be filed under each word: each goes under its rarest.
    std::unordered_map<std::uint32_t, std::uint32_t> uses;  // only while building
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
            file(byHost_.at(textKey(host)), i);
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
            file(byWord_.at(best), i);
        } else if (rule.domains != nullptr && !rule.domains->only.empty()) {
            // Without a word of its own, a rule limited to some sites is looked up by the
            // page's host (most such rules are regexes for a few sites).
            for (const std::string& domain : rule.domains->only) {
                std::uint32_t& list = byPageDomain_.at(textKey(domain));
                if (list == kEnd) {
                    list = static_cast<std::uint32_t>(domainRules_.size());
                    domainRules_.emplace_back();
                }
                domainRules_[list].push_back(i);
            }
        } else if (!rule.regex) {
            others_.push_back(i);  // a regex is looked up by what its prefilter finds
        }
    }
    std::reverse(others_.begin(), others_.end());
    for (auto& rules : domainRules_) {
        std::reverse(rules.begin(), rules.end());
    }
}

const std::vector<int>& RuleIndex::potentialsOf(const FilterRequest& request,
                                                Potentials& potentials) const {
    if (!potentials.known) {
        potentials.known = true;
        FilterWork& work = request.work;
        std::vector<int> found;
        if (!work.affords(request.lowerAddress.size() * kAtomCharacterCost)) {
            potentials.found = &potentials.regexes;  // none: the address is too long for them
            return *potentials.found;
        }
        atoms_.find(request.lowerAddress, found);
        work.passed(request.lowerAddress.size(), kAtomCharacterCost);
        if (found.empty()) {
            potentials.found = &unfiltered_;
        } else {
            regexes_->AllPotentials(found, &potentials.regexes);
            potentials.found = &potentials.regexes;
        }
    }
    return *potentials.found;
}

bool RuleIndex::matches(std::uint32_t index, const FilterRequest& request,
                        Potentials& potentials) const {
    const NetworkRule& rule = rules_[index];
    if ((rule.types & mask(request.type)) == 0) {
        return false;
    }
    // The cheaper tests first: a third party's is told by the public suffix list.
    if (rule.domains != nullptr && !rule.domains->admits(request.pageHost)) {
        return false;
    }
    FilterWork& work = request.work;
    if (work.spent()) {
        return false;
    }
    bool matched = false;
    if (rule.regex) {
        const int id = regexOfRule_.at(index);
        const std::vector<int>& passed = potentialsOf(request, potentials);
        if (!std::binary_search(passed.begin(), passed.end(), id)) {
            return false;  // a text it needs is not there
        }
        if (!work.affords(kRegexRunCost + request.address.size() * kRegexCharacterCost)) {
            return false;
        }
        ++work.rules;
        ++work.regexes;
        work.cost += kRegexRunCost;
        work.passed(request.address.size(), kRegexCharacterCost);
        matched = re2::RE2::PartialMatch(
            re2::StringPiece(request.address.data(), request.address.size()), regexes_->GetRE2(id));
    } else {
        ++work.rules;
        matched =
            patternMatches(rule.pattern, rule.matchCase ? request.address : request.lowerAddress,
                           request.host, rule.hostAnchor, rule.startAnchor, rule.endAnchor, &work);
    }
    return matched && (rule.party == NetworkRule::Party::Any ||
                       request.thirdParty() == (rule.party == NetworkRule::Party::Third));
}

const NetworkRule* RuleIndex::walk(std::uint32_t head, const FilterRequest& request,
                                   Potentials& potentials) const {
    for (std::uint32_t i = head; i != kEnd && !request.work.spent(); i = next_[i]) {
        if (matches(i, request, potentials)) {
            return &rules_[i];
        }
    }
    return nullptr;
}

std::string_view RuleIndex::find(const FilterRequest& request) const {
    Potentials potentials;
    const bool plain = !plainHosts_.empty() && (kDefaultTypes & mask(request.type)) != 0;
    for (std::string_view host = request.hostName();
         (plain || !byHost_.empty()) && !host.empty();) {
        const std::uint64_t key = textKey(host);
        if (const std::uint32_t at = plain ? plainHosts_.find(key) : kEnd; at != kEnd) {
            const std::string_view text = plainTexts_[at];  // "||" host "^"
            if (text.substr(2, text.size() - 3) == host) {  // not another host of the same key
                return text;
            }
        }
        if (const std::uint32_t head = byHost_.find(key); head != kEnd) {
            if (const NetworkRule* rule = walk(head, request, potentials)) {
                return rule->text;
            }
        }
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    for (std::string_view host = request.pageHost; !byPageDomain_.empty() && !host.empty();) {
        if (const std::uint32_t list = byPageDomain_.find(textKey(host)); list != kEnd) {
            for (const std::uint32_t i : domainRules_[list]) {
                if (matches(i, request, potentials)) {
                    return rules_[i].text;
                }
            }
        }
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    for (std::size_t k = 0; !byWord_.empty() && k < request.wordCount; ++k) {
        if (const std::uint32_t head = byWord_.find(request.words[k]); head != kEnd) {
            if (const NetworkRule* rule = walk(head, request, potentials)) {
                return rule->text;
            }
        }
    }
    if (!regexRules_.empty() && !request.work.spent()) {
        for (const int id : potentialsOf(request, potentials)) {
            const std::uint32_t i = regexRules_[static_cast<std::size_t>(id)];
            const NetworkRule& rule = rules_[i];
            const bool bySite = rule.domains != nullptr && !rule.domains->only.empty();
            if (!bySite && matches(i, request, potentials)) {
                return rule.text;
            }
        }
    }
    for (const std::uint32_t i : others_) {
        if (request.work.spent()) {
            break;
        }
        if (matches(i, request, potentials)) {
            return rules_[i].text;
        }
    }
    return {};
}

void NetworkFilter::add(NetworkRule rule) {
    if (rule.types != 0) {
        pending_.push_back(std::move(rule));
    }
}

void NetworkFilter::build() {
    // "$badfilter" takes back the rule written the same without it.
    std::set<std::string, std::less<>> takenBack;
    for (const NetworkRule& rule : pending_) {
        if (rule.badfilter) {
            std::string text(rule.text);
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
    // Each index's share first, so that none grows (and moves its rules) while it is filled.
    std::map<RuleIndex*, std::size_t> shares;
    for (const NetworkRule& rule : pending_) {
        ++shares[indexFor(rule)];
    }
    for (const auto& [index, share] : shares) {
        index->reserve(share);
    }
    for (NetworkRule& rule : pending_) {
        if (rule.badfilter || takenBack.contains(rule.text)) {
            continue;
        }
        const bool popup = (rule.types & mask(RequestType::Popup)) != 0;
        RuleIndex* index = indexFor(rule);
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

RuleIndex* NetworkFilter::indexFor(const NetworkRule& rule) {
    const bool popupOnly = rule.types == mask(RequestType::Popup);
    if (rule.exception) {
        return rule.wholePage ? &pages_ : popupOnly ? &popupExceptions_ : &exceptions_;
    }
    return popupOnly ? &popups_ : rule.important ? &important_ : &blocks_;
}

std::string_view NetworkFilter::pageException(std::string_view pageAddress) const {
    if (pageAddress.empty()) {
        return {};
    }
    return pages_.find(FilterRequest(pageAddress, pageAddress, RequestType::Document));
}

FilterDecision NetworkFilter::decide(const FilterRequest& request) const {
    if (const std::string_view rule = important_.find(request); !rule.empty()) {
        return {true, rule};
    }
    const std::string_view block = blocks_.find(request);
    if (block.empty()) {
        return {};
    }
    if (const std::string_view exception = exceptions_.find(request); !exception.empty()) {
        return {false, exception};
    }
    // The page the request is made for, let through whole.
    if (const std::string_view whole = pageException(request.pageAddress); !whole.empty()) {
        return {false, whole};
    }
    return {true, block};
}

FilterDecision NetworkFilter::decidePopup(std::string_view address,
                                          std::string_view pageAddress) const {
    const std::string page(pageAddress);
    const FilterRequest request(address, page, RequestType::Popup);
    const std::string_view block = popups_.find(request);
    if (block.empty()) {
        return {};
    }
    if (const std::string_view exception = popupExceptions_.find(request); !exception.empty()) {
        return {false, exception};
    }
    return {true, block};
}

}  // namespace tarvel
