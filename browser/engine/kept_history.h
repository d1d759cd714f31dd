#pragma once

#include <QByteArray>
#include <QUrl>

namespace tarvel {

// A page's back/forward list as the engine writes it (QWebEngineHistory through QDataStream),
// made fit to keep: an entry a form posted to keeps its address and title but none of its page
// state, which holds the body the form sent (a login's password with it). Every other entry is
// kept as the engine wrote it. A list in a form this does not know, or cut short, is kept as
// nothing (the tab then keeps only its address).
QByteArray historyWithoutPostData(const QByteArray& state);

// A list kept by an earlier run, made fit to keep as historyWithoutPostData makes one now; bytes
// in no form of the engine's lists come back as they are.
QByteArray keptAgain(const QByteArray& kept);

// A kept list as the engine can take it back: the engine restores no entry without its page
// state, so such an entry (one a form posted to) comes back as its address, loaded again
// without the form, as Chromium restores it. The entries before it are restored (list), the
// current one, when it was such an entry, is then loaded (thenLoad); one among the others is
// left out. A list this does not know is handed to the engine as it is.
struct RestorableHistory {
    QByteArray list;
    QUrl thenLoad;
};
RestorableHistory restorableHistory(const QByteArray& kept);

}  // namespace tarvel
