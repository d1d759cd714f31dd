/*
 * Registers the assets once; Q_INIT_RESOURCE has to be used outside any namespace.
 */
#include "browser/shell/resources.h"

#include <QtGlobal>

static void initAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace tarvel {

void initResources() {
    static const bool once = (initAssets(), true);
    (void)once;
}

}  // namespace tarvel
