#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

class SqliteDatabase;

// One download as the list keeps it.
struct DownloadEntry {
    std::int64_t row = 0;
    QString address;
    QString path;
    qint64 received = 0;
    qint64 total = -1;
    DownloadState state = DownloadState::Running;
    QString reason;
    qint64 started = 0;  // seconds since 1970
};

// The downloads list, table "downloads" of cnn/browser.db: it outlives the run. Without a
// database nothing is kept.
class DownloadsStore {
public:
    explicit DownloadsStore(SqliteDatabase* database);

    // Adds an entry and gives its row.
    std::int64_t add(const DownloadEntry& entry);
    void update(const DownloadEntry& entry);
    void remove(std::int64_t row);
    void clear();
    // Every entry, the newest first.
    std::vector<DownloadEntry> all() const;

private:
    SqliteDatabase* database_;
};

}  // namespace tarvel
