/*
 * Checks how the ZELQ_SERVER environment variable moves addresses on the default server elsewhere
 * while leaving other hosts alone.
 */
#include "common/net/publisher_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvel {
namespace {

// One setting points every address on the publisher's server elsewhere; others stay.
TEST(PublisherServer, OneSettingPointsEveryOutsideAddressElsewhere) {
    ::unsetenv("ZELQ_SERVER");
    EXPECT_EQ(publisherServer(), "http://www.zelqvod.com");
    EXPECT_EQ(atPublisherServer("http://www.zelqvod.com/tarvel/gg1.txt"),
              "http://www.zelqvod.com/tarvel/gg1.txt");
    ::setenv("ZELQ_SERVER", "http://127.0.0.1:8080/", 1);
    // The host must match as a whole: a longer name that merely begins with the default one stays
    // as it is.
    const struct {
        const char* address;
        const char* reached;
    } cases[] = {
        {"http://www.zelqvod.com/tarvel/gg1.txt", "http://127.0.0.1:8080/tarvel/gg1.txt"},
        {"http://www.zelqvod.com", "http://127.0.0.1:8080"},
        {"http://www.zelqvod.com.evil.cn/x", "http://www.zelqvod.com.evil.cn/x"},
        {"https://www.baidu.com/", "https://www.baidu.com/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atPublisherServer(c.address), c.reached) << c.address;
    }
    // The variable is read at call time, since a change after the first calls takes effect. Its
    // closing slash is dropped, so a path joins with exactly one.
    EXPECT_EQ(publisherServer(), "http://127.0.0.1:8080");
    ::unsetenv("ZELQ_SERVER");
}

}  // namespace
}  // namespace tarvel
