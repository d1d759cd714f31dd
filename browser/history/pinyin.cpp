/*
 * Turns a title into its pinyin initials while folding its full-width characters. The title is
 * walked character by character in GBK form: halfWidth() first replaces what has an ASCII form,
 * and initialOf() then looks up what is still two bytes long. Both answer 0 for no result.
 */
#include "browser/history/pinyin.h"

#include <string_view>

#include "common/text/gbk.h"

namespace tarvel {
namespace {

// The first letter of the first reading of each GB2312 Chinese character ('-' for none).
constexpr std::string_view kInitials[] = {
#include "browser/history/pinyin_table.inc"
};

// The half-width form of a GBK character, or 0 when it has none.
char halfWidth(const std::string& gbk) {
    if (gbk.size() != 2) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(gbk[0]);
    const auto second = static_cast<unsigned char>(gbk[1]);
    // A3 C1, the full-width A, gives C1 - 80 = 41, the ASCII A.
    if (first == 0xA3 && second >= 0xA1 && second <= 0xFE) {
        return static_cast<char>(second - 0x80);
    }
    if (first == 0xA1) {
        switch (second) {
            case 0xA1:
                return ' ';
            case 0xAB:
                return '~';
            case 0xEE:
            case 0xEF:
                return '*';
            default:
                break;
        }
    }
    return 0;
}

char initialOf(const std::string& gbk) {
    const auto first = static_cast<unsigned char>(gbk[0]);
    const auto second = static_cast<unsigned char>(gbk[1]);
    // Only lead bytes B0 to F7 with second bytes A1 to FE index the table; the caller has checked
    // that there are two bytes.
    if (first < 0xB0 || first > 0xF7 || second < 0xA1 || second > 0xFE) {
        return 0;
    }
    const char letter = kInitials[first - 0xB0][second - 0xA1];
    return letter == '-' ? 0 : letter;
}

}  // namespace

std::string pinyinInitials(std::string& title) {
    std::string folded;
    std::string initials;
    for (GbkCharacter& character : gbkCharacters(title)) {
        if (const char ascii = halfWidth(character.gbk)) {
            character.utf8 = std::string(1, ascii);
            // The GBK form changes too, so that the test below takes the character as ASCII.
            character.gbk = character.utf8;
        }
        folded += character.utf8;
        if (character.gbk.size() == 1 && static_cast<unsigned char>(character.gbk[0]) < 0x80) {
            initials += character.gbk;
        } else if (character.gbk.size() == 2) {
            if (const char letter = initialOf(character.gbk)) {
                initials += letter;
            }
        }
    }
    title = folded;
    return initials;
}

}  // namespace tarvel
