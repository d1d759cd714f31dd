#include "common/crypto/base64.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(Base64, EncodesWithPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\x32\x6a\x0d\x4c\xe0\xf3\xb4\x7f", 8), "MmoNTODztH8="},
    };
    for (const auto& [data, text] : cases) {
        EXPECT_EQ(base64Encode(data), text);
        EXPECT_EQ(base64Decode(text), data);
    }
}

TEST(Base64, DecoderRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v YmFy", "foobar"},             // ASCII blank removed
        {"Zm9v\tYmFy", "foobar"},            // tab removed
        {"Zm9v\xE3\x80\x80YmFy", "foobar"},  // full-width blank removed
        {"Zm9v\r\nYmFy\r\n", "foobar"},      // CR LF pairs removed
        {"Zm9v\nYmFy", "foo"},               // a lone LF ends its group ("\nYmF" -> nothing,
                                             // "y" -> nothing)
        {"Zg==Zm8=", "ffo"},                 // padding ends a group; the next group goes on
        {"Zm9", "fo"},                       // a short last group gives what it completes
        {"Zm!v", "f"},                       // a character outside ends its group
        {"Z", ""},
        {"====", ""},
    };
    for (const auto& [text, data] : cases) {
        EXPECT_EQ(base64Decode(text), data) << testing::PrintToString(text);
    }
}

TEST(Base64, RoundTripsEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

}  // namespace
}  // namespace tarvel
