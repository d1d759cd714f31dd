#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "browser/filtering/filter_rule.h"

namespace tarvel {

// The element hiding rules of the lists in force, compiled into the script every frame runs
// when its document is created: one style sheet of the generic rules, the same for every
// page, and the rules of the frame's own site, which the script picks from a table by the
// frame's host and its parent domains.
class ElementHiding {
public:
    void add(HidingRule rule);
    // An exception that lifts hiding on a site: "@@||host^$elemhide" (or "$document") every
    // rule, "$generichide" the generic ones. Only exceptions that name a whole host can be
    // read by the script; others are left out.
    void addPageException(const NetworkRule& rule);
    void build();

    // The script's source. sitesOff: hosts on whose pages (and their subdomains') nothing is
    // hidden.
    std::string script(const std::set<std::string>& sitesOff) const;
    // The selectors hidden on a page of host, in the order of the lists (for tests and tools).
    std::vector<std::string> selectorsFor(std::string_view host) const;
    std::size_t genericCount() const { return generic_.size(); }
    std::size_t ruleCount() const { return generic_.size() + specific_.size(); }

private:
    std::vector<HidingRule> pending_;
    std::vector<std::string> generic_;
    std::vector<HidingRule> specific_;  // rules limited to domains
    // Exceptions by domain ("a.com#@#.ad"), and hosts where every rule or the generic ones
    // are lifted.
    std::vector<HidingRule> exceptions_;
    std::set<std::string> noHiding_;
    std::set<std::string> noGenericHiding_;
};

}  // namespace tarvel
