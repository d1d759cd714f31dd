/*
 * Checks md5Hex against fixed digests, the empty string included, as 32 lowercase hex digits.
 */
#include "common/crypto/md5.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(Md5Hex, Rfc1321Answers) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("hjdusnb702981"), "b21c5b5e8b37911b2804467da6c8fa05");
}

}  // namespace
}  // namespace tarvel
