/*
 * Reads and edits INI text as a list of lines, each keeping its raw bytes next to the UTF-8 name
 * and value parsed from them. Reading and writing share parse, findSection and findKey, so both
 * agree on which entry a key means; among duplicates the first one wins. Writing changes or adds
 * raw lines and joins them all again, which is how comments, blank lines and the spacing of other
 * entries survive.
 */
#include "common/text/ini_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "common/text/file_replace.h"
#include "common/text/gbk.h"

namespace tarvel {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; the bytes of multi-byte UTF-8 characters lie outside that range
        // and must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// One line of the file: its raw GBK bytes (without the line end) and what it says.
struct Line {
    // The only field written back to disk. Lines made by writeProfileString fill in nothing else
    // and keep kind Other, so a lookup would not find them until the text is parsed again.
    std::string raw{};
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string name{};   // section or key name, UTF-8, trimmed
    std::string value{};  // entry value, UTF-8, trimmed
};

Line parseLine(std::string raw) {
    Line line{std::move(raw)};
    // Names are compared in UTF-8: GBK trail bytes may look like ASCII letters.
    const std::string text = gbkToUtf8(line.raw);
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';') {
        return line;
    }
    if (t.front() == '[') {
        // Text after the bracket is ignored. Without a closing bracket the line stays Other, even
        // if it contains '='.
        const auto close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            line.name = std::string(trim(t.substr(1, close - 1)));
        }
        return line;
    }
    // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives name "a"
    // and value "b=c".
    const auto eq = t.find('=');
    if (eq != std::string_view::npos) {
        line.kind = Line::Kind::Entry;
        line.name = std::string(trim(t.substr(0, eq)));
        line.value = std::string(trim(t.substr(eq + 1)));
    }
    return line;
}

struct IniContents {
    std::vector<Line> lines;
    std::string lineEnd = "\r\n";
    bool endsWithLineEnd = true;
};

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

IniContents parse(const std::string& bytes) {
    IniContents contents;
    // The first line end decides for the whole text, and writing then uses it for every line. Text
    // without any LF keeps the CR LF default.
    const auto lf = bytes.find('\n');
    if (lf != std::string::npos && (lf == 0 || bytes[lf - 1] != '\r')) {
        contents.lineEnd = "\n";
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = bytes.size();
        }
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') {
            --stop;
        }
        contents.lines.push_back(parseLine(bytes.substr(start, stop - start)));
        // Ends up describing the last line: "ab\n" gives one line and true, "ab\ncd" gives two
        // lines and false.
        contents.endsWithLineEnd = !last;
        start = end + 1;
    }
    return contents;
}

// Finds the section; `end` is the index after its last entry line.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;
};

std::optional<SectionSpan> findSection(const IniContents& ini, std::string_view section) {
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const Line& line = ini.lines[i];
        if (line.kind != Line::Kind::Section || !equalsIgnoringAsciiCase(line.name, section)) {
            continue;
        }
        // An empty section ends right after its header. Otherwise end follows the last entry,
        // leaving trailing blanks and comments outside: header at 0, entries at 1 and 2, a blank
        // at 3 gives end 3.
        SectionSpan span{i, i + 1};
        for (std::size_t k = i + 1; k < ini.lines.size(); ++k) {
            if (ini.lines[k].kind == Line::Kind::Section) {
                break;
            }
            if (ini.lines[k].kind == Line::Kind::Entry) {
                span.end = k + 1;
            }
        }
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const IniContents& ini, const SectionSpan& span,
                                   std::string_view key) {
    for (std::size_t k = span.header + 1; k < span.end; ++k) {
        const Line& line = ini.lines[k];
        if (line.kind == Line::Kind::Entry && equalsIgnoringAsciiCase(line.name, key)) {
            // An index into ini.lines, not an offset within the section.
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    const auto bytes = readWholeFile(file);
    return bytes ? readProfileValue(*bytes, section, key, fallback) : std::string(fallback);
}

std::string readProfileValue(std::string_view contents, std::string_view section,
                             std::string_view key, std::string_view fallback) {
    const IniContents ini = parse(std::string(contents));
    const auto span = findSection(ini, section);
    if (!span) {
        return std::string(fallback);
    }
    const auto index = findKey(ini, *span, key);
    return index ? ini.lines[*index].value : std::string(fallback);
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value) {
    // A missing file parses as no lines, so the section branch below builds it from scratch.
    IniContents ini = parse(readWholeFile(file).value_or(std::string()));
    const std::string entry = utf8ToGbk(key) + "=" + utf8ToGbk(value);

    if (const auto span = findSection(ini, section)) {
        if (const auto index = findKey(ini, *span, key)) {
            // The whole line is replaced, so any spacing around its '=' goes too.
            ini.lines[*index].raw = entry;
        } else {
            // Inserting at the span's end puts the new key directly after the section's last
            // entry, ahead of blank lines that separate it from the next section.
            ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(span->end),
                             Line{entry});
        }
    } else {
        std::string header(1, '[');  // built in steps: GCC 12 at -O3 warns wrongly on "[" + s
        header += utf8ToGbk(section);
        header += ']';
        ini.lines.push_back(Line{header});
        ini.lines.push_back(Line{entry});
        ini.endsWithLineEnd = true;
    }

    std::string out;
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        out += ini.lines[i].raw;
        // Lines are always separated, but the last one gets a line end only if the text had one
        // there or a section was added.
        if (i + 1 < ini.lines.size() || ini.endsWithLineEnd) {
            out += ini.lineEnd;
        }
    }
    return replaceFileAtomically(file, out);
}

}  // namespace tarvel
