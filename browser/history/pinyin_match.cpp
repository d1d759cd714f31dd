#include "browser/history/pinyin_match.h"

#include <algorithm>
#include <map>

namespace tarvel {
namespace {

#include "browser/history/pinyin_readings.inc"

// The readings' syllables, numbered, and each reading set as the numbers of its syllables;
// the syllables by their first letter, and the sets each one is in.
// Each reading of a set keeps its sources ("mxth" letters, see pinyin_readings.inc); a reading
// only kHanyuPinyin lists is rare.
struct Syllables {
    std::vector<std::string_view> names;
    std::vector<std::vector<std::uint16_t>> sets;
    std::vector<std::vector<std::string_view>> sources;  // of each set's readings
    std::vector<std::uint64_t> rare;                     // bit i: the set's reading i is rare
    std::array<std::vector<std::uint16_t>, 26> byFirstLetter;
    std::vector<std::vector<std::uint32_t>> setsOf;

    Syllables() {
        std::map<std::string_view, std::uint16_t> numbers;
        for (std::string_view text : pinyin_readings::kSets) {
            std::vector<std::uint16_t>& set = sets.emplace_back();
            std::vector<std::string_view>& from = sources.emplace_back();
            std::uint64_t& rareBits = rare.emplace_back(0);
            while (!text.empty()) {
                const auto blank = text.find(' ');
                const std::string_view reading = text.substr(0, blank);
                const auto colon = reading.find(':');
                const std::string_view name = reading.substr(0, colon);
                const auto [at, added] =
                    numbers.try_emplace(name, static_cast<std::uint16_t>(names.size()));
                if (added) {
                    names.push_back(name);
                }
                const std::string_view source = colon == std::string_view::npos
                                                    ? std::string_view()
                                                    : reading.substr(colon + 1);
                if (source == "h" && set.size() < 64) {
                    rareBits |= std::uint64_t{1} << set.size();
                }
                set.push_back(at->second);
                from.push_back(source);
                text =
                    blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
            }
        }
        setsOf.resize(names.size());
        for (std::size_t s = 0; s < names.size(); ++s) {
            if (names[s][0] >= 'a' && names[s][0] <= 'z') {
                byFirstLetter[static_cast<std::size_t>(names[s][0] - 'a')].push_back(
                    static_cast<std::uint16_t>(s));
            }
        }
        for (std::size_t set = 0; set < sets.size(); ++set) {
            for (const std::uint16_t syllable : sets[set]) {
                setsOf[syllable].push_back(static_cast<std::uint32_t>(set));
            }
        }
    }
};

const Syllables& syllables() {
    static const Syllables table;
    return table;
}

std::uint16_t readingSet(char32_t c) {
    if (c >= 0x3400 && c <= 0x4DBF) {
        return pinyin_readings::kExtensionA[c - 0x3400];
    }
    if (c >= 0x4E00 && c <= 0x9FFF) {
        return pinyin_readings::kUnified[c - 0x4E00];
    }
    return 0;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Calls each(code point, its first byte, the byte after it) for the characters of a UTF-8 text
// until it answers true, and gives that answer; a malformed byte stands for U+FFFD.
template <typename Each>
bool anyCharacterAt(std::string_view text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (each(static_cast<char32_t>(lead), i, i + 1)) {
                return true;
            }
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t c = lead & (0x7F >> length);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        const std::size_t end = i + (valid ? length : 1);
        if (each(valid ? c : char32_t{0xFFFD}, i, end)) {
            return true;
        }
        i = end;
    }
    return false;
}

template <typename Each>
bool anyCharacter(std::string_view text, Each each) {
    return anyCharacterAt(text, [&each](char32_t c, std::size_t, std::size_t) { return each(c); });
}

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// The signature's bits: 0-25 a letter that a character's reading (or the character itself)
// begins with, 26 any other first character; 27-126 a pair of letters, hashed; 127 any other
// pair. Digits and marks, common in titles, so take two bits and leave the letters' bits free.
constexpr unsigned kOtherFirst = 26;
constexpr unsigned kFirstPair = 27;
constexpr unsigned kOtherPair = 127;

unsigned firstBit(char first) {
    return isLetter(first) ? static_cast<unsigned>(first - 'a') : kOtherFirst;
}

unsigned pairBit(char first, char second) {
    if (!isLetter(first) || !isLetter(second)) {
        return kOtherPair;
    }
    const auto pair = static_cast<std::uint32_t>((first - 'a') * 26 + (second - 'a'));
    return kFirstPair +
           static_cast<unsigned>(((pair * 2654435761u) >> 16) % (kOtherPair - kFirstPair));
}

void setBit(PinyinSignature& signature, unsigned bit) {
    signature[bit >> 6] |= std::uint64_t{1} << (bit & 63);
}

bool hasBit(const PinyinSignature& signature, unsigned bit) {
    return ((signature[bit >> 6] >> (bit & 63)) & 1) != 0;
}

}  // namespace

PinyinSignature pinyinSignature(std::string_view titleUtf8) {
    const Syllables& table = syllables();
    PinyinSignature signature{};
    std::string initials;  // the previous character's first letters
    std::string next;
    anyCharacter(titleUtf8, [&](char32_t c) {
        next.clear();
        if (c < 0x80) {
            next.push_back(lower(static_cast<char>(c)));
        } else {
            for (const std::uint16_t s : table.sets[readingSet(c)]) {
                const std::string_view name = table.names[s];
                if (name.size() >= 2) {
                    setBit(signature, pairBit(name[0], name[1]));
                }
                if (next.find(name[0]) == std::string::npos) {
                    next.push_back(name[0]);
                }
            }
            if (next.empty()) {
                next.push_back('\0');  // a character without readings stands for itself
            }
        }
        for (const char b : next) {
            setBit(signature, firstBit(b));
        }
        for (const char a : initials) {
            for (const char b : next) {
                setBit(signature, pairBit(a, b));
            }
        }
        initials.swap(next);
        return false;
    });
    return signature;
}

bool PinyinPattern::mayMatch(const PinyinSignature& signature) const {
    if (typed_.empty()) {
        return true;
    }
    return hasBit(signature, firstBit(typed_[0])) &&
           (typed_.size() < 2 || hasBit(signature, pairBit(typed_[0], typed_[1])));
}

std::vector<PinyinReading> pinyinReadingsWithSources(char32_t character) {
    const Syllables& table = syllables();
    const std::uint16_t set = readingSet(character);
    std::vector<PinyinReading> readings;
    for (std::size_t i = 0; i < table.sets[set].size(); ++i) {
        readings.push_back({table.names[table.sets[set][i]], table.sources[set][i]});
    }
    return readings;
}

std::vector<std::string_view> pinyinReadings(char32_t character) {
    const Syllables& table = syllables();
    std::vector<std::string_view> readings;
    for (const std::uint16_t syllable : table.sets[readingSet(character)]) {
        readings.push_back(table.names[syllable]);
    }
    return readings;
}

PinyinPattern::PinyinPattern(std::string_view typed) {
    std::transform(typed.begin(), typed.end(), std::back_inserter(typed_), lower);
    const std::size_t n = typed_.size();
    if (n == 0 || n > 63) {
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const auto c = static_cast<unsigned char>(typed_[k]);
        if (c < 0x80) {
            character_[c] |= std::uint64_t{1} << k;
        }
    }
    // Where the first 1..6 letters of each syllable stand in the typed text: only syllables
    // that begin with a letter typed can stand anywhere.
    const Syllables& table = syllables();
    std::vector<std::array<std::uint64_t, 6>> beginnings(table.names.size());
    std::vector<std::uint16_t> found;  // the syllables that stand somewhere
    for (std::size_t k = 0; k < n; ++k) {
        if (!isLetter(typed_[k])) {
            continue;
        }
        for (const std::uint16_t s :
             table.byFirstLetter[static_cast<std::size_t>(typed_[k] - 'a')]) {
            const std::string_view name = table.names[s];
            if (beginnings[s][0] == 0) {
                found.push_back(s);
            }
            for (std::size_t used = 0;
                 used < name.size() && k + used < n && typed_[k + used] == name[used]; ++used) {
                beginnings[s][used] |= std::uint64_t{1} << k;
            }
        }
    }
    // Each reading set's steps (their order within a set does not matter): gathered from the
    // few syllables found, then laid out set by set.
    std::vector<std::pair<std::uint32_t, Step>> gathered;
    setSteps_.assign(table.sets.size() + 1, 0);
    for (const std::uint16_t s : found) {
        for (const std::uint32_t set : table.setsOf[s]) {
            const auto& members = table.sets[set];
            const auto at = static_cast<std::size_t>(std::find(members.begin(), members.end(), s) -
                                                     members.begin());
            const bool rare = at < 64 && ((table.rare[set] >> at) & 1) != 0;
            for (std::size_t used = 0; used < table.names[s].size(); ++used) {
                if (beginnings[s][used] != 0) {
                    gathered.emplace_back(
                        set, Step{beginnings[s][used], static_cast<std::uint32_t>(used + 1),
                                  used + 1 == table.names[s].size(), rare});
                    ++setSteps_[set + 1];
                }
            }
        }
    }
    for (std::size_t set = 0; set < table.sets.size(); ++set) {
        setSteps_[set + 1] += setSteps_[set];
    }
    // Whether the letters are a row of whole syllables (other characters standing for
    // themselves), the last one perhaps unfinished: bit k, typed[0, k) is such a row.
    std::uint64_t rows = 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (((rows >> k) & 1) == 0) {
            continue;
        }
        if (!isLetter(typed_[k])) {
            rows |= std::uint64_t{1} << (k + 1);
            continue;
        }
        for (const std::uint16_t s :
             table.byFirstLetter[static_cast<std::size_t>(typed_[k] - 'a')]) {
            const std::string_view name = table.names[s];
            std::size_t used = 0;
            while (used < name.size() && k + used < n && typed_[k + used] == name[used]) {
                ++used;
            }
            if (used == name.size() || k + used == n) {
                rows |= std::uint64_t{1} << (k + used);
            }
        }
    }
    wholeSyllables_ = ((rows >> n) & 1) != 0;
    steps_.resize(gathered.size());
    std::vector<std::uint32_t> next(setSteps_.begin(), setSteps_.end() - 1);
    for (const auto& [set, step] : gathered) {
        steps_[next[set]++] = step;
    }
}

