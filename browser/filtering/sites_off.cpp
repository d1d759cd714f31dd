/*
 * Decides filtering host by host, walking from a name up through its parents and laying the
 * profile's own choices over the kept ones.
 */
#include "browser/filtering/sites_off.h"

#include "browser/filtering/parent_domains.h"

namespace tarvel {

bool SitesOff::covers(std::string_view host) const {
    if (empty()) {
        return false;
    }
    for (const std::string_view name : hostAndParents(host)) {
        // An own false hides only the kept entry of the same name, and the walk goes on: with
        // b.com false but com true, a.b.com is still covered.
        if (const auto it = choices_.find(name); it != choices_.end()) {
            if (it->second) {
                return true;
            }
        } else if (kept_ != nullptr && kept_->choices_.contains(name)) {
            return true;
        }
    }
    return false;
}

void SitesOff::set(std::string_view host, bool off) {
    if (host.empty()) {
        return;
    }
    if (off) {
        choices_.insert_or_assign(std::string(host), true);
        return;
    }
    // With b.com kept, switching a.b.com on stores b.com as false, so x.b.com is filtered again
    // here too.
    for (const std::string_view name : hostAndParents(host)) {
        if (kept_ != nullptr && kept_->choices_.contains(name)) {
            choices_.insert_or_assign(std::string(name), false);  // on here, still off there
        } else if (const auto it = choices_.find(name); it != choices_.end()) {
            choices_.erase(it);
        }
    }
}

std::set<std::string> SitesOff::own() const {
    std::set<std::string> sites;
    for (const auto& [site, off] : choices_) {
        if (off) {
            sites.insert(site);
        }
    }
    return sites;
}

}  // namespace tarvel
