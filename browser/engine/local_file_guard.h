#pragma once

#include <QUrl>

namespace tarvel {

// What a page opened from a local file may reach. Such a page can read the user's files beside
// it, so nothing it starts may go out to the network: no subresource, XMLHttpRequest, fetch,
// WebSocket, frame or scripted navigation to a non-local address. A link the user clicks still
// leaves the page, as in every browser; and a navigation the browser starts (a typed address)
// is no request of the page's.
//
// Files it may read through script (XMLHttpRequest, fetch, frames, objects, workers: what its
// script can see the contents of) lie in its own folder or below; other files are refused. Its
// images and styles load from anywhere, as they show only as pictures and looks. (The engine's
// own switch for local reading also keeps a page's frames and pictures from loading.)
struct LocalRequest {
    QUrl target;
    QUrl initiator;   // the origin of the document that started it; empty when the browser did
    QUrl firstParty;  // the address of the top-level page it is for
    bool mainFrame = false;
    bool linkClicked = false;  // a navigation of type link
    bool userActed = false;    // the user clicked or pressed a key in a page just now
    bool scriptReads = false;  // the page's script sees what comes back
};

bool refusedFromLocalFile(const LocalRequest& request);

}  // namespace tarvel
