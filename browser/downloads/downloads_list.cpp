/*
 * Keeps the downloads in memory and in the store, and carries commands on them to the engine. A
 * row names an entry across runs, an engine id names a download of this run only, and rows_ leads
 * from the id to the row. onStarted has to record an id before onChanged heeds reports on it.
 * Pause, resume and cancel only ask the engine: the entry itself changes when the engine's report
 * comes back through onChanged.
 */
#include "browser/downloads/downloads_list.h"

#include "browser/engine/page_events.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>

#include "browser/engine/engine.h"
#include "browser/storage/saved_file_mode.h"

namespace tarvel {

void DownloadsList::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::downloadStarted, this, &DownloadsList::onStarted);
    connect(&events, &PageEvents::downloadChanged, this, &DownloadsList::onChanged);
}

DownloadsList::DownloadsList(Engine& engine, SqliteDatabase* database, QObject* parent)
    : QObject(parent), engine_(engine), store_(database) {
    entries_ = store_.all();
    for (DownloadEntry& entry : entries_) {
        // Such an entry has no engine id in this run, so it could be neither resumed nor
        // cancelled; as Interrupted it is one that retry() and remove() accept.
        if (entry.state == DownloadState::Running || entry.state == DownloadState::Paused) {
            entry.state = DownloadState::Interrupted;
            entry.reason = QStringLiteral("浏览器关闭时中断");
            store_.update(entry);
        }
    }
}

DownloadEntry* DownloadsList::find(std::int64_t row) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [row](const DownloadEntry& e) { return e.row == row; });
    // The pointer leads into entries_, so an insert or erase there makes it invalid.
    return it != entries_.end() ? &*it : nullptr;
}

quint32 DownloadsList::engineId(std::int64_t row) const {
    for (const auto& [id, r] : rows_) {
        if (r == row) {
            return id;
        }
    }
    // 0 stands for no id: pause, resume and cancel then do nothing, as for an entry from an
    // earlier run.
    return 0;
}

void DownloadsList::onStarted(quint32 id, const QString& address, const QString& path) {
    DownloadEntry entry{
        0, address, path, 0, -1, DownloadState::Running, {}, QDateTime::currentSecsSinceEpoch()};
    entry.row = store_.add(entry);
    if (entry.row == 0) {
        // Without a store the list still lasts for the run.
        entry.row = entries_.empty() ? 1
                                     : std::max_element(
                                           entries_.begin(), entries_.end(),
                                           [](const auto& a, const auto& b) {
                                               return a.row < b.row;
                                           })->row +
                                           1;
    }
    rows_[id] = entry.row;
    rates_[entry.row].since.start();
    entries_.insert(entries_.begin(), entry);
    emit changed();
}

void DownloadsList::onChanged(quint32 id, qint64 received, qint64 total, DownloadState state,
                              const QString& reason) {
    const auto it = rows_.find(id);
    DownloadEntry* entry = it != rows_.end() ? find(it->second) : nullptr;
    // Reports can still come for an entry already removed from the list; they are dropped.
    if (entry == nullptr) {
        return;
    }
    const bool stateChanged = entry->state != state;
    entry->received = received;
    entry->total = total;
    entry->state = state;
    entry->reason = reason;
    Rate& rate = rates_[entry->row];
    const qint64 ms = rate.since.isValid() ? rate.since.elapsed() : 0;
    // Speed is measured over at least half a second, since shorter spans would make it jump. The
    // first sample counts whole, later ones at 30 percent: 1,000,000 bytes in 500 ms give
    // 2,000,000 a second, and a next sample of 1,000,000 brings that to 1,700,000.
    if (ms >= 500) {
        const double now = static_cast<double>(received - rate.received) * 1000.0 / ms;
        rate.speed = rate.speed == 0 ? now : 0.7 * rate.speed + 0.3 * now;
        rate.received = received;
        rate.since.restart();
    }
    // Progress is written now and then, a new state at once.
    if (stateChanged || ms >= 500) {
        store_.update(*entry);
    }
    // A partial file left by an earlier attempt goes once the download is done or given up.
    if (stateChanged && (state == DownloadState::Done || state == DownloadState::Cancelled)) {
        // The entry has its new state by now; were it still Running, dropPartialFile() would take
        // the file to be in use and keep it.
        dropPartialFile(entry->path);
    }
    if (stateChanged && state == DownloadState::Done) {
        giveUsersMode(entry->path);
    }
    emit changed();
}

void DownloadsList::dropPartialFile(const QString& path) {
    // Another download still writing into the same file keeps it.
    const bool inUse = std::any_of(entries_.begin(), entries_.end(), [&path](const auto& e) {
        return e.path == path &&
               (e.state == DownloadState::Running || e.state == DownloadState::Paused);
    });
    if (!path.isEmpty() && !inUse) {
        QFile::remove(path + QStringLiteral(".download"));
    }
}

double DownloadsList::speed(std::int64_t row) const {
    const auto it = rates_.find(row);
    return it != rates_.end() ? it->second.speed : 0;
}

qint64 DownloadsList::secondsLeft(std::int64_t row) const {
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [row](const DownloadEntry& e) { return e.row == row; });
    const double bytesPerSecond = speed(row);
    // A total of 0 or less is an unknown size, and no speed is known before the first sample.
    if (entry == entries_.end() || entry->total <= 0 || bytesPerSecond <= 0) {
        return -1;
    }
    return static_cast<qint64>(static_cast<double>(entry->total - entry->received) /
                               bytesPerSecond);
}

int DownloadsList::running() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        // Paused downloads count too, as they are not finished.
        return e.state == DownloadState::Running || e.state == DownloadState::Paused;
    }));
}

void DownloadsList::pause(std::int64_t row) {
    if (const quint32 id = engineId(row)) {
        engine_.pauseDownload(id);
    }
}

void DownloadsList::resume(std::int64_t row) {
    if (const quint32 id = engineId(row)) {
        engine_.resumeDownload(id);
    }
}

void DownloadsList::cancel(std::int64_t row) {
    if (const quint32 id = engineId(row)) {
        engine_.cancelDownload(id);
    }
}

void DownloadsList::retry(std::int64_t row) {
    if (const DownloadEntry* entry = find(row);
        entry != nullptr &&
        (entry->state == DownloadState::Interrupted || entry->state == DownloadState::Cancelled)) {
        // The retry comes back as a new download into the same file; this entry goes.
        const QString address = entry->address;
        // Copied because remove() erases the entry. It also comes first so that the old partial
        // file is gone before the new download begins.
        const QString path = entry->path;
        remove(row);
        engine_.downloadAgain(address, path);
    }
}

void DownloadsList::remove(std::int64_t row) {
    if (const DownloadEntry* entry = find(row); entry != nullptr &&
                                                entry->state != DownloadState::Running &&
                                                entry->state != DownloadState::Paused) {
        const QString path = entry->path;
        store_.remove(row);
        // The pointer's distance from the start of the vector is the entry's index; past this line
        // entry must not be used, hence the copy of path.
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        dropPartialFile(path);  // the entry's partial file goes with it
        emit changed();
    }
}

void DownloadsList::clear() {
    // The rows are gathered first because remove() erases from entries_, which must not happen
    // while looping over it.
    std::vector<std::int64_t> finished;
    for (const DownloadEntry& entry : entries_) {
        finished.push_back(entry.row);
    }
    for (const std::int64_t row : finished) {
        remove(row);  // running ones stay
    }
}

}  // namespace tarvel
