#include "collect/transfer/bookmark_html.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "common/text/gbk.h"

namespace vuzaziz {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void appendCodePoint(std::string& out, std::uint32_t c) {
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    std::uint32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    const bool valid = c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return valid ? length : 0;
}

bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// UTF-8 with every invalid byte as U+FFFD.
std::string repairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            appendCodePoint(out, 0xFFFD);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendCodePoint(out, c);
    }
    return out;
}

// The charset the file's head declares, lower case; empty when none.
std::string declaredCharset(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 4096);
    std::string lowered(head);
    for (char& c : lowered) {
        c = lower(c);
    }
    const std::size_t at = lowered.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::size_t i = at + 8;
    while (i < lowered.size() && (lowered[i] == '"' || lowered[i] == '\'' || isBlank(lowered[i]))) {
        ++i;
    }
    std::string name;
    while (i < lowered.size() && (std::isalnum(static_cast<unsigned char>(lowered[i])) != 0 ||
                                  lowered[i] == '-' || lowered[i] == '_')) {
        name += lowered[i++];
    }
    return name;
}

// Decodes character references: the five named ones, &nbsp; and numeric ones.
std::string decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
        std::uint32_t c = 0;
        bool known = false;
        for (const auto& [named, value] : kNamed) {
            if (sameLetters(name, named)) {
                c = value;
                known = true;
            }
        }
        if (!known && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            known = !digits.empty();
            for (const char d : digits) {
                const int value = d >= '0' && d <= '9'                        ? d - '0'
                                  : hex && lower(d) >= 'a' && lower(d) <= 'f' ? lower(d) - 'a' + 10
                                                                              : -1;
                if (value < 0) {
                    known = false;
                    break;
                }
                c = std::min<std::uint32_t>(c * (hex ? 16 : 10) + static_cast<std::uint32_t>(value),
                                            0x110000);
            }
        }
        if (!known) {
            out += '&';
            continue;
        }
        appendCodePoint(out, c);
        i = end;
    }
    return out;
}

// Cuts text to at most limit bytes, at a character's start.
bool cutTo(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return false;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return true;
}

