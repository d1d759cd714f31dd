#include "browser/engine/local_file_guard.h"

#include <QDir>
#include <QFileInfo>

namespace tarvel {
namespace {

// Addresses that stay inside the browser or the machine's files.
bool local(const QUrl& url) {
    static const char* const kLocalSchemes[] = {"file", "data", "blob", "about", "qrc"};
    const QString scheme = url.scheme().toLower();
    for (const char* local : kLocalSchemes) {
        if (scheme == QLatin1String(local)) {
            return true;
        }
    }
    return false;
}

bool fromFile(const QUrl& url) {
    return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

// A file in the folder of the local page page, or below it.
bool besidePage(const QUrl& page, const QUrl& file) {
    if (!fromFile(page)) {
        return false;
    }
    const QString folder = QDir::cleanPath(QFileInfo(page.toLocalFile()).absolutePath());
    const QString path = QDir::cleanPath(file.toLocalFile());
    return path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

}  // namespace

bool refusedFromLocalFile(const LocalRequest& request) {
    // A frame inside a local page is local too, whatever its own origin (a data: frame's is
    // opaque), so the top-level page counts as well as the initiator.
    const bool started =
        fromFile(request.initiator) || (!request.mainFrame && fromFile(request.firstParty));
    if (!started) {
        return false;
    }
    if (fromFile(request.target)) {
        return request.scriptReads && !besidePage(request.firstParty, request.target);
    }
    if (local(request.target)) {
        return false;
    }
    return !(request.mainFrame && request.linkClicked && request.userActed);
}

}  // namespace tarvel
