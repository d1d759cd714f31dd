#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/store_samples.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// SQLCipher's settings of one major version, as the pragmas that name them.
struct CipherSettings {
    const char* name;
    const char* pragmas;
};
// The settings SQLCipher 3 makes and reads every file with, and SQLCipher 4's own. SQLCipher 3
// has no choice of algorithm (always SHA-1) and ignores those two pragmas.
constexpr CipherSettings kVersion3{"SQLCipher 3",
                                   "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; "
                                   "PRAGMA cipher_hmac_algorithm = HMAC_SHA1; "
                                   "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1"};
constexpr CipherSettings kVersion4{"SQLCipher 4",
                                   "PRAGMA cipher_page_size = 4096; PRAGMA kdf_iter = 256000; "
                                   "PRAGMA cipher_hmac_algorithm = HMAC_SHA512; "
                                   "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA512"};

// Whether the file's schema reads on a connection of its own keyed with key and given every
// setting explicitly (none left to the library's defaults), read only.
bool readsWith(const test::StoreSampleFile& sample, const CipherSettings& settings) {
    sqlite3* connection = nullptr;
    bool read = sqlite3_open_v2(sample.file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK;
    read = read &&
           sqlite3_key(connection, sample.key.data(), static_cast<int>(sample.key.size())) ==
               SQLITE_OK &&
           sqlite3_exec(connection, settings.pragmas, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    return read;
}

std::string lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) {
        text += fault + "\n";
    }
    return text;
}

// Every file in the run directory is in SQLCipher 3's format, and in no other.
void expectVersion3Files(const std::filesystem::path& runDirectory) {
    for (const test::StoreSampleFile& sample : test::storeSampleFiles(runDirectory)) {
        EXPECT_TRUE(readsWith(sample, kVersion3)) << sample.file;
        EXPECT_FALSE(readsWith(sample, kVersion4)) << sample.file;
    }
}

class LegacyStores : public testing::Test {
protected:
    // The program's built-in keys, as the samples were made with.
    void SetUp() override {
        unsetenv("TARVEL_HISTORY_KEY");
        unsetenv("VUZAZIZ_KEY");
    }
    test::TempDir dir;
};

// The stores a user of the Debian 12 build (SQLCipher 3.4.1) left, kept as they were made:
// each opens as it is with the store's own code (none set aside), reads back what was written,
// and is still in SQLCipher 3's format once this build has opened and written to it.
TEST_F(LegacyStores, OpenAndReadAsTheLegacyBuildWroteThem) {
    std::filesystem::copy(std::filesystem::path(TARVEL_SOURCE_DIR) / "tests/data/legacy-stores",
                          dir.path(), std::filesystem::copy_options::recursive);
    const std::vector<std::string> faults = test::storeSampleFaults(dir.path());
    EXPECT_TRUE(faults.empty()) << lines(faults);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "cnn")) {
        EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
    }
    expectVersion3Files(dir.path());
    EXPECT_TRUE(test::storeSampleFaults(dir.path()).empty());
}

// What this build writes, new files and all, is in SQLCipher 3's format: a Debian 12 build
// reads it (store_samples check).
TEST_F(LegacyStores, WhatThisBuildWritesIsInTheLegacyFormat) {
    const std::vector<std::string> written = test::writeStoreSamples(dir.path());
    ASSERT_TRUE(written.empty()) << lines(written);
    expectVersion3Files(dir.path());
    const std::vector<std::string> faults = test::storeSampleFaults(dir.path());
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

}  // namespace
}  // namespace tarvel
