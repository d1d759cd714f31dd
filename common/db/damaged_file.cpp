/*
 * Renames a database file to a numbered name beside it and then clears the companion files left
 * under the old name.
 */
#include "common/db/damaged_file.h"

#include <string>

namespace tarvel {

std::filesystem::path setDamagedFileAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside;
    for (int number = 1; number < 1000; ++number) {
        aside = file;
        aside += number == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(number);
        // symlink_status() does not follow links, so a dangling link counts as a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            break;
        }
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        return {};
    }
    // Only after the move has succeeded: left in place, these would be picked up by a new database
    // of the same name.
    for (const char* log : {"-wal", "-shm"}) {
        std::filesystem::path part = file;
        part += log;
        std::filesystem::remove(part, ec);
    }
    return aside;
}

}  // namespace tarvel
