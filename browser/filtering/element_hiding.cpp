#include "browser/filtering/element_hiding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>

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

// text as a JSON (and JavaScript) string, in ASCII alone: a script with a single character
// beyond Latin-1 is held by the engine at two bytes a character, in every frame.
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

// The hash the script computes of a class, an id or a domain (FNV-1a over UTF-16 units).
std::uint32_t keyHash(std::string_view key) {
    std::uint32_t hash = 2166136261u;
    utf16Units(key, [&](std::uint16_t unit) { hash = (hash ^ unit) * 16777619u; });
    return hash;
}

std::uint32_t keyHash2(std::string_view key) {
    std::uint32_t hash = 5381;
    utf16Units(key, [&](std::uint16_t unit) { hash = hash * 33 + unit; });
    return hash;
}

std::string base64Of(const std::string& bytes) {
    static constexpr char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n =
            (static_cast<unsigned char>(bytes[i]) << 16) |
            (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
            (i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0);
        encoded += kBase64[(n >> 18) & 63];
        encoded += kBase64[(n >> 12) & 63];
        encoded += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        encoded += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return encoded;
}

// Little-endian bytes of each value, each taking `width` bytes (4, or 2 for its low half).
void appendBytes(std::string& bytes, std::uint32_t value, int width) {
    for (int shift = 0; shift < 8 * width; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xff);
    }
}

