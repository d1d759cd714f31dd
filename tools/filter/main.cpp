// Decides requests as the browser's content filter does.
//
//   filter [--list FILE]... [--hide HOST]
//
// Reads lines "address<TAB>page address<TAB>type" (script, image, stylesheet, xmlhttprequest,
// subdocument, font, media, websocket, ping, other, document, main_frame, sub_frame, popup)
// and prints "block" or "allow" for each, then the rule that decided when one did. Without
// --list it reads the browser's default lists. --hide prints the selectors hidden on HOST.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "browser/filtering/default_lists.h"
#include "browser/filtering/filter_set.h"

namespace {

int usage() {
    std::cerr << "usage: filter [--list FILE]... [--hide HOST] < requests\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> lists;
    std::string hideHost;
    bool hide = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list" && i + 1 < argc) {
            lists.emplace_back(argv[++i]);
        } else if (arg == "--hide" && i + 1 < argc) {
            hide = true;
            hideHost = argv[++i];
        } else {
            return usage();
        }
    }
    if (lists.empty()) {
        lists = tarvel::defaultListFiles();
    }
    tarvel::FilterSet filters;
    for (const auto& path : lists) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cerr << "filter: cannot read " << path.string() << "\n";
            return 1;
        }
        std::ostringstream text;
        text << file.rdbuf();
        filters.addList(text.str());
    }
    filters.build();
    if (hide) {
        for (const std::string& selector : filters.hiding().selectorsFor(hideHost)) {
            std::cout << selector << "\n";
        }
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        tarvel::RequestType type{};
        if (tab2 == std::string::npos || !tarvel::requestTypeByName(line.substr(tab2 + 1), type)) {
            std::cerr << "filter: not \"address<TAB>page<TAB>type\": " << line << "\n";
            std::cout << "allow\n";
            continue;
        }
        const std::string address = line.substr(0, tab1);
        const std::string page = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const tarvel::FilterDecision decision =
            type == tarvel::RequestType::Popup
                ? filters.network().decidePopup(address, page)
                : filters.network().decide(tarvel::FilterRequest(
                      address, type == tarvel::RequestType::Document ? address : page, type));
        std::cout << (decision.blocked ? "block" : "allow");
        if (!decision.rule.empty()) {
            std::cout << "\t" << decision.rule;
        }
        std::cout << "\n";
    }
    return 0;
}
