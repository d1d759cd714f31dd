#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::test {

// A sample of every store a run directory keeps, written and read back through the stores' own
// code with the program's own keys: the history (cnn/convenient2.db: two pages, one visited
// twice, one typed), cnn/browser.db (the search engine chosen, a site's zoom, a session of two
// tabs, a finished download), cnn/passwords.db (a login and a site never saved for) and the
// favourites (cnn/Collection.db: a category, a section and an entry in it). Files kept from one
// build are read by another to show that both read and write the same format.

// The passwords store's key in the samples: the program's own is a random one from the
// desktop's keyring; this one is kept here for the samples to open.
std::string samplePasswordsKey();

// Writes the samples into runDirectory/cnn (made when missing); every store is closed again
// before it returns. What could not be written, one line each; empty when all was.
std::vector<std::string> writeStoreSamples(const std::filesystem::path& runDirectory);

// What of the samples in runDirectory did not open as it should (a store set aside or left
// closed) or did not read as written, one line each; empty when every store opened and read
// back what writeStoreSamples wrote.
std::vector<std::string> storeSampleFaults(const std::filesystem::path& runDirectory);

// A file of the samples and the key SQLCipher is given for it.
struct StoreSampleFile {
    std::filesystem::path file;
    std::string key;
};
std::vector<StoreSampleFile> storeSampleFiles(const std::filesystem::path& runDirectory);

}  // namespace tarvel::test
