// Any typed text against any title: the matcher, the run it shows in bold and the signature
// that skips titles agree: a title matched has a run, lies within the title at character
// boundaries, and is never skipped by its signature. The ranking's view of the match agrees
// too: whole syllables only where the text can be read as such (the suggestion index skips
// rows by that).
#include <cstdint>
#include <string>

#include "browser/history/pinyin_match.h"
#include "browser/history/suggestion_match.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

bool startsCharacter(std::string_view text, std::size_t at) {
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    const std::string_view typed = input.piece();
    const std::string_view title = input.rest();
    const tarvel::PinyinPattern pattern(typed);
    const bool matches = pattern.matches(title);
    const auto run = tarvel::pinyinMatchedRun(title, typed);
    check(run.has_value() == matches);
    if (matches) {
        check(pattern.mayMatch(tarvel::pinyinSignature(title)));
        check(run->first < run->second && run->second <= title.size());
        if (tarvel::fuzz::isUtf8(title)) {
            check(startsCharacter(title, run->first) && startsCharacter(title, run->second));
            // The run alone is matched too.
            check(pattern.matches(title.substr(run->first, run->second - run->first)));
        }
    }
    const auto kind = pattern.bestMatch(title);
    check(kind.has_value() == matches);
    if (kind && kind->wholeSyllables && typed.size() <= 63) {
        check(pattern.canBeWholeSyllables());
    }
    const tarvel::SuggestionMatch bold = tarvel::suggestionMatch(title, title, typed);
    for (const auto* ranges : {&bold.url, &bold.title}) {
        std::size_t last = 0;
        for (const auto& [first, end] : *ranges) {
            check(first >= last && first < end && end <= title.size());
            last = end;
        }
    }
    return 0;
}
