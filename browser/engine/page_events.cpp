/*
 * Tells whether anything is connected to permissionRequested at the moment of asking.
 */
#include "browser/engine/page_events.h"

#include <QMetaMethod>

namespace tarvel {

bool PageEvents::asksForPermissions() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PageEvents::permissionRequested));
}

}  // namespace tarvel
