#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "browser/filtering/element_hiding.h"
#include "browser/filtering/network_filter.h"

namespace tarvel {

// How many rules of a list the filter applies, and how many it leaves out (procedural and
// script rules, options it does not know).
struct ListCount {
    std::size_t rules = 0;
    std::size_t unsupported = 0;
};

// Every rule of the lists in force, read and indexed: what decides requests and what hides
// elements. Built once (on a worker), then only read, from any thread.
class FilterSet {
public:
    // Reads a list, keeping its text (the rules refer to it).
    ListCount addList(std::string text);
    void build();

    const NetworkFilter& network() const { return network_; }
    const ElementHiding& hiding() const { return hiding_; }

private:
    std::vector<std::unique_ptr<const std::string>> texts_;
    NetworkFilter network_;
    ElementHiding hiding_;
};

}  // namespace tarvel
