#pragma once

#include <QString>

namespace tarvel {

// The program makes its own files the user's alone (the umask 077, set once first thing), since
// the stores, their logs and the engine's profile are made as it runs. A file saved for the user
// elsewhere — a download, a screenshot — is given afterwards the mode the user's own umask would
// have given it, as other programs' files have.

// Sets the umask 077, remembering the one the program was started with.
void makeNewFilesPrivate();

// Gives a file the user saved the mode of the umask the program was started with (0644 under the
// usual 022). A file that is not there, or not the user's, is left as it is.
void giveUsersMode(const QString& path);

}  // namespace tarvel
