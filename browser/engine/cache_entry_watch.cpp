#include "browser/engine/cache_entry_watch.h"

#include <sys/stat.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <set>

namespace tarvel {
namespace {

// Which file a path names now: its inode and the time it last changed (a file made again in
// its place may take the same inode); empty when there is none.
CacheEntryWatch::FileId idOf(const QString& path) {
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec};
}

}  // namespace

bool CacheEntryWatch::isEntryFile(const QString& name) {
    static const QRegularExpression entry(QStringLiteral("^[0-9a-f]{16}_([0-9]+|s)$"));
    return entry.match(name).hasMatch();
}

void CacheEntryWatch::whenEmptied(const QString& folder, QObject* parent,
                                  std::function<void()> done) {
    new CacheEntryWatch(folder, parent, std::move(done));
}

CacheEntryWatch::CacheEntryWatch(const QString& folder, QObject* parent, std::function<void()> done)
    : QObject(parent), done_(std::move(done)) {
    std::set<QString> folders;
    if (!folder.isEmpty()) {  // (an empty path would name the current folder)
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const FileId id = isEntryFile(it.fileName()) ? idOf(path) : FileId{};
            if (id != FileId{}) {
                files_[path] = id;
                folders.insert(QFileInfo(path).absolutePath());
            }
        }
    }
    for (const QString& watched : folders) {
        watcher_.addPath(watched);
    }
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &CacheEntryWatch::check);
    // What went before the watch began counts too; none at all ends it at once.
    QTimer::singleShot(0, this, &CacheEntryWatch::check);
}

void CacheEntryWatch::check() {
    for (auto it = files_.begin(); it != files_.end();) {
        it = idOf(it->first) != it->second ? files_.erase(it) : std::next(it);
    }
    if (!files_.empty() || !done_) {
        return;
    }
    const std::function<void()> done = std::move(done_);
    done_ = nullptr;
    deleteLater();
    done();
}

}  // namespace tarvel