// A bare ".class" or "#id" of plain letters, digits, "-" and "_".
bool bareName(std::string_view selector) {
    return selector.size() > 1 && (selector[0] == '.' || selector[0] == '#') &&
           std::all_of(selector.begin() + 1, selector.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    utf16Units(text, [&](std::uint16_t) { ++length; });
    return length;
}

// Texts by key, for the script: one text of chunks ("key\x01css"), and an index of (hash,
// offset, length) triples sorted by hash, in base64, which the script searches without making
// an object of the thousands of keys (that would cost every frame milliseconds).
void appendTable(std::string& out, const char* textName, const char* indexName,
                 const std::map<std::string, std::string>& chunks) {
    std::string blob;
    std::vector<std::array<std::uint32_t, 3>> index;
    std::size_t offset = 0;
    for (const auto& [key, css] : chunks) {
        const std::string chunk = key + '\x01' + css;
        const std::size_t length = utf16Length(chunk);
        index.push_back(
            {keyHash(key), static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
        offset += length;
        blob += chunk;
    }
    std::sort(index.begin(), index.end());
    std::string bytes;
    for (const auto& entry : index) {
        for (const std::uint32_t value : entry) {
            appendBytes(bytes, value, 4);
        }
    }
    const std::string encoded = base64Of(bytes);
    out += ",\"";
    out += textName;
    out += "\":";
    appendJson(out, blob);
    out += ",\"";
    out += indexName;
    out += "\":\"" + encoded + "\"";
}

// Hides the generic rules of the table D and links the style sheet of the frame's own site; runs
// in the page's world before the page's own scripts, the table and the functions kept in its
// closure. A frame without a host of its own (about:blank, which pages fill with ads) goes by
// its parent's. Of the generic rules,
// those that name no class or id (D.g) go in at once; the others only once an element with the
// class or id each needs is in the document: most frames need a few dozen of the thousands, and a
// style sheet of them all would cost every frame its parsing and matching. Nearly all of them
// are a bare ".class" or "#id": those are only a set of hashes (D.gs), the rest (D.k) texts by
// class or id. The tables are as small as they are because every frame reads all of them.
constexpr std::string_view kScriptBody = R"JS(
  // What it calls later, taken before a page's script can replace it.
  const select = Element.prototype.querySelectorAll;
  const append = Node.prototype.appendChild;
  const Observer = MutationObserver;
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
  const hash = (text) => {
    let h = 2166136261;
    for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
    return h >>> 0;
  };
  const hash2 = (text) => {
    let h = 5381;
    for (let i = 0; i < text.length; i++) h = (Math.imul(h, 33) + text.charCodeAt(i)) >>> 0;
    return h;
  };
  // An index is base64 of fixed-size entries, sorted by their first four bytes (a hash); an
  // entry is read where a search probes, never the whole index (a frame may need none).
  const entry = (index, size, i) => {
    const bytes = atob(index.substr(i * size * 4 / 3, size * 4 / 3));
    const words = [];
    for (let k = 0; k + 1 < bytes.length; k += 4) {
      words.push((bytes.charCodeAt(k) | bytes.charCodeAt(k + 1) << 8 |
                  (bytes.charCodeAt(k + 2) || 0) << 16 | (bytes.charCodeAt(k + 3) || 0) << 24) >>> 0);
    }
    return words;
  };
  // The first entry whose hash is h or more.
  const search = (index, size, h) => {
    let low = 0;
    let high = index.length / (size * 4 / 3);
    while (low < high) {
      const middle = (low + high) >> 1;
      if (entry(index, size, middle)[0] < h) low = middle + 1; else high = middle;
    }
    return low;
  };
  // The text kept under key in a table (a text of chunks and its index of 12-byte entries:
  // hash, offset, length), or ''.
  const lookUp = (text, index, key) => {
    const h = hash(key);
    const count = index.length / 16;
    for (let i = search(index, 12, h); i < count; i++) {
      const [eh, offset, length] = entry(index, 12, i);
      if (eh !== h) break;
      const chunk = text.substr(offset, length);
      if (chunk.startsWith(key + '\x01')) return chunk.slice(key.length + 1);
    }
    return '';
  };
  const on = (table) => names.some((name) => has(table, name));
  if (on(D.o) || on(D.n)) return;
  const R = '{display:none!important}';
  const except = new Set();
  names.forEach((name) => { if (has(D.x, name)) D.x[name].forEach((s) => except.add(s)); });
  const strip = (css) => {
    except.forEach((s) => { css = css.split('\n' + s + R).join(''); });
    return css;
  };
  const generic = !on(D.h);
  const css = generic ? strip(D.g) : '';
  const place = (style) => {
    const root = document.head || document.documentElement;
    if (!root) return false;
    append.call(root, style);
    return true;
  };
  const sheet = (text) => {
    const style = document.createElement('style');
    style.textContent = text;
    return style;
  };
  // The rules of the frame's own site come from the browser as a style sheet of their own:
  // every frame reading the tables of all sites would cost each tab megabytes.
  const early = [];
  if (css) early.push(sheet(css));
  if (host && SHEET) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = SHEET + encodeURIComponent(host);
    early.push(link);
  }
  const placeEarly = () => {
    while (early.length && place(early[0])) early.shift();
    return !early.length;
  };
  if (!placeEarly()) {
    new Observer((changes, observer) => { if (placeEarly()) observer.disconnect(); })
      .observe(document, { childList: true, subtree: true });
  }
  if (!generic) return;
  const looked = new Set();
  let extra = '';
  const later = sheet('');
  // Whether ".name" or "#name" is itself a generic rule: a set of 6-byte entries, a hash and
  // 16 bits of another.
  const listed = (key) => {
    const h = hash(key);
    const h2 = hash2(key) & 0xffff;
    const count = D.gs.length / 8;
    for (let i = search(D.gs, 6, h); i < count; i++) {
      const [eh, low] = entry(D.gs, 6, i);
      if (eh !== h) break;
      if ((low & 0xffff) === h2) return true;
    }
    return false;
  };
  const look = (key) => {
    if (looked.has(key)) return;
    looked.add(key);
    if (!except.has(key) && listed(key)) extra += '\n' + key[0] + CSS.escape(key.slice(1)) + R;
    extra += strip(lookUp(D.k, D.ki, key));
  };
  const scan = (element) => {
    if (element.id) look('#' + element.id);
    const classes = element.classList;
    if (classes) for (let i = 0; i < classes.length; i++) look('.' + classes[i]);
  };
  let pending = [];
  const flush = () => {
    const before = extra.length;
    for (const node of pending) {
      scan(node);
      if (node.firstElementChild) select.call(node, '[id],[class]').forEach(scan);
    }
    pending = [];
    if (extra.length === before) return;
    later.textContent = extra;
    if (!later.parentNode) place(later);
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
    const std::vector<std::string_view> names = namesOf(host);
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
    const std::vector<std::string_view> names = namesOf(host);
    if (names.empty() || listedFor(noHiding_, names)) {
        return {};
    }
    std::string sheet;
    for (const std::string_view selector : siteSelectors(host, names, exceptedOn(names))) {
        sheet += selector;
        sheet += kHide;
        sheet += '\n';
    }
    return sheet;
}

std::string ElementHiding::script(const std::set<std::string>& sitesOff,
                                  std::string_view sheetAddress) const {
    std::string out = "(function () {\n  'use strict';\n  const D = {\"g\":";
    std::string always;
    std::map<std::string, std::string> byKey;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bare;
    for (const std::string& selector : generic_) {
        if (bareName(selector)) {
            bare.emplace_back(keyHash(selector), keyHash2(selector) & 0xffff);
            continue;
        }
        const std::string key = keyOf(selector);
        std::string& sheet = key.empty() ? always : byKey[key];
        sheet += '\n';
        sheet += selector;
        sheet += kHide;
    }
    appendJson(out, always);
    std::sort(bare.begin(), bare.end());
    std::string pairs;
    for (const auto& [first, second] : bare) {
        appendBytes(pairs, first, 4);
        appendBytes(pairs, second, 2);
    }
    out += ",\"gs\":\"" + base64Of(pairs) + "\"";
    appendTable(out, "k", "ki", byKey);
    // Exceptions by domain, of generic rules alone: the site's sheet leaves out its own.
    const std::set<std::string_view> genericSet(generic_.begin(), generic_.end());
    std::map<std::string_view, std::vector<std::string_view>> exceptions;
    for (const auto& [domain, selectors] : exceptionsByDomain_) {
        for (const std::string_view selector : selectors) {
            if (genericSet.contains(selector)) {
                exceptions[domain].push_back(selector);
            }
        }
    }
    out += ",\"x\":{";
    bool first = true;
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
    out += "};\n  const SHEET = ";
    appendJson(out, sheetAddress);
    out += ';';
    out += kScriptBody;
    return out;
}

}  // namespace tarvel
