#pragma once

#include <array>
#include <string_view>

namespace zelq {

// The supported video sites, in the order they are tested. Each fragment is looked for
// anywhere in a page address (ASCII letters in any case) and is the site's key in section
// "zelq" of plugin/zelqcon.ini.
inline constexpr std::array<std::string_view, 5> kSiteFragments = {
    "iqiyi.com",  // iQIYI
    "le.com",     // Le
    "sohu.com",   // Sohu Video
    "v.qq",       // Tencent Video
    "youku.com",  // Youku
};

bool containsIgnoringAsciiCase(std::string_view text, std::string_view fragment);

}  // namespace zelq
