#include "browser/filtering/element_hiding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>

#include "browser/filtering/parent_domains.h"

namespace tarvel {
namespace {

constexpr std::string_view kHide = "{display:none!important}";

// Every UTF-16 code unit of a UTF-8 text (as JavaScript sees the text), to each.
template <typename Each>
void utf16Units(std::string_view text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xf0 ? 4
                             : lead >= 0xe0 ? 3
                             : lead >= 0xc0 ? 2
                                            : 1;
        length = std::min(length, text.size() - i);
        std::uint32_t point = length == 1 ? lead : lead & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            each(static_cast<std::uint16_t>(0xd800 + (point >> 10)));
            each(static_cast<std::uint16_t>(0xdc00 + (point & 0x3ff)));
        } else {
            each(static_cast<std::uint16_t>(point));
        }
        i += length;
    }
}

// text as a JSON (and JavaScript) string, in ASCII alone.
void appendJson(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    utf16Units(text, [&](std::uint16_t unit) {
        if (unit == '"' || unit == '\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == '\n') {
            out += "\\n";
        } else if (unit < 0x20 || unit >= 0x7f || unit == '<' || unit == '>') {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(unit >> shift) & 15];
            }
        } else {
            out += static_cast<char>(unit);
        }
    });
    out += '"';
}

// A rule of a sheet that hides selector, unless an exception of the page takes it back.
void appendRule(std::string& sheet, std::string_view selector,
                const std::set<std::string_view>& except) {
    if (!except.contains(selector)) {
        sheet += selector;
        sheet += kHide;
        sheet += '\n';
    }
}

bool listedFor(const std::set<std::string>& hosts, const std::vector<std::string_view>& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return hosts.contains(std::string(name)); });
}

// A bare ".class" or "#id" of plain letters, digits, "-" and "_".
bool bareName(std::string_view selector) {
    return selector.size() > 1 && (selector[0] == '.' || selector[0] == '#') &&
           std::all_of(selector.begin() + 1, selector.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

// Runs in every frame as its document is created, in the page's world before the page's own
// scripts, what it calls taken before a page could replace it. It asks the browser for the
// frame's style sheets: the site's own rules at once, then the generic rules for the classes and
// ids the document holds, each new batch of them as the document is parsed and changed (so an ad
// a script adds later is hidden as it comes). Most frames need a few dozen of the thousands of
// generic rules: a style sheet of them all, or a table of them in every frame, would cost each
// frame its parsing and each tab megabytes. A frame without a host of its own (about:blank,
// which pages fill with ads) goes by its parent's.
constexpr std::string_view kScriptBody = R"JS(
  const select = Element.prototype.querySelectorAll;
  const append = Node.prototype.appendChild;
  const create = Document.prototype.createElement;
  const Observer = MutationObserver;
  const encode = encodeURIComponent;
  let host = location.hostname;
  if (!host) { try { host = window.parent.location.hostname; } catch (e) {} }
  if (!host || !SHEET) return;
  const base = SHEET + encode(host);
  const waiting = [];
  const place = () => {
    const root = document.head || document.documentElement;
    if (!root) return false;
    while (waiting.length) append.call(root, waiting.shift());
    return true;
  };
  let watching = false;
  const link = (href) => {
    const sheet = create.call(document, 'link');
    sheet.rel = 'stylesheet';
    sheet.href = href;
    waiting.push(sheet);
    if (place() || watching) return;
    watching = true;
    new Observer((changes, observer) => {
      if (!place()) return;
      observer.disconnect();
      watching = false;
    }).observe(document, { childList: true, subtree: true });
  };
  link(base);
  const looked = new Set();
  let fresh = [];
  const look = (key) => {
    if (looked.has(key)) return;
    looked.add(key);
    fresh.push(encode(key));
  };
  const scan = (element) => {
    if (element.id) look('#' + element.id);
    const classes = element.classList;
    if (classes) for (let i = 0; i < classes.length; i++) look('.' + classes[i]);
  };
  let pending = [];
  const flush = () => {
    for (const node of pending) {
      scan(node);
      if (node.firstElementChild) select.call(node, '[id],[class]').forEach(scan);
    }
    pending = [];
    // In pieces of a few thousand characters, each a sheet of its own.
    for (let i = 0; i < fresh.length;) {
      let query = fresh[i++];
      while (i < fresh.length && query.length < 4000) query += ',' + fresh[i++];
      link(base + '?' + query);
    }
    fresh = [];
  };
  new Observer((changes) => {
    for (const change of changes) {
      if (change.type === 'attributes') pending.push(change.target);
      else change.addedNodes.forEach((node) => { if (node.nodeType === 1) pending.push(node); });
    }
    flush();
  }).observe(document, { childList: true, subtree: true, attributes: true,
                          attributeFilter: ['class', 'id'] });
  if (document.documentElement) {
    pending.push(document.documentElement);
    flush();
  }
})();
)JS";

