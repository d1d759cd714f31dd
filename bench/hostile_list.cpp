/*
 * Makes the costly filter rules and the long addresses for the filter's speed test, the same at
 * each run, by repeating short pieces of text.
 */
#include "bench/hostile_list.h"

#include <string_view>

namespace tarvel::bench {

namespace {

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

}  // namespace

std::string hostileList() {
    std::string list;
    // Even lines all differ; odd ones repeat five texts, as i % 10 is then 1, 3, 5, 7 or 9.
    for (int i = 0; i < 200'000; ++i) {
        list += i % 2 == 0 ? "/^https?:\\/\\/[a-z.]+\\/track" + std::to_string(i) + "\\/[0-9]+/\n"
                           : "/[a-z]\\/.{2,}[0-9]" + std::to_string(i % 10) + "$/\n";
    }
    for (int i = 0; i < 1'000; ++i) {
        list += repeated("^", 200) + "x" + std::to_string(i) + "|\n";
        list += "||" + repeated("a.", 100) + "b" + std::to_string(i) + "^\n";
        list += repeated("*a^", 50) + "*q" + std::to_string(i) + "|\n";
    }
    for (int i = 0; i < 100'000; ++i) {
        list += "/images/*^^^^^^^^^^z\n";
    }
    return list;
}

std::string longAddress(std::size_t n) {
    // For n = 7 that is 8 + 400 + 10 + 60,000 + 1 + 4 = 60,423 characters.
    return "https://" + repeated("a.", 200) + "cn/images/" + repeated("a/", 30'000) +
           std::to_string(n) + ".png";
}

}  // namespace tarvel::bench