bool PinyinPattern::matches(std::string_view titleUtf8) const {
    const std::size_t n = typed_.size();
    if (n == 0) {
        return false;
    }
    if (n > 63) {
        return matchesLongText(titleUtf8);
    }
    const std::uint64_t done = std::uint64_t{1} << n;
    // Bit k: typed[0, k) names the characters just before this one, from some character on.
    std::uint64_t reached = 0;
    return anyCharacter(titleUtf8, [&](char32_t c) {
        reached |= 1;  // a run may begin at this character
        std::uint64_t next = 0;
        if (c < 0x80) {
            next = (reached & character_[static_cast<unsigned char>(lower(static_cast<char>(c)))])
                   << 1;
        } else {
            const std::uint16_t set = readingSet(c);
            for (std::uint32_t i = setSteps_[set]; i < setSteps_[set + 1]; ++i) {
                next |= (reached & steps_[i].mask) << steps_[i].shift;
            }
        }
        reached = next;
        return (next & done) != 0;
    });
}

namespace {

// A mark, a blank or other punctuation, half- or full-width: what ends a word of a title.
bool separates(char32_t c) {
    if (c < 0x80) {
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) ||
           (c >= 0x00A0 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7;
}

}  // namespace

std::optional<PinyinMatchKind> PinyinPattern::bestMatch(std::string_view titleUtf8) const {
    const std::size_t n = typed_.size();
    if (n == 0 || n > 63) {
        if (!matches(titleUtf8)) {
            return std::nullopt;
        }
        return PinyinMatchKind{};
    }
    // The walk of matches(), once for each kind of run: bit 0 began at a word's start, bit 1
    // named every character by a whole syllable so far, bit 2 used common readings only.
    constexpr unsigned kWordStart = 1;
    constexpr unsigned kWhole = 2;
    constexpr unsigned kCommon = 4;
    const std::uint64_t done = std::uint64_t{1} << n;
    std::array<std::uint64_t, 8> reached{};
    int best = -1;
    const auto rank = [](unsigned kind) {
        // common readings first, then a run at a word's start, then whole syllables
        return ((kind & kCommon) != 0 ? 4 : 0) + ((kind & kWordStart) != 0 ? 2 : 0) +
               ((kind & kWhole) != 0 ? 1 : 0);
    };
    unsigned bestKind = 0;
    char32_t before = ' ';
    anyCharacter(titleUtf8, [&](char32_t c) {
        const bool latin = c < 0x80 && !separates(c);
        const bool latinBefore = before < 0x80 && !separates(before);
        const bool wordStart = separates(before) || latin != latinBefore;
        before = c;
        reached[kWhole | kCommon | (wordStart ? kWordStart : 0)] |= 1;
        std::array<std::uint64_t, 8> next{};
        const std::uint16_t set = c < 0x80 ? 0 : readingSet(c);
        for (unsigned kind = 0; kind < 8; ++kind) {
            const std::uint64_t from = reached[kind];
            if (from == 0) {
                continue;
            }
            if (c < 0x80) {
                const char letter = lower(static_cast<char>(c));
                // A letter standing for itself is no syllable; a digit or a mark keeps the run.
                next[isLetter(letter) ? kind & ~kWhole : kind] |=
                    (from & character_[static_cast<unsigned char>(letter)]) << 1;
                continue;
            }
            for (std::uint32_t i = setSteps_[set]; i < setSteps_[set + 1]; ++i) {
                const Step& step = steps_[i];
                const std::uint64_t to = (from & step.mask) << step.shift;
                if (to == 0) {
                    continue;
                }
                const unsigned common = step.rare ? kind & ~kCommon : kind;
                // An unfinished syllable at the end of the text is one still being typed.
                next[step.whole ? common : common & ~kWhole] |= to & ~done;
                next[common] |= to & done;
            }
        }
        for (unsigned kind = 0; kind < 8; ++kind) {
            if ((next[kind] & done) != 0 && rank(kind) > best) {
                best = rank(kind);
                bestKind = kind;
            }
            next[kind] &= ~done;
        }
        reached = next;
        return best == rank(7);
    });
    if (best < 0) {
        return std::nullopt;
    }
    return PinyinMatchKind{(bestKind & kWordStart) != 0, (bestKind & kWhole) != 0,
                           (bestKind & kCommon) != 0};
}

// The same walk for a typed text too long for one word of bits.
bool PinyinPattern::matchesLongText(std::string_view titleUtf8) const {
    return pinyinMatchedRun(titleUtf8, typed_).has_value();
}

bool hasLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool matchesPinyin(std::string_view titleUtf8, std::string_view typed) {
    return PinyinPattern(typed).matches(titleUtf8);
}

std::optional<std::pair<std::size_t, std::size_t>> pinyinMatchedRun(std::string_view titleUtf8,
                                                                    std::string_view typed) {
    std::string text;
    std::transform(typed.begin(), typed.end(), std::back_inserter(text), lower);
    const std::size_t n = text.size();
    if (n == 0) {
        return std::nullopt;
    }
    const Syllables& table = syllables();
    // The runs that text[0, k) names up to the character before this one, each as k and the
    // first byte of the latest such run (so the shortest); few at a time.
    struct Reached {
        std::size_t k;
        std::size_t from;
    };
    std::vector<Reached> reached;
    std::vector<Reached> next;
    std::vector<std::size_t> slot(n + 1, 0);  // where k stands in next, plus 1 (0: not there)
    std::optional<std::pair<std::size_t, std::size_t>> run;
    anyCharacterAt(titleUtf8, [&](char32_t c, std::size_t begin, std::size_t end) {
        reached.push_back({0, begin});  // a run may begin at this character
        next.clear();
        const auto reach = [&](std::size_t k, std::size_t from) {
            if (slot[k] == 0) {
                next.push_back({k, from});
                slot[k] = next.size();
            } else if (from > next[slot[k] - 1].from) {
                next[slot[k] - 1].from = from;
            }
        };
        const std::vector<std::uint16_t>& set = table.sets[readingSet(c)];
        for (const Reached& at : reached) {
            if (set.empty()) {
                if (c < 0x80 && lower(static_cast<char>(c)) == text[at.k]) {
                    reach(at.k + 1, at.from);
                }
                continue;
            }
            for (const std::uint16_t syllable : set) {
                const std::string_view reading = table.names[syllable];
                for (std::size_t used = 0;
                     used < reading.size() && at.k + used < n && text[at.k + used] == reading[used];
                     ++used) {
                    reach(at.k + used + 1, at.from);
                }
            }
        }
        reached.clear();
        for (const Reached& at : next) {
            slot[at.k] = 0;
            if (at.k == n) {
                run.emplace(at.from, end);
            } else {
                reached.push_back(at);
            }
        }
        return run.has_value();
    });
    return run;
}

}  // namespace tarvel
