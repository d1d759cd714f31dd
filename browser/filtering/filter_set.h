#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "browser/filtering/element_hiding.h"
#include "browser/filtering/network_filter.h"

namespace tarvel {

// How many rules of a list the filter applies, how many it leaves out (procedural and
// script rules, options it does not know), and how many more than one list may hold.
struct ListCount {
    std::size_t rules = 0;
    std::size_t unsupported = 0;
    std::size_t overLimit = 0;  // past what one list may hold (kMostRules…): left out
};

// Every rule of the lists in force, read and indexed: what decides requests and what hides
// elements. Built once (on a worker), then only read, from any thread.
class FilterSet {
public:
    // What one list may hold (its rules past these are left out): the largest lists hold
    // about 100 000 rules in a few MiB, and a few dozen regexes.
    static constexpr std::size_t kMostRules = 300'000;
    static constexpr std::size_t kMostRegexes = 1'000;
    static constexpr std::size_t kMostBytes = 16u << 20;
    // A request rule's pattern (the lists' longest are 200 characters): a longer one is left out.
    static constexpr std::size_t kLongestPattern = 1'024;
    // And every list together: the regexes' memory is at most this many times
    // RuleIndex::kRegexMemory.
    static constexpr std::size_t kMostRegexesInAll = 4'000;

    // Reads a list, keeping its text (the rules refer to it).
    ListCount addList(std::string text);
    void build();

    const NetworkFilter& network() const { return network_; }
    const ElementHiding& hiding() const { return hiding_; }

private:
    std::vector<std::unique_ptr<const std::string>> texts_;
    std::size_t regexes_ = 0;  // of every list
    NetworkFilter network_;
    ElementHiding hiding_;
};

}  // namespace tarvel
