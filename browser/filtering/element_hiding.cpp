#include "browser/filtering/element_hiding.h"

#include <algorithm>
#include <map>

namespace tarvel {
namespace {

constexpr std::string_view kHide = "{display:none!important}";

// text as a JSON (and JavaScript) string.
void appendJson(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>') {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendSet(std::string& out, const std::set<std::string>& hosts) {
    out += '{';
    bool first = true;
    for (const std::string& host : hosts) {
        out += first ? "" : ",";
        first = false;
        appendJson(out, host);
        out += ":1";
    }
    out += '}';
}

// host and its parent domains, longest first.
std::vector<std::string_view> namesOf(std::string_view host) {
    std::vector<std::string_view> names;
    while (!host.empty()) {
        names.push_back(host);
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    return names;
}

bool listedFor(const std::set<std::string>& hosts, const std::vector<std::string_view>& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return hosts.contains(std::string(name)); });
}

// Picks this frame's rules from the table D and hides them; runs in an isolated world, so the
// page's scripts see neither the table nor the function. A frame without a host of its own
// (about:blank, which pages fill with ads) goes by its parent's.
constexpr std::string_view kScriptBody = R"JS(
  let host = location.hostname;
  if (!host) { try { host = window.parent.location.hostname; } catch (e) {} }
  const names = [];
  for (let h = host || ''; h; ) {
    names.push(h);
    const dot = h.indexOf('.');
    if (dot < 0) break;
    h = h.slice(dot + 1);
  }
  const has = (table, name) => Object.prototype.hasOwnProperty.call(table, name);
  const on = (table) => names.some((name) => has(table, name));
  if (on(D.o) || on(D.n)) return;
  const R = '{display:none!important}';
  const except = new Set();
  names.forEach((name) => { if (has(D.x, name)) D.x[name].forEach((s) => except.add(s)); });
  let css = on(D.h) ? '' : D.g;
  except.forEach((s) => { css = css.split('\n' + s + R).join(''); });
  const seen = new Set();
  names.forEach((name) => {
    if (!has(D.s, name)) return;
    D.s[name].forEach((i) => {
      if (seen.has(i)) return;
      seen.add(i);
      const rule = D.r[i];
      if (except.has(rule[0]) || rule[1].some((d) => names.includes(d))) return;
      css += '\n' + rule[0] + R;
    });
  });
  if (!css) return;
  const style = document.createElement('style');
  style.textContent = css;
  const place = () => {
    const root = document.head || document.documentElement;
    if (!root) return false;
    root.appendChild(style);
    return true;
  };
  if (!place()) {
    new MutationObserver((changes, observer) => { if (place()) observer.disconnect(); })
      .observe(document, { childList: true, subtree: true });
  }
})();
)JS";

}  // namespace

void ElementHiding::add(HidingRule rule) {
    pending_.push_back(std::move(rule));
}

void ElementHiding::addPageException(const NetworkRule& rule) {
    if (!rule.exception || !rule.hostAnchor || rule.regex) {
        return;
    }
    // Only "||host^" and "||host/" forms: the script knows the host, not the address.
    const std::string_view pattern = rule.pattern;
    const std::size_t end = pattern.find_first_of("^/");
    if (end == std::string_view::npos || end == 0 || end + 1 != pattern.size() ||
        pattern.substr(0, end).find_first_of("*|") != std::string_view::npos) {
        return;
    }
    const std::string host(pattern.substr(0, end));
    if (rule.wholePage || rule.elementHiding) {
        noHiding_.insert(host);
    } else if (rule.genericHiding) {
        noGenericHiding_.insert(host);
    }
}

