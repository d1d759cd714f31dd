#pragma once

#include <string>
#include <vector>

namespace tarvel {

class BrowserDatabase;
class HistoryStore;

// What the user is told at start of the history and cnn/browser.db when either did not open as
// it should, one text for a bar each: a damaged file set aside and a new one begun, or a file
// that could not be opened for another reason (a full disk, permissions, a lock), left as it is
// while the browser runs without it. Empty when both opened.
std::vector<std::string> storeNotices(const HistoryStore* history, const BrowserDatabase* store);

}  // namespace tarvel
