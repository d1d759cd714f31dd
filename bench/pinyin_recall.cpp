// How often a title is found by what a user types for it: for every title of a corpus of real
// Chinese page titles (LibreOffice's Simplified Chinese help), the first run of its Chinese
// characters typed four ways from word-level readings of an independent source (pinyin-pro):
// initials, full pinyin, the first syllable whole and the rest initials, and the full pinyin
// without its last letter. Recall is the share of titles among the matches of their text.
// Usage: bench_pinyin_recall [CORPUS]   (bench/data/pinyin_titles.tsv by default)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/history/pinyin.h"
#include "browser/history/pinyin_match.h"

int main(int argc, char** argv) {
    const std::string corpus = argc > 1 ? argv[1] : PINYIN_CORPUS;
    std::ifstream in(corpus);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    const char* const kinds[] = {"initials", "full pinyin", "first whole, rest initials",
                                 "full without its last letter"};
    int titles = 0;
    int found[4] = {};
    int firstReading = 0;  // initials found by the address box's own condition alone
    std::vector<std::string> misses;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string title;
        std::getline(fields, title, '\t');
        ++titles;
        for (int kind = 0; kind < 4; ++kind) {
            std::string typed;
            std::getline(fields, typed, '\t');
            // As the suggestion index tests a title: its signature first, then the pattern.
            const tarvel::PinyinPattern pattern(typed);
            if (pattern.mayMatch(tarvel::pinyinSignature(title)) && pattern.matches(title)) {
                ++found[kind];
            } else if (misses.size() < 20) {
                misses.push_back(std::string(kinds[kind]) + ": " + title + " / " + typed);
            }
            if (kind == 0) {
                std::string folded = title;
                std::string initials = tarvel::pinyinInitials(folded);
                for (char& c : initials) {
                    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                }
                firstReading += initials.find(typed) != std::string::npos;
            }
        }
    }
    std::printf("%-32s %7s %7s %8s\n", "typed as", "titles", "found", "recall");
    for (int kind = 0; kind < 4; ++kind) {
        std::printf("%-32s %7d %7d %7.2f%%\n", kinds[kind], titles, found[kind],
                    100.0 * found[kind] / titles);
    }
    std::printf("%-32s %7d %7d %7.2f%%\n", "initials, first readings only", titles, firstReading,
                100.0 * firstReading / titles);
    for (const std::string& miss : misses) {
        std::printf("  missed %s\n", miss.c_str());
    }
    return 0;
}
