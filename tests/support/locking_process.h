#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/db/sqlite_database.h"

namespace tarvel::test {

// Another program holding a database file: a process of its own that opens the file with key
// and holds an exclusive lock on it until this object goes. taken() tells whether it holds it.
class LockingProcess {
public:
    LockingProcess(const std::filesystem::path& file, const std::string& key) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            return;
        }
        holder_ = ::fork();
        if (holder_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            SqliteDatabase db;
            const bool held = db.open(file.string(), true, key) &&
                              db.execute(
                                  "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "SELECT count(*) FROM sqlite_master");
            (void)!::write(ready[1], held ? "y" : "n", 1);
            char byte = 0;
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 0;
        taken_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~LockingProcess() { end(); }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    bool taken() const { return taken_; }
    // Lets the file go and waits for the process to end.
    void end() {
        if (holder_ > 0) {
            // A byte, not the pipe's end: a process forked meanwhile holds a copy of the end.
            (void)!::write(release_, "x", 1);
            ::close(release_);
            ::waitpid(holder_, nullptr, 0);
            holder_ = -1;
        }
    }

private:
    pid_t holder_ = -1;
    int release_ = -1;
    bool taken_ = false;
};

}  // namespace tarvel::test
