/*
 * Adds up the memory of a process and its descendants from the text files under /proc. The parent
 * links are read once from every numeric directory's stat and walked breadth first from the root;
 * both sums take a new walk of their own and add one field for each pid. A process that ends
 * between the walk and the reading counts as 0, because its file no longer opens. Sizes stay whole
 * kibibytes until a single division by 1024 at the end.
 */
#include "bench/process_tree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tarvel::bench {

namespace fs = std::filesystem;

namespace {

// The value of a "Name:  123 kB" line of a file of /proc/PID, 0 when there is none.
long fieldKiB(int pid, const char* file, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string key;
    while (in >> key) {
        if (key == name) {
            long value = 0;
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace

std::vector<int> processTree(int root) {
    std::map<int, std::vector<int>> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are taken from the last one: in "42 (a) b) S 7" close + 2 lands on S, and the
        // parent read is 7.
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        children[parent].push_back(std::stoi(name));
    }
    std::vector<int> tree{root};
    // Goes by index because push_back may move the vector; children appended here are visited in
    // their turn, which brings in grandchildren.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (int child : children[tree[i]]) {
            tree.push_back(child);
        }
    }
    return tree;
}

double residentMiB(int root) {
    long kib = 0;
    const bool breakdown = std::getenv("BENCH_BREAKDOWN") != nullptr;
    for (int pid : processTree(root)) {
        if (breakdown) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            std::string command, line;
            std::getline(cmdline, command, '\0');
            std::string type;
            // Arguments in cmdline end in NUL, not a space; the first --type= names the kind of
            // helper.
            for (std::string argument; std::getline(cmdline, argument, '\0');) {
                if (argument.rfind("--type=", 0) == 0 && type.empty()) {
                    type = argument;
                }
            }
            while (std::getline(status, line)) {
                if (line.rfind("VmRSS:", 0) == 0) {
                    std::fprintf(stderr, "  %-60s %s %s\n", command.c_str(), type.c_str(),
                                 line.c_str() + 6);
                }
            }
        }
        kib += fieldKiB(pid, "status", "VmRSS:");
    }
    return static_cast<double>(kib) / 1024.0;
}

double proportionalMiB(int root) {
    long kib = 0;
    for (int pid : processTree(root)) {
        kib += fieldKiB(pid, "smaps_rollup", "Pss:");
    }
    return static_cast<double>(kib) / 1024.0;
}

}  // namespace tarvel::bench
