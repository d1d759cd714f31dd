// Any bytes as a tab's kept back/forward list (a damaged or altered cnn/browser.db may hold
// them): what is kept of them holds no entry with what a form sent, keeping it again changes
// nothing, and what is handed back to the engine holds no entry without its page state.
#include <QDataStream>
#include <cstdint>

#include "browser/engine/kept_history.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

// Whether every entry of a list in the engine's form 3 or 4 has its page state and no form's
// body; lists of another form are not looked into.
bool everyEntryRestorable(const QByteArray& list) {
    QDataStream in(list);
    qint32 form = 0, count = 0, current = 0;
    in >> form >> count >> current;
    if (form < 3 || form > 4) {
        return true;
    }
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QUrl address, referrer, original, icon;
        QString title;
        QByteArray pageState;
        qint32 transition = 0, policy = 0, status = 0;
        bool posted = false, agent = false;
        qint64 time = 0;
        in >> address >> title >> pageState >> transition >> posted >> referrer >> policy >>
            original >> agent >> time >> status;
        if (form >= 4) {
            in >> icon;
        }
        if (in.status() == QDataStream::Ok && (posted || pageState.isEmpty())) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray kept = tarvel::historyWithoutPostData(bytes);
    check(tarvel::historyWithoutPostData(kept) == kept);
    if (!kept.isEmpty()) {
        // A kept list is one the engine can take back, less what it cannot restore.
        const tarvel::RestorableHistory restorable = tarvel::restorableHistory(kept);
        check(restorable.list.isEmpty() || everyEntryRestorable(restorable.list));
    }
    const tarvel::RestorableHistory restorable = tarvel::restorableHistory(bytes);
    check(restorable.list == bytes || everyEntryRestorable(restorable.list));
    check(!restorable.thenLoad.isValid() || restorable.thenLoad.scheme().startsWith("http"));
    return 0;
}
