#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace tarvel {

// The sites 广告过滤 is switched off on, as one profile's pages have them: a host switched off
// takes its subdomains with it. The normal windows' sites are kept; a private window's profile
// sees them and has its own choices over them, which no other window sees and which go with it.
class SitesOff {
public:
    // kept: the normal windows' sites, under a private window's own (null for the normal ones).
    explicit SitesOff(std::shared_ptr<const SitesOff> kept = nullptr) : kept_(std::move(kept)) {}

    // Whether pages of host go unfiltered (it or a parent domain switched off).
    bool covers(std::string_view host) const;
    // Off: host and its subdomains. On: host, and every parent domain that took it off.
    void set(std::string_view host, bool off);
    // The sites this profile itself switched off (a private window's own, or the kept ones).
    std::set<std::string> own() const;
    bool empty() const { return choices_.empty() && (kept_ == nullptr || kept_->empty()); }

private:
    std::shared_ptr<const SitesOff> kept_;
    // The profile's own choices: a site off (true), or a kept one back on here (false).
    std::map<std::string, bool, std::less<>> choices_;
};

}  // namespace tarvel
