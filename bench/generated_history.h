#pragma once

#include <random>

#include "browser/history/history_store.h"

namespace tarvel::bench {

// A visit such as a Chinese reader's history holds: an address on one of fifteen Chinese sites
// with a path and a query, and a title of two to five Chinese words with a number, with its
// pinyin initials. The i-th one of a generator seeded alike is always the same.
HistoryEntry generatedEntry(std::mt19937& random, int i);

// Adds rows generated visits to the history file of the run directory, in one transaction.
void addGeneratedHistory(const std::filesystem::path& runDirectory, int rows);

}  // namespace tarvel::bench
