#include "browser/storage/browser_database.h"

#include "common/db/damaged_file.h"

namespace tarvel {

bool BrowserDatabase::openFile(const std::filesystem::path& file, const std::string& password) {
    if (!database_.open(file.string(), true, password, 1)) {
        failure_ = OpenFailure::of(database_);
        database_.close();
        return false;
    }
    // The log is checkpointed as it grows and cut back to 4 MiB after: a burst of large saves
    // does not leave a log of that size behind.
    if (!database_.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                           "PRAGMA journal_size_limit=4194304")) {
        failure_ = OpenFailure::of(database_);
        database_.close();
        return false;
    }
    if (database_.isReadOnly()) {
        failure_ = OpenFailure::readOnlyAt(file.string());  // read, but changes are not kept
    }
    return true;
}

BrowserDatabase::Opened BrowserDatabase::open(const std::filesystem::path& runDirectory,
                                              const std::string& password) {
    opened_ = openAt(runDirectory / "cnn" / "browser.db", password);
    return opened_;
}

BrowserDatabase::Opened BrowserDatabase::openAt(const std::filesystem::path& file,
                                                const std::string& password) {
    database_.close();
    failure_ = {};
    setAside_.clear();
    if (openFile(file, password)) {
        return Opened::Ready;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || !failure_.isDamage()) {
        return Opened::Unavailable;  // kept as it is, for a later start
    }
    setAside_ = setDamagedFileAside(file);
    if (setAside_.empty()) {
        return Opened::Unavailable;
    }
    return openFile(file, password) ? Opened::SetAside : Opened::Unavailable;
}

}  // namespace tarvel