void ElementHiding::build() {
    // "#@#selector" with no domain takes the selector back everywhere.
    std::set<std::string> lifted;
    for (const HidingRule& rule : pending_) {
        if (rule.exception && rule.domains.only.empty()) {
            lifted.insert(rule.selector);
        }
    }
    std::set<std::string> genericSeen;
    for (HidingRule& rule : pending_) {
        if (rule.exception) {
            if (!rule.domains.only.empty()) {
                exceptions_.push_back(std::move(rule));
            }
            continue;
        }
        if (lifted.contains(rule.selector)) {
            continue;
        }
        if (rule.domains.only.empty()) {
            // "~a.com##x": generic, with an exception on a.com.
            for (const std::string& domain : rule.domains.except) {
                HidingRule exception{rule.selector, {{domain}, {}}, true};
                exceptions_.push_back(std::move(exception));
            }
            if (genericSeen.insert(rule.selector).second) {
                generic_.push_back(std::move(rule.selector));
            }
        } else {
            specific_.push_back(std::move(rule));
        }
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

std::vector<std::string> ElementHiding::selectorsFor(std::string_view host) const {
    const std::vector<std::string_view> names = namesOf(host);
    if (listedFor(noHiding_, names)) {
        return {};
    }
    std::set<std::string> except;
    for (const HidingRule& rule : exceptions_) {
        if (std::any_of(names.begin(), names.end(), [&](std::string_view name) {
                return std::binary_search(rule.domains.only.begin(), rule.domains.only.end(), name,
                                          std::less<>{});
            })) {
            except.insert(rule.selector);
        }
    }
    std::vector<std::string> selectors;
    if (!listedFor(noGenericHiding_, names)) {
        for (const std::string& selector : generic_) {
            if (!except.contains(selector)) {
                selectors.push_back(selector);
            }
        }
    }
    for (const HidingRule& rule : specific_) {
        if (!except.contains(rule.selector) && rule.domains.admits(host)) {
            selectors.push_back(rule.selector);
        }
    }
    return selectors;
}

std::string ElementHiding::script(const std::set<std::string>& sitesOff) const {
    std::string out = "(function () {\n  'use strict';\n  const D = {\"g\":";
    std::string sheet;
    for (const std::string& selector : generic_) {
        sheet += '\n';
        sheet += selector;
        sheet += kHide;
    }
    appendJson(out, sheet);
    std::map<std::string_view, std::vector<std::size_t>> byDomain;
    for (std::size_t i = 0; i < specific_.size(); ++i) {
        for (const std::string& domain : specific_[i].domains.only) {
            byDomain[domain].push_back(i);
        }
    }
    out += ",\"s\":{";
    bool first = true;
    for (const auto& [domain, rules] : byDomain) {
        out += first ? "" : ",";
        first = false;
        appendJson(out, domain);
        out += ":[";
        for (std::size_t k = 0; k < rules.size(); ++k) {
            out += (k != 0 ? "," : "") + std::to_string(rules[k]);
        }
        out += ']';
    }
    out += "},\"r\":[";
    for (std::size_t i = 0; i < specific_.size(); ++i) {
        out += i != 0 ? ",[" : "[";
        appendJson(out, specific_[i].selector);
        out += ",[";
        for (std::size_t k = 0; k < specific_[i].domains.except.size(); ++k) {
            out += k != 0 ? "," : "";
            appendJson(out, specific_[i].domains.except[k]);
        }
        out += "]]";
    }
    std::map<std::string_view, std::vector<std::string_view>> exceptions;
    for (const HidingRule& rule : exceptions_) {
        for (const std::string& domain : rule.domains.only) {
            exceptions[domain].push_back(rule.selector);
        }
    }
    out += "],\"x\":{";
    first = true;
    for (const auto& [domain, selectors] : exceptions) {
        out += first ? "" : ",";
        first = false;
        appendJson(out, domain);
        out += ":[";
        for (std::size_t k = 0; k < selectors.size(); ++k) {
            out += k != 0 ? "," : "";
            appendJson(out, selectors[k]);
        }
        out += ']';
    }
    out += "},\"n\":";
    appendSet(out, noHiding_);
    out += ",\"h\":";
    appendSet(out, noGenericHiding_);
    out += ",\"o\":";
    appendSet(out, sitesOff);
    out += "};";
    out += kScriptBody;
    return out;
}

}  // namespace tarvel
