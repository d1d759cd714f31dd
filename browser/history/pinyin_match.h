#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

// Every Mandarin reading of a character of the CJK Unified Ideographs or their extension A,
// toneless, in lower case, ü written v, the most common first («行»: xing, hang, heng); none for
// any other character.
std::vector<std::string_view> pinyinReadings(char32_t character);

// The same readings, each with the dictionaries that list it: m kMandarin, x kXHC1983, t
// kTGHZ2013, h kHanyuPinyin. A reading that only kHanyuPinyin lists (排 read bai) is one no
// one uses any more: still found, but found last.
struct PinyinReading {
    std::string_view syllable;
    std::string_view sources;
    bool common() const { return sources != "h"; }
};
std::vector<PinyinReading> pinyinReadingsWithSources(char32_t character);

// How well a typed text names a run of a title's characters, the best of the runs it names:
// whether the run begins the title or a word of it (after a blank, a mark, or where Latin
// letters and Chinese characters meet), whether each Chinese character was named by a whole
// syllable (the last one may be unfinished: typing goes on) and no letter stood for itself,
// and whether only common readings were used.
struct PinyinMatchKind {
    bool atWordStart = false;
    bool wholeSyllables = false;
    bool commonReadings = false;
};

// What a text naming some run of the title's characters can begin with, in 128 bits: the first
// letter of a character's reading (or the character itself), and the first two letters (of a
// reading, a character's initial and the next one's, two other characters side by side), in
// lower case. A text whose first letter's or first pair's bit is missing names no run of the
// title.
using PinyinSignature = std::array<std::uint64_t, 2>;
PinyinSignature pinyinSignature(std::string_view titleUtf8);

// A typed text, made ready to be matched against many titles the way pinyin input names them:
// each Chinese character by the beginning of one of its readings (its initial, the whole
// syllable, or as much as was typed of it: hg, hanggao, hangg, xwzhongxin), any other character
// by itself (letters in either case). The run of characters may begin at any character of the
// title, and the typed text is used up by it; so a match always starts at a syllable's
// beginning.
class PinyinPattern {
public:
    explicit PinyinPattern(std::string_view typed);
    bool matches(std::string_view titleUtf8) const;
    // The typed text in lower case. What a text names, every text it begins also names.
    const std::string& text() const { return typed_; }
    // False when the signature tells that the title cannot match.
    bool mayMatch(const PinyinSignature& signature) const;
    // How the best run the text names is named; nothing when it names none (as matches()).
    std::optional<PinyinMatchKind> bestMatch(std::string_view titleUtf8) const;
    // Whether any run could be named by whole syllables: the text's letters are a row of
    // syllables, the last one perhaps unfinished.
    bool canBeWholeSyllables() const { return wholeSyllables_; }

private:
    bool matchesLongText(std::string_view titleUtf8) const;

    // How a Chinese character moves a match on: from the positions of mask, by shift letters.
    struct Step {
        std::uint64_t mask;
        std::uint32_t shift;
        bool whole;  // the whole syllable
        bool rare;   // a reading only an old dictionary lists
    };

    std::string typed_;  // in lower case
    bool wholeSyllables_ = false;
    // Up to 63 typed characters, the positions in them as bits: the positions where this ASCII
    // character stands, and for each reading set the steps its readings' beginnings allow
    // (steps_[setSteps_[set], setSteps_[set + 1])); most sets allow none.
    std::array<std::uint64_t, 128> character_{};
    std::vector<std::uint32_t> setSteps_;
    std::vector<Step> steps_;
};

// Whether a text has an ASCII letter: only such a text can name a Chinese character by its
// pinyin (any other text that names a title's characters is part of the title).
bool hasLetter(std::string_view text);

// The same for one title.
bool matchesPinyin(std::string_view titleUtf8, std::string_view typed);

// The characters of the title that the typed text names as PinyinPattern matches them: the
// bytes [first, second) of the first run to end, the shortest one ending there; nothing when
// the text names no run.
std::optional<std::pair<std::size_t, std::size_t>> pinyinMatchedRun(std::string_view titleUtf8,
                                                                    std::string_view typed);

}  // namespace tarvel
