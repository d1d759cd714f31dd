/*
 * Opens a browser database in a throwaway folder and keeps the outcome for a test to check.
 */
#pragma once

#include <filesystem>

#include "browser/storage/browser_database.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {

// A temporary run directory with its cnn/browser.db open.
struct OpenBrowserStore {
    OpenBrowserStore() {
        std::filesystem::create_directories(dir / "cnn");
        opened = store.open(dir.path());
    }
    SqliteDatabase& database() { return store.database(); }

    // Declared before store, so that store is destroyed before the folder is removed.
    TempDir dir;
    BrowserDatabase store;
    BrowserDatabase::Opened opened = BrowserDatabase::Opened::Unavailable;
};

}  // namespace tarvel::test
