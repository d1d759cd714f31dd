#include "browser/engine/referrer_interceptor.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "browser/engine/engine.h"

namespace tarvel {
namespace {

// An expected referrer is taken once; one no request takes lapses, and few are ever kept.
TEST(ReferrerInterceptor, ExpectationsAreTakenOnceLapseAndStayBounded) {
    auto now = std::chrono::steady_clock::time_point{};
    ReferrerInterceptor interceptor(nullptr, [&] { return now; });
    const QUrl page("http://jx.test/?url=http://v.test/1");
    interceptor.expect(page, "http://v.test/");
    EXPECT_EQ(interceptor.take(QUrl("http://other.test/")), std::nullopt);
    EXPECT_EQ(interceptor.take(page), QByteArray("http://v.test/"));
    EXPECT_EQ(interceptor.take(page), std::nullopt);

    // An unsupported site's forced viewing expects a load that never comes: it lapses.
    interceptor.expect(page, "http://v.test/");
    now += ReferrerInterceptor::kLifetime + std::chrono::seconds(1);
    EXPECT_EQ(interceptor.pendingCount(), 0u);
    EXPECT_EQ(interceptor.take(page), std::nullopt);

    for (int i = 0; i < 200; ++i) {
        interceptor.expect(QUrl(QString("http://jx.test/%1").arg(i)), "r");
        now += std::chrono::milliseconds(1);
    }
    EXPECT_EQ(interceptor.pendingCount(), ReferrerInterceptor::kMostKept);
    EXPECT_EQ(interceptor.take(QUrl("http://jx.test/0")), std::nullopt);  // the oldest went
    EXPECT_EQ(interceptor.take(QUrl("http://jx.test/199")), QByteArray("r"));
}

// Switches reach the engine whole, also with a run folder holding blanks.
TEST(EngineCommandLine, SwitchesWithBlanksStayWhole) {
    EngineCommandLine commandLine;
    commandLine.appendSwitchWithValue("ppapi-flash-path", "/home/u/My Apps/pepflashplayer32.dll");
    commandLine.appendSwitch("--enable-npapi");
    commandLine.appendSwitchWithValue("x", "say \"hi\"");
    EXPECT_EQ(commandLine.environmentText(),
              "\"--ppapi-flash-path=/home/u/My Apps/pepflashplayer32.dll\" --enable-npapi "
              "\"--x=say \\\"hi\\\"\"");
}

}  // namespace
}  // namespace tarvel
