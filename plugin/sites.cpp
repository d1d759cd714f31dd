#include "plugin/sites.h"

#include <algorithm>

namespace zelq {

bool containsIgnoringAsciiCase(std::string_view text, std::string_view fragment) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace zelq
