#pragma once

namespace tarvel {

// How far below the interface thread a thread of work runs (its nice value; higher is lower).
// Work that nobody waits for at the moment, such as building the suggestion index.
inline constexpr int kBackgroundNiceness = 10;
// Work someone waits for, but that must not hold up the window: a search for suggestions.
inline constexpr int kUserWaitsNiceness = 5;

// Lowers the calling thread's priority to niceness (never raises it), so that it yields the
// processor to the interface thread and the engine's threads when they want it. Only this thread
// changes.
void lowerThisThreadsPriority(int niceness);

}  // namespace tarvel
