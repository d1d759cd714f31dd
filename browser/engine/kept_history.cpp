/*
 * Parses the engine's serialized back/forward list, changes its entries and writes them back in
 * the form they came in. The two keeping functions share one path and differ in what they return
 * for bytes that cannot be parsed: nothing, or the same bytes. The page state emptied there is
 * what later tells restorableHistory that an entry is only an address, to be loaded or left out
 * instead of restored.
 */
#include "browser/engine/kept_history.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace tarvel {
namespace {

// The forms of the list the engine writes: 3, and 4 with each entry's icon address.
constexpr qint32 kOldestForm = 3;
constexpr qint32 kNewestForm = 4;

// The fields stand in stream order. The stream carries no names, so readEntry and writeList must
// keep the same order and types.
struct Entry {
    QUrl address;
    QString title;
    QByteArray pageState;
    qint32 transition = 0;
    bool hasPostData = false;
    QUrl referrer;
    qint32 referrerPolicy = 0;
    QUrl originalAddress;
    bool overridesUserAgent = false;
    qint64 timestamp = 0;
    qint32 httpStatus = 0;
    QUrl icon;

    // What a form sent lies in the page state; an entry without one is only its address.
    bool isOnlyAnAddress() const { return hasPostData || pageState.isEmpty(); }
};

struct List {
    qint32 form = 0;
    qint32 current = -1;
    std::vector<Entry> entries;
};

bool readEntry(QDataStream& in, qint32 form, Entry& entry) {
    in >> entry.address >> entry.title >> entry.pageState >> entry.transition >>
        entry.hasPostData >> entry.referrer >> entry.referrerPolicy >> entry.originalAddress >>
        entry.overridesUserAgent >> entry.timestamp >> entry.httpStatus;
    // A form 3 list has no icon; reading one would eat into the next entry.
    if (form >= 4) {
        in >> entry.icon;
    }
    return in.status() == QDataStream::Ok;
}

std::optional<List> readList(const QByteArray& state) {
    if (state.isEmpty()) {
        return std::nullopt;
    }
    QDataStream in(state);
    List list;
    qint32 count = 0;
    in >> list.form >> count >> list.current;
    // The form is checked before an entry is read, since it decides the entry's layout. A list of
    // no entries is refused here too.
    if (in.status() != QDataStream::Ok || list.form < kOldestForm || list.form > kNewestForm ||
        count <= 0 || list.current < 0 || list.current >= count) {
        return std::nullopt;
    }
    // The engine leaves out an entry without a valid address but counts it: the list is taken
    // as the entries it holds.
    for (qint32 i = 0; i < count && !in.atEnd(); ++i) {
        Entry entry;
        if (!readEntry(in, list.form, entry)) {
            return std::nullopt;
        }
        list.entries.push_back(std::move(entry));
    }
    // Bytes left over after the counted entries mean the layout was misread, so the whole list is
    // refused, not just its end.
    if (!in.atEnd() || list.entries.empty()) {
        return std::nullopt;
    }
    // Left-out entries can put current past the end: with a count of 5, current 4 and 3 entries
    // read, it becomes 2.
    list.current = std::min(list.current, static_cast<qint32>(list.entries.size()) - 1);
    return list;
}

QByteArray writeList(const List& list) {
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    // Writes the number of entries held, which may be lower than the count that was read.
    out << list.form << static_cast<qint32>(list.entries.size()) << list.current;
    for (const Entry& entry : list.entries) {
        out << entry.address << entry.title << entry.pageState << entry.transition
            << entry.hasPostData << entry.referrer << entry.referrerPolicy << entry.originalAddress
            << entry.overridesUserAgent << entry.timestamp << entry.httpStatus;
        if (list.form >= 4) {
            out << entry.icon;
        }
    }
    return state;
}

}  // namespace

namespace {

QByteArray withoutPostData(List list) {
    for (Entry& entry : list.entries) {
        if (entry.hasPostData) {
            entry.pageState = QByteArray();
            // The entry no longer claims a post it has lost; its empty state still marks it as
            // only an address.
            entry.hasPostData = false;
        }
    }
    return writeList(list);
}

}  // namespace

QByteArray historyWithoutPostData(const QByteArray& state) {
    std::optional<List> list = readList(state);
    return list ? withoutPostData(std::move(*list)) : QByteArray();
}

QByteArray keptAgain(const QByteArray& kept) {
    std::optional<List> list = readList(kept);
    return list ? withoutPostData(std::move(*list)) : kept;
}

RestorableHistory restorableHistory(const QByteArray& kept) {
    std::optional<List> list = readList(kept);
    if (!list) {
        return {kept, {}};
    }
    RestorableHistory restorable;
    List taken{list->form, -1, {}};
    for (qint32 i = 0; i < static_cast<qint32>(list->entries.size()); ++i) {
        Entry& entry = list->entries[static_cast<std::size_t>(i)];
        if (i == list->current) {
            if (entry.isOnlyAnAddress()) {
                // A form's address on the web, loaded as a link to it would be.
                const QString scheme = entry.address.scheme();
                if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
                    restorable.thenLoad = entry.address;
                }
                break;  // loading it drops what lay ahead of it
            }
            // Left-out entries shift the index: in A, form, B with current 2, B becomes 1.
            taken.current = static_cast<qint32>(taken.entries.size());
        }
        if (!entry.isOnlyAnAddress()) {
            taken.entries.push_back(std::move(entry));
        }
    }
    if (!taken.entries.empty()) {
        // The loop stopped at a current entry that is only an address, so the last entry restored
        // before it becomes current.
        if (taken.current < 0) {
            taken.current = static_cast<qint32>(taken.entries.size()) - 1;
        }
        restorable.list = writeList(taken);
    }
    return restorable;
}

}  // namespace tarvel
