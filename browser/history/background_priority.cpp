#include "browser/history/background_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tarvel {

void lowerThisThreadsPriority(int niceness) {
    // On Linux a thread's id names it alone here; lowering needs no privilege. A thread already
    // lower (a program started with nice) is left as it is, and so is one that cannot change.
    const auto self = static_cast<id_t>(::gettid());
    if (::getpriority(PRIO_PROCESS, self) < niceness) {
        static_cast<void>(::setpriority(PRIO_PROCESS, self, niceness));
    }
}

}  // namespace tarvel
