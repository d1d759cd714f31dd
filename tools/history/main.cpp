// The browser's history from the command line, keyed by TARVEL_HISTORY_KEY as the browser is.
//   history add FILE                  records each "address<TAB>title" line of standard input as
//                                     a finished load does
//   history suggest [--all] FILE [TEXT]
//                                     prints what the address box suggests for TEXT, in the
//                                     order the box shows it (five rows, or every match with
//                                     --all), one "address<TAB>title" line each; without TEXT,
//                                     answers each line of standard input, every answer ended
//                                     by an empty line
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "common/db/sqlite_database.h"

namespace {

int usage() {
    std::cerr << "usage: history add FILE\n"
                 "       history suggest [--all] FILE [TEXT]\n";
    return 2;
}

void print(const std::vector<tarvel::HistorySuggestion>& rows) {
    for (const tarvel::HistorySuggestion& row : rows) {
        std::cout << row.url << '\t' << row.title << '\n';
    }
}

// The command on an opened history; the program's exit code.
int run(tarvel::HistoryStore& history, tarvel::SqliteDatabase& database, const std::string& command,
        bool all, const std::vector<std::string>& args) {
    if (!database.isOpen() || !database.tableExists("bglist")) {
        std::cerr << "history: cannot open " << args[0] << " with this key\n";
        return 1;
    }

    if (command == "add") {
        for (std::string line; std::getline(std::cin, line);) {
            const auto tab = line.find('\t');
            tarvel::HistoryEntry entry{
                line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1), {}};
            tarvel::VisitDetails details;
            details.shownTitle = entry.title;                      // as the page wrote it
            entry.initials = tarvel::pinyinInitials(entry.title);  // folds the title as well
            history.recordVisit(entry, details);
        }
        return 0;
    }

    const auto answer = [&](std::string typed) {
        if (typed.empty()) {
            typed = "http";  // as the address box asks for an empty text
        }
        if (all) {
            print(history.rankedMatches(typed));
        } else {
            std::vector<tarvel::HistorySuggestion> rows;
            history.suggest(typed, rows);
            print(rows);
        }
    };
    // Ranked as the address box ranks them, once its index is ready.
    history.waitForSuggestionIndex();
    if (args.size() == 2) {
        answer(args[1]);
        return 0;
    }
    for (std::string typed; std::getline(std::cin, typed);) {
        answer(typed);
        std::cout << '\n' << std::flush;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage();
    }
    const std::string command = args.front();
    args.erase(args.begin());
    bool all = false;
    if (command == "suggest" && !args.empty() && args.front() == "--all") {
        all = true;
        args.erase(args.begin());
    }
    if ((command != "add" && command != "suggest") || args.empty() ||
        args.size() > (command == "add" ? 1u : 2u)) {
        return usage();
    }

    tarvel::SqliteDatabase database;
    int code = 0;
    {
        tarvel::HistoryStore history(database);
        history.openFile(args[0]);
        code = run(history, database, command, all, args);
    }
    database.close();
    return code;
}
