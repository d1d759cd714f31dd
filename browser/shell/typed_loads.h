#pragma once

#include <QObject>
#include <map>

#include "browser/engine/engine.h"

namespace tarvel {

class PageEvents;

// The loads the address box started (an address typed or a suggestion chosen, never a search):
// the visit such a load ends in counts as typed, as Chromium counts typed visits. A mark lasts
// for one load: another load in the tab (a link, a page's own navigation) drops it.
class TypedLoads : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void listenTo(PageEvents& events);
    // The tab's next load is the address box's.
    void mark(BrowserKey browser);
    // True once, for the visit a marked load ended in.
    bool take(BrowserKey browser);

private:
    std::map<BrowserKey, int> loadsStarted_;  // since the mark
};

}  // namespace tarvel
