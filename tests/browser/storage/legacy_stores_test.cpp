#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/cipher_format.h"
#include "tests/support/store_samples.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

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
        EXPECT_TRUE(test::readsWith(sample.file, sample.key, test::kSqlCipher3)) << sample.file;
        EXPECT_FALSE(test::readsWith(sample.file, sample.key, test::kSqlCipher4)) << sample.file;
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
