#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <vector>

#include "browser/downloads/downloads_store.h"

namespace tarvel {

class Engine;
class PageEvents;

// Every download, kept across runs: what the engine reports goes into the store, and the
// commands of the 下载 window go to the engine. A download that was running when the last run
// ended is shown as interrupted, and can be retried. A partial file belongs to its entry: it
// goes when the download is done or cancelled, or its entry is removed (a retry removes it).
class DownloadsList : public QObject {
    Q_OBJECT
public:
    DownloadsList(Engine& engine, SqliteDatabase* database, QObject* parent = nullptr);

    // Follows the downloads the window's pages start.
    void listenTo(PageEvents& events);

    const std::vector<DownloadEntry>& entries() const { return entries_; }
    // Bytes a second and seconds left for a running entry (0 and -1 when not known).
    double speed(std::int64_t row) const;
    qint64 secondsLeft(std::int64_t row) const;
    int running() const;

    void onStarted(quint32 id, const QString& address, const QString& path);
    void onChanged(quint32 id, qint64 received, qint64 total, DownloadState state,
                   const QString& reason);

    void pause(std::int64_t row);
    void resume(std::int64_t row);
    void cancel(std::int64_t row);
    void retry(std::int64_t row);
    void remove(std::int64_t row);
    void clear();

signals:
    void changed();

private:
    DownloadEntry* find(std::int64_t row);
    quint32 engineId(std::int64_t row) const;
    // Removes the engine's partial file of a download into path ("<path>.download").
    void dropPartialFile(const QString& path);

    Engine& engine_;
    DownloadsStore store_;
    std::vector<DownloadEntry> entries_;    // the newest first
    std::map<quint32, std::int64_t> rows_;  // the engine's ids of this run
    struct Rate {
        QElapsedTimer since;
        qint64 received = 0;
        double speed = 0;
    };
    std::map<std::int64_t, Rate> rates_;
};

}  // namespace tarvel