// The class or id a generic selector cannot match without (".ad-box" of "div.ad-box > a"),
// outside brackets and parentheses (":not(.x)" needs no x); empty when it names none.
std::string keyOf(std::string_view selector) {
    int depth = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if (c == '[' || c == '(') {
            ++depth;
        } else if (c == ']' || c == ')') {
            --depth;
        } else if (c == '\\') {
            return {};  // escaped names: matched as written, always
        } else if (depth == 0 && (c == '.' || c == '#')) {
            std::size_t end = i + 1;
            while (end < selector.size() &&
                   (std::isalnum(static_cast<unsigned char>(selector[end])) ||
                    selector[end] == '-' || selector[end] == '_' ||
                    static_cast<unsigned char>(selector[end]) >= 0x80)) {
                ++end;
            }
            if (end > i + 1) {
                return std::string(selector.substr(i, end - i));
            }
        }
    }
    return {};
}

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
    for (std::uint32_t i = 0; i < specific_.size(); ++i) {
        for (const std::string& domain : specific_[i].domains.only) {
            specificByDomain_[domain].push_back(i);
        }
    }
    for (const HidingRule& rule : exceptions_) {
        for (const std::string& domain : rule.domains.only) {
            exceptionsByDomain_[domain].push_back(rule.selector);
        }
    }
    generic_.shrink_to_fit();  // the views below refer to its strings
    for (std::uint32_t i = 0; i < generic_.size(); ++i) {
        const std::string& selector = generic_[i];
        if (bareName(selector)) {
            bareGeneric_.push_back(selector);
        } else if (std::string key = keyOf(selector); !key.empty()) {
            keyedGeneric_[std::move(key)].push_back(i);
        } else {
            unkeyedGeneric_.push_back(i);
        }
    }
    std::sort(bareGeneric_.begin(), bareGeneric_.end());
}

std::set<std::string_view> ElementHiding::exceptedOn(
    const std::vector<std::string_view>& names) const {
    std::set<std::string_view> except;
    for (const std::string_view name : names) {
        if (const auto it = exceptionsByDomain_.find(name); it != exceptionsByDomain_.end()) {
            except.insert(it->second.begin(), it->second.end());
        }
    }
    return except;
}

std::vector<std::string_view> ElementHiding::siteSelectors(
    std::string_view host, const std::vector<std::string_view>& names,
    const std::set<std::string_view>& except) const {
    std::vector<std::uint32_t> candidates;
    for (const std::string_view name : names) {
        if (const auto it = specificByDomain_.find(name); it != specificByDomain_.end()) {
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<std::string_view> selectors;
    for (const std::uint32_t index : candidates) {
        const HidingRule& rule = specific_[index];
        if (!except.contains(rule.selector) && rule.domains.admits(host)) {
            selectors.push_back(rule.selector);
        }
    }
    return selectors;
}

std::vector<std::string> ElementHiding::selectorsFor(std::string_view host) const {
    const std::vector<std::string_view> names = hostAndParents(host);
    if (listedFor(noHiding_, names)) {
        return {};
    }
    const std::set<std::string_view> except = exceptedOn(names);
    std::vector<std::string> selectors;
    if (!listedFor(noGenericHiding_, names)) {
        for (const std::string& selector : generic_) {
            if (!except.contains(selector)) {
                selectors.push_back(selector);
            }
        }
    }
    for (const std::string_view selector : siteSelectors(host, names, except)) {
        selectors.emplace_back(selector);
    }
    return selectors;
}

std::string ElementHiding::siteSheet(std::string_view host) const {
    const std::vector<std::string_view> names = hostAndParents(host);
    if (names.empty() || listedFor(noHiding_, names)) {
        return {};
    }
    const std::set<std::string_view> except = exceptedOn(names);
    std::string sheet;
    const auto hide = [&](std::string_view selector) { appendRule(sheet, selector, except); };
    if (!listedFor(noGenericHiding_, names)) {
        for (const std::uint32_t index : unkeyedGeneric_) {
            hide(generic_[index]);
        }
    }
    for (const std::string_view selector : siteSelectors(host, names, except)) {
        hide(selector);
    }
    return sheet;
}

std::string ElementHiding::genericSheet(std::string_view host,
                                        const std::vector<std::string>& keys) const {
    const std::vector<std::string_view> names = hostAndParents(host);
    if (names.empty() || listedFor(noHiding_, names) || listedFor(noGenericHiding_, names)) {
        return {};
    }
    const std::set<std::string_view> except = exceptedOn(names);
    std::string sheet;
    const auto hide = [&](std::string_view selector) { appendRule(sheet, selector, except); };
    for (const std::string& key : keys) {
        // The rule's own text, never the page's key: what a page sends stays out of the sheet.
        if (const auto bare = std::lower_bound(bareGeneric_.begin(), bareGeneric_.end(), key);
            bare != bareGeneric_.end() && *bare == key) {
            hide(*bare);
        }
        if (const auto keyed = keyedGeneric_.find(key); keyed != keyedGeneric_.end()) {
            for (const std::uint32_t index : keyed->second) {
                hide(generic_[index]);
            }
        }
    }
    return sheet;
}

std::string ElementHiding::script(std::string_view sheetAddress) const {
    std::string out = "(function () {\n  'use strict';\n  const SHEET = ";
    appendJson(out, sheetAddress);
    out += ';';
    out += kScriptBody;
    return out;
}

}  // namespace tarvel
