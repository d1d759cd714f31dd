// The stores' samples (store_samples.h) from the command line, to carry them from one build to
// another:
//   store_samples write DIR   writes them into the run directory DIR (DIR/cnn/…)
//   store_samples check DIR   reads them there as the program would; exit code 1, and what did
//                             not read, when any of them does not
// Both use the program's built-in keys, whatever the environment says.
#include <cstdlib>
#include <iostream>
#include <string>

#include "common/db/sqlite_database.h"
#include "tests/support/store_samples.h"

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "write" && command != "check") {
        std::cerr << "usage: store_samples write|check DIR\n";
        return 2;
    }
    unsetenv("TARVEL_HISTORY_KEY");
    unsetenv("VUZAZIZ_KEY");
    const std::vector<std::string> faults = command == "write"
                                                ? tarvel::test::writeStoreSamples(argv[2])
                                                : tarvel::test::storeSampleFaults(argv[2]);
    for (const std::string& fault : faults) {
        std::cerr << "store_samples: " << fault << '\n';
    }
    std::cout << "SQLite " << tarvel::SqliteDatabase::libraryVersion() << ": " << command
              << (faults.empty() ? " done" : " failed") << '\n';
    return faults.empty() ? 0 : 1;
}
