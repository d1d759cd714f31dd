#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "browser/filtering/filter_rule.h"

namespace tarvel {

// The element hiding rules of the lists in force, given to each frame as style sheets the
// browser makes on demand: a script every frame runs as its document is created asks for the
// sheet of its site (the site's own rules, and the generic rules that need no class or id) and
// for the generic rules of the classes and ids its document holds.
class ElementHiding {
public:
    void add(HidingRule rule);
    // An exception that lifts hiding on a site: "@@||host^$elemhide" (or "$document") every
    // rule, "$generichide" the generic ones. Only exceptions that name a whole host can be
    // read by the script; others are left out.
    void addPageException(const NetworkRule& rule);
    void build();

    // The script's source. sheetAddress: the address of the frame's sheets, to which the
    // script appends the frame's host (URI-encoded) and, for the generic rules of classes and
    // ids, "?" and the keys (".class", "#id"), each URI-encoded, separated by ",".
    std::string script(std::string_view sheetAddress) const;
    // The style sheet of host's site: the rules limited to it and the generic rules that name
    // no class or id.
    std::string siteSheet(std::string_view host) const;
    // The style sheet of the generic rules that need one of keys (".class" or "#id"), on a page
    // of host.
    std::string genericSheet(std::string_view host, const std::vector<std::string>& keys) const;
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
    // The generic rules by what they need: a bare ".class" or "#id" (sorted), another class or
    // id of theirs, nothing.
    std::vector<std::string_view> bareGeneric_;
    std::map<std::string, std::vector<std::uint32_t>, std::less<>> keyedGeneric_;
    std::vector<std::uint32_t> unkeyedGeneric_;
};

}  // namespace tarvel
