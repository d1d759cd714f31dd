#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// GBK (code page 936) is the text form at the edges: library exports, INI files and
// the publisher's text files. Inside, text is UTF-8.
//
// A character that the target cannot hold, or a malformed input sequence, becomes one "?"
// and the rest of the text is kept.
std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);
// GB18030 holds every character and is GBK wherever GBK holds one: text crosses an edge that
// speaks GBK without loss. Malformed input still becomes "?".
std::string utf8ToGb18030(std::string_view utf8);
std::string gb18030ToUtf8(std::string_view gb18030);
// The GBK bytes of a text that GBK holds whole and gives back unchanged; none otherwise.
std::optional<std::string> exactGbk(std::string_view utf8);

// Each character of a UTF-8 text with its GBK bytes, which are empty for a character that
// GBK cannot hold (a malformed byte counts as such a character of its own).
struct GbkCharacter {
    std::string utf8;
    std::string gbk;
};
std::vector<GbkCharacter> gbkCharacters(std::string_view utf8);

}  // namespace tarvel
