#include "common/db/damaged_file.h"

#include <string>

namespace tarvel {
namespace {

std::filesystem::path withSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

bool taken(const std::filesystem::path& name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

}  // namespace

std::filesystem::path setDamagedFileAside(const std::filesystem::path& file) {
    constexpr const char* kLogs[] = {"-wal", "-shm"};
    std::filesystem::path aside;
    for (int number = 1; number < 1000; ++number) {
        aside = file;
        aside += number == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(number);
        if (!taken(aside) && !taken(withSuffix(aside, kLogs[0])) &&
            !taken(withSuffix(aside, kLogs[1]))) {
            break;
        }
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        return {};
    }
    // The log goes with the file, never deleted: it may hold the last writes. A log that cannot
    // be moved stays where it is; a new file's SQLite would take it up, so the new file is
    // begun only when none is left there.
    for (const char* log : kLogs) {
        const std::filesystem::path part = withSuffix(file, log);
        if (taken(part)) {
            std::filesystem::rename(part, withSuffix(aside, log), ec);
            if (ec) {
                return {};
            }
        }
    }
    return aside;
}

}  // namespace tarvel
