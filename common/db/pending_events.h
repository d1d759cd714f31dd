#pragma once

namespace tarvel {

// Long moves through a record set hand control to the program between steps so that its
// windows keep answering. The program installs what that means (for a Qt program, processing
// pending events); by default nothing happens.
using PendingEventsHook = void (*)();

void setPendingEventsHook(PendingEventsHook hook);
void processPendingEvents();

}  // namespace tarvel
