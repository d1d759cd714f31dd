#pragma once

#include <string_view>
#include <vector>

namespace tarvel {

// Every Mandarin reading of a character of the CJK Unified Ideographs or their extension A,
// toneless, in lower case, ü written v, the most common first («行»: xing, hang, heng); none for
// any other character.
std::vector<std::string_view> pinyinReadings(char32_t character);

// True when typed names a run of the title's characters the way pinyin input does: each
// Chinese character by the beginning of one of its readings (its initial, the whole syllable,
// or as much as was typed of it: hg, hanggao, hangg, xwzhongxin), any other character by
// itself (letters in either case). The run may begin at any character of the title, and
// typed is used up by it; so a match always starts at a syllable's beginning.
bool matchesPinyin(std::string_view titleUtf8, std::string_view typed);

}  // namespace tarvel
