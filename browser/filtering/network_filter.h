#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/filtering/bucket_table.h"
#include "browser/filtering/filter_request.h"
#include "browser/filtering/filter_rule.h"

#include "browser/filtering/atom_matcher.h"

namespace re2 {
class FilteredRE2;
}

namespace tarvel {

// Rules of one kind, indexed so a request meets only the few that could match it: a rule
// "||host^…" under its host, looked up by the request host's suffixes; any other under its
// rarest word, looked up by the address's words; the rest (regexes, rules without a word of
// their own) under the sites they are limited to, looked up by the page's host, or else a regex
// by the texts it needs (RE2's prefilter: run only when they occur in the address) and any other
// in one short list. Each request's work is counted and bounded (FilterWork).
class RuleIndex {
public:
    // What one compiled regex may take (its programs and the memory its searches cache): a
    // regex that needs more is left out.
    static constexpr std::int64_t kRegexMemory = 16 << 10;

    RuleIndex();
    ~RuleIndex();
    RuleIndex(RuleIndex&&) noexcept;
    RuleIndex& operator=(RuleIndex&&) noexcept;

    void reserve(std::size_t count);
    // Adds a rule; false for a regex the engine cannot run (it is left out).
    bool add(NetworkRule rule);
    // Call once all rules are added: places each in the index.
    void build();
    // The text of the first rule that matches the request; empty when none does.
    std::string_view find(const FilterRequest& request) const;
    std::size_t size() const { return rules_.size() + plainTexts_.size(); }

private:
    static constexpr std::uint32_t kEnd = BucketTable::kNone;
    // The regexes that could match the request (by their place in regexRules_, ascending),
    // found the first time one is asked for.
    struct Potentials {
        bool known = false;
        std::vector<int> regexes;
        const std::vector<int>* found = nullptr;  // regexes, or unfiltered_
    };
    bool matches(std::uint32_t rule, const FilterRequest& request, Potentials& potentials) const;
    const NetworkRule* walk(std::uint32_t head, const FilterRequest& request,
                            Potentials& potentials) const;
    const std::vector<int>& potentialsOf(const FilterRequest& request,
                                         Potentials& potentials) const;

    // "||host^" alone, four in five rules of the usual lists: only its text, under its host.
    std::vector<std::string_view> plainTexts_;
    BucketTable plainHosts_;          // an index into plainTexts_
    std::vector<NetworkRule> rules_;  // the others
    // Every regex rule, compiled in one FilteredRE2 (its ids are places in regexRules_), and
    // the texts its prefilter looks for.
    std::unique_ptr<re2::FilteredRE2> regexes_;
    std::vector<std::uint32_t> regexRules_;               // the rule of each regex
    std::unordered_map<std::uint32_t, int> regexOfRule_;  // and back
    AtomMatcher atoms_;
    std::vector<int> unfiltered_;      // the regexes that need no text: run whatever the address
    std::vector<std::uint32_t> next_;  // the next rule in the same bucket
    BucketTable byHost_;               // the first rule of each host's chain
    BucketTable byWord_;               // the first rule of each word's chain
    BucketTable byPageDomain_;         // an index into domainRules_
    std::vector<std::vector<std::uint32_t>> domainRules_;
    std::vector<std::uint32_t> others_;
};

// What the filter made of a request, and the text of the rule that decided (empty when none
// matched).
struct FilterDecision {
    bool blocked = false;
    std::string_view rule;
};

// The request rules of the lists in force: blocking rules, exceptions (an exception wins
// over a block, an "$important" block over an exception), pages let through whole
// ("@@…$document"), and the rules on pop-ups.
class NetworkFilter {
public:
    // Takes a request rule in (a "$badfilter" rule takes back its twin; exceptions that lift
    // element hiding only are not request rules); call build() after the last. The rule's
    // text must outlive the filter.
    void add(NetworkRule rule);
    void reserve(std::size_t count) { pending_.reserve(pending_.size() + count); }
    void build();

    FilterDecision decide(const FilterRequest& request) const;
    // A pop-up to address opened by a page at pageAddress.
    FilterDecision decidePopup(std::string_view address, std::string_view pageAddress) const;
    // The exception ("@@…$document") that lets every request of the page at pageAddress
    // through; empty when there is none.
    std::string_view pageException(std::string_view pageAddress) const;
    std::size_t ruleCount() const { return count_; }

private:
    RuleIndex* indexFor(const NetworkRule& rule);

    RuleIndex important_, blocks_, exceptions_, pages_, popups_, popupExceptions_;
    std::vector<NetworkRule> pending_;
    std::size_t count_ = 0;
};

}  // namespace tarvel