// A text as it is shown: entities decoded, control characters and runs of blanks as one
// blank, trimmed.
std::string shownText(std::string_view raw) {
    const std::string decoded = decodeEntities(raw);
    std::string out;
    out.reserve(decoded.size());
    bool blank = false;
    for (const char c : decoded) {
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F) {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += c;
    }
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    BookmarkFile read() {
        std::size_t i = 0;
        while (i < s_.size()) {
            const std::size_t open = s_.find('<', i);
            capture(s_.substr(i, (open == std::string_view::npos ? s_.size() : open) - i));
            if (open == std::string_view::npos) {
                break;
            }
            i = tag(open);
        }
        finishCapture();
        flushPendingFolder();
        while (!lists_.empty()) {
            closeList();
        }
        return std::move(file_);
    }

private:
    enum class Capture { None, FolderName, LinkTitle, Note };

    void capture(std::string_view text) {
        // A text far over its limit is cut before decoding; what is kept is cut again after.
        if (capturing_ != Capture::None && captured_.size() < kMostAddressBytes) {
            captured_.append(text.substr(0, kMostAddressBytes - captured_.size()));
        }
    }

    // Reads the tag at s_[at] and acts on it; returns where the text after it begins.
    std::size_t tag(std::size_t at) {
        if (s_.compare(at, 4, "<!--") == 0) {
            const std::size_t end = s_.find("-->", at + 4);
            return end == std::string_view::npos ? s_.size() : end + 3;
        }
        std::size_t i = at + 1;
        const bool closing = i < s_.size() && s_[i] == '/';
        i += closing ? 1 : 0;
        const std::size_t nameStart = i;
        while (i < s_.size() && std::isalnum(static_cast<unsigned char>(s_[i])) != 0) {
            ++i;
        }
        const std::string_view name = s_.substr(nameStart, i - nameStart);
        if (name.empty()) {
            if (i < s_.size() && (s_[i] == '!' || s_[i] == '?')) {
                const std::size_t end = s_.find('>', i);
                return end == std::string_view::npos ? s_.size() : end + 1;
            }
            capture("<");  // a lone "<" is text
            return at + 1;
        }
        std::string href;
        i = attributes(i, &href);
        act(name, closing, href);
        return i;
    }

    // Reads attributes up to the tag's end, keeping HREF's value; returns the end + 1.
    std::size_t attributes(std::size_t i, std::string* href) {
        while (i < s_.size()) {
            while (i < s_.size() && (isBlank(s_[i]) || s_[i] == '/')) {
                ++i;
            }
            if (i >= s_.size() || s_[i] == '>') {
                return std::min(i + 1, s_.size());
            }
            const std::size_t nameStart = i;
            while (i < s_.size() && !isBlank(s_[i]) && s_[i] != '=' && s_[i] != '>' &&
                   s_[i] != '/') {
                ++i;
            }
            const std::string_view name = s_.substr(nameStart, i - nameStart);
            while (i < s_.size() && isBlank(s_[i])) {
                ++i;
            }
            if (i >= s_.size() || s_[i] != '=') {
                continue;
            }
            ++i;
            while (i < s_.size() && isBlank(s_[i])) {
                ++i;
            }
            std::string_view value;
            if (i < s_.size() && (s_[i] == '"' || s_[i] == '\'')) {
                const char quote = s_[i];
                std::size_t end = s_.find(quote, i + 1);
                if (end == std::string_view::npos) {
                    // An unclosed quote ends at the tag's end.
                    end = s_.find('>', i + 1);
                    end = end == std::string_view::npos ? s_.size() : end;
                    value = s_.substr(i + 1, end - i - 1);
                    i = end;
                } else {
                    value = s_.substr(i + 1, end - i - 1);
                    i = end + 1;
                }
            } else {
                const std::size_t start = i;
                while (i < s_.size() && !isBlank(s_[i]) && s_[i] != '>') {
                    ++i;
                }
                value = s_.substr(start, i - start);
            }
            if (sameLetters(name, "href")) {
                // One over the limit stands for any longer address: it is skipped.
                *href = std::string(value.substr(0, kMostAddressBytes + 1));
            }
        }
        return s_.size();
    }

    void act(std::string_view name, bool closing, const std::string& href) {
        const auto is = [&](std::string_view tag) { return sameLetters(name, tag); };
        if (closing) {
            if (is("h3") && capturing_ == Capture::FolderName) {
                finishCapture();
            } else if (is("a") && capturing_ == Capture::LinkTitle) {
                finishCapture();
            } else if (is("dl")) {
                finishCapture();
                flushPendingFolder();
                if (!lists_.empty()) {
                    closeList();
                }
            } else if ((is("dd") || is("dt")) && capturing_ == Capture::Note) {
                finishCapture();
            }
            return;
        }
        if (is("h3")) {
            finishCapture();
            flushPendingFolder();
            capturing_ = Capture::FolderName;
        } else if (is("a")) {
            finishCapture();
            flushPendingFolder();
            capturing_ = Capture::LinkTitle;
            href_ = href;
        } else if (is("dd")) {
            finishCapture();
            if (!file_.items.empty() && file_.items.back().kind == BookmarkItem::Link) {
                capturing_ = Capture::Note;
            }
        } else if (is("dl")) {
            finishCapture();
            lists_.push_back(pending_);
            if (pending_) {
                file_.items.push_back({BookmarkItem::FolderStart, std::move(pendingName_), {}, {}});
                pending_ = false;
            }
        } else if (is("dt") || is("hr")) {
            finishCapture();
        }
    }

    std::string cleaned(std::string_view raw, std::size_t limit) {
        std::string text = shownText(raw);
        if (cutTo(text, limit)) {
            ++file_.shortened;
            while (!text.empty() && text.back() == ' ') {
                text.pop_back();  // no blank at the end of a cut text either
            }
        }
        return text;
    }

    void finishCapture() {
        const Capture was = capturing_;
        capturing_ = Capture::None;
        if (was == Capture::FolderName) {
            pending_ = true;
            pendingName_ = cleaned(captured_, kMostFolderNameBytes);
        } else if (was == Capture::LinkTitle) {
            std::string address = shownText(href_);
            if (address.empty() || address.size() > kMostAddressBytes) {
                ++file_.withoutAddress;
            } else {
                file_.items.push_back(
                    {BookmarkItem::Link, cleaned(captured_, kMostTitleBytes), address, {}});
            }
        } else if (was == Capture::Note && !file_.items.empty()) {
            file_.items.back().note = cleaned(captured_, kMostNoteBytes);
        }
        captured_.clear();
    }

    // A folder name with no list after it: an empty folder.
    void flushPendingFolder() {
        if (pending_) {
            file_.items.push_back({BookmarkItem::FolderStart, std::move(pendingName_), {}, {}});
            file_.items.push_back({BookmarkItem::FolderEnd, {}, {}, {}});
            pending_ = false;
        }
    }

    void closeList() {
        if (lists_.back()) {
            file_.items.push_back({BookmarkItem::FolderEnd, {}, {}, {}});
        }
        lists_.pop_back();
    }

    std::string_view s_;
    BookmarkFile file_;
    Capture capturing_ = Capture::None;
    std::string captured_;
    std::string href_;
    bool pending_ = false;
    std::string pendingName_;
    std::vector<bool> lists_;  // each open <DL>: true when it holds a folder's items
};

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string bookmarkFileText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return repairedUtf8(bytes.substr(3));
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        return fromUtf16(bytes.substr(2), bytes[0] == '\xFE');
    }
    const std::string charset = declaredCharset(bytes);
    const bool gbk = charset == "gbk" || charset == "gb2312" || charset == "gb18030" ||
                     charset == "x-gbk" || charset == "cp936";
    if (!gbk && validUtf8(bytes)) {
        return std::string(bytes);
    }
    return repairedUtf8(tarvel::gbkToUtf8(bytes));
}

BookmarkFile readBookmarkHtml(std::string_view bytes) {
    const std::string text = bookmarkFileText(bytes);
    return Reader(text).read();
}

BookmarkHtmlWriter::BookmarkHtmlWriter() {
    out_ =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
}

void BookmarkHtmlWriter::indent() {
    out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
}

void BookmarkHtmlWriter::startFolder(std::string_view name) {
    indent();
    out_ += "<DT><H3>" + escaped(name) + "</H3>\n";
    indent();
    out_ += "<DL><p>\n";
    ++depth_;
}

void BookmarkHtmlWriter::endFolder() {
    if (depth_ > 1) {
        --depth_;
        indent();
        out_ += "</DL><p>\n";
    }
}

void BookmarkHtmlWriter::link(std::string_view title, std::string_view address,
                              std::string_view note) {
    indent();
    out_ += "<DT><A HREF=\"" + escaped(address) + "\">" + escaped(title) + "</A>\n";
    if (!note.empty()) {
        indent();
        out_ += "<DD>" + escaped(note) + "\n";
    }
}

std::string BookmarkHtmlWriter::finish() {
    while (depth_ > 1) {
        endFolder();
    }
    out_ += "</DL><p>\n";
    return std::move(out_);
}

}  // namespace vuzaziz
