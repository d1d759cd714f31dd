// Any session written and read back, and any rows a damaged cnn/browser.db may hold in place of
// one: what is read back is what was written (its texts as UTF-8 keeps them), the current tab
// is one of the tabs, and every zoom is one a page can take.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "browser/session/session_store.h"
#include "common/db/sqlite_database.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

QByteArray bytes(std::string_view piece) {
    return QByteArray(piece.data(), static_cast<qsizetype>(piece.size()));
}

template <typename Number>
Number numberOf(std::string_view piece) {
    Number value = 0;
    if (!piece.empty()) {
        std::memcpy(&value, piece.data(), std::min(piece.size(), sizeof value));
    }
    return value;
}

// A value of any kind for a column: null, a whole number, a real, a text or a blob.
void bindAny(sqlite3_stmt* statement, int column, tarvel::fuzz::FuzzInput& input) {
    const std::string_view piece = input.piece();
    const int kind = piece.empty() ? 0 : static_cast<unsigned char>(piece[0]) % 5;
    const std::string_view value = piece.empty() ? piece : piece.substr(1);
    switch (kind) {
        case 0:
            sqlite3_bind_null(statement, column);
            break;
        case 1:
            sqlite3_bind_int64(statement, column, numberOf<sqlite3_int64>(value));
            break;
        case 2:
            sqlite3_bind_double(statement, column, numberOf<double>(value));
            break;
        case 3:
            sqlite3_bind_text(statement, column, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_blob(statement, column, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            break;
    }
}

void checkSound(const tarvel::SavedSession& session) {
    check(session.tabs.empty()
              ? session.current == 0
              : session.current >= 0 && session.current < static_cast<int>(session.tabs.size()));
    for (const tarvel::SavedTab& tab : session.tabs) {
        check(tab.zoom >= tarvel::kLeastZoom && tab.zoom <= tarvel::kMostZoom);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    tarvel::fuzz::FuzzInput input(data + 1, size - 1);
    // One in-memory database for every run (opening one is most of a run's time), emptied.
    static tarvel::SqliteDatabase database = [] {
        tarvel::SqliteDatabase opened;
        check(opened.open(":memory:", false));
        return opened;
    }();
    tarvel::SessionStore store(&database);
    check(database.execute("DELETE FROM session_tabs"));
    if (data[0] % 2 == 0) {
        // A session as the browser writes it.
        tarvel::SavedSession written;
        const std::size_t count = input.piece().size() % 9;
        for (std::size_t i = 0; i < count; ++i) {
            tarvel::SavedTab tab;
            tab.address = QString::fromUtf8(bytes(input.piece()));
            tab.title = QString::fromUtf8(bytes(input.piece()));
            tab.history = bytes(input.piece());
            tab.zoom = numberOf<double>(input.piece());
            written.tabs.push_back(tab);
        }
        written.current = static_cast<int>(input.piece().size());
        check(store.save(written));
        const tarvel::SavedSession read = store.load();
        checkSound(read);
        check(read.tabs.size() == written.tabs.size());
        check(read.current ==
              (written.current < static_cast<int>(written.tabs.size()) ? written.current : 0));
        for (std::size_t i = 0; i < read.tabs.size(); ++i) {
            const tarvel::SavedTab& a = written.tabs[i];
            const tarvel::SavedTab& b = read.tabs[i];
            check(a.address.toUtf8() == b.address.toUtf8() && a.title.toUtf8() == b.title.toUtf8());
            check(a.history == b.history);
            const bool sound = std::isfinite(a.zoom) && a.zoom >= tarvel::kLeastZoom &&
                               a.zoom <= tarvel::kMostZoom;
            check(b.zoom == (sound ? a.zoom : 1.0));
        }
    } else {
        // Rows of any kind in the session's table.
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(database.handle(),
                                 "INSERT INTO session_tabs (zplace, zaddress, ztitle, zhistory, "
                                 "zzoom, zcurrent) VALUES (?, ?, ?, ?, ?, ?)",
                                 -1, &insert, nullptr) == SQLITE_OK);
        const std::size_t rows = input.piece().size() % 9;
        for (std::size_t i = 0; i < rows; ++i) {
            for (int column = 1; column <= 6; ++column) {
                bindAny(insert, column, input);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        checkSound(store.load());
    }
    return 0;
}
