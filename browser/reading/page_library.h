#pragma once

#include <QString>

namespace tarvel {

// The text of a script the browser runs inside pages: a library from the npm registry that
// the build installed (its licence lies beside the program, under licences/), or one of the
// browser's own beside the code that runs it. Empty when there is none of that name.
QString pageLibrary(const QString& name);

}  // namespace tarvel
