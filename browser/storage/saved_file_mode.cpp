#include "browser/storage/saved_file_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace tarvel {
namespace {

// The umask the program was started with; 022 until makeNewFilesPrivate has run.
std::atomic<mode_t> startedWith{022};

}  // namespace

void makeNewFilesPrivate() {
    startedWith = ::umask(077);
}

void giveUsersMode(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    struct stat info{};
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return;
    }
    const mode_t wanted = (0666 | (info.st_mode & 0111)) & ~startedWith.load();
    if ((info.st_mode & 07777) != wanted) {
        ::chmod(name.constData(), wanted);
    }
}

}  // namespace tarvel
