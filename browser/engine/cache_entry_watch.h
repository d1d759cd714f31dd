#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <utility>

namespace tarvel {

// The entries of the engine's disk cache found in a folder now, and a call once every one of
// them has gone from there. The engine's cache keeps each entry in files of its own, named for
// the entry's hash ("0123456789abcdef_0", "…_1", "…_s"), and deletes them as it empties the
// cache, before it reports the end: where it reports the end in no other way, their going is
// its word that the cache is empty.
class CacheEntryWatch : public QObject {
    Q_OBJECT
public:
    // Calls done once, from the event loop, when no entry file found under folder now is there
    // any more (one made again in its place is another file): at once when there is none.
    // Nothing is called when parent goes first.
    static void whenEmptied(const QString& folder, QObject* parent, std::function<void()> done);

    // Whether a file's name is one of a cache entry's.
    static bool isEntryFile(const QString& name);

    using FileId = std::pair<unsigned long long, long long>;  // inode, time of change

private:
    CacheEntryWatch(const QString& folder, QObject* parent, std::function<void()> done);
    void check();

    std::map<QString, FileId> files_;  // each entry file found, and which file it was
    QFileSystemWatcher watcher_;
    std::function<void()> done_;
};

}  // namespace tarvel
