#pragma once

#include <string>

namespace tarvel {

// Folds the full-width characters of a title to half-width (in place) and gives the title's
// initials: ASCII characters as they are, the first letter of the first pinyin reading of each
// GB2312 Chinese character, nothing for any other character. «新闻中心 ABC» gives «xwzx ABC»;
// «ＡＢＣ新闻» becomes «ABC新闻» with «ABCxw».
std::string pinyinInitials(std::string& title);

}  // namespace tarvel
