#pragma once

#include <string>

namespace tarvel {

// The key of the browser's encrypted files in cnn/ (the history and browser.db): the
// environment variable TARVEL_HISTORY_KEY, or the built-in one that existing files were made
// with.
std::string historyPassword();

}  // namespace tarvel
