#pragma once

namespace tarvel {

// Registers the program's pictures (toolbar artwork, icons) with Qt's resource system: they
// are linked from a static library, which keeps them only when asked for.
void initResources();

}  // namespace tarvel
