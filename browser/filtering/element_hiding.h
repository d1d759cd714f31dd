#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "browser/filtering/filter_rule.h"

namespace tarvel {

// The element hiding rules of the lists in force. The generic ones are compiled into the script
// every frame runs when its document is created, the same for every page; the rules of a
// frame's own site (its host and parent domains) are a style sheet the script links, which the
// browser makes when the frame asks for it.
class ElementHiding {
public:
    void add(HidingRule rule);
    // An exception that lifts hiding on a site: "@@||host^$elemhide" (or "$document") every
    // rule, "$generichide" the generic ones. Only exceptions that name a whole host can be
    // read by the script; others are left out.
    void addPageException(const NetworkRule& rule);
    void build();

    // The script's source. sitesOff: hosts on whose pages (and their subdomains') nothing is
    // hidden; sheetAddress: the address the frame's host (URI-encoded) is appended to for the
    // site's own style sheet (empty: none is linked).
    std::string script(const std::set<std::string>& sitesOff,
                       std::string_view sheetAddress = {}) const;
    // The style sheet of the rules limited to host's site, without the generic ones.
    std::string siteSheet(std::string_view host) const;
    // The selectors hidden on a page of host, in the order of the lists (for tests and tools).
    std::vector<std::string> selectorsFor(std::string_view host) const;
    std::size_t genericCount() const { return generic_.size(); }
    std::size_t ruleCount() const { return generic_.size() + specific_.size(); }

private:
    std::set<std::string_view> exceptedOn(const std::vector<std::string_view>& names) const;
    std::vector<std::string_view> siteSelectors(std::string_view host,
                                                const std::vector<std::string_view>& names,
                                                const std::set<std::string_view>& except) const;

    std::vector<HidingRule> pending_;
    std::vector<std::string> generic_;
    std::vector<HidingRule> specific_;  // rules limited to domains
    // Exceptions by domain ("a.com#@#.ad"), and hosts where every rule or the generic ones
    // are lifted.
    std::vector<HidingRule> exceptions_;
    std::set<std::string> noHiding_;
    std::set<std::string> noGenericHiding_;
    // Positions in specific_, and the selectors of exceptions_, by each domain they name.
    std::map<std::string, std::vector<std::uint32_t>, std::less<>> specificByDomain_;
    std::map<std::string, std::vector<std::string_view>, std::less<>> exceptionsByDomain_;
};

}  // namespace tarvel
