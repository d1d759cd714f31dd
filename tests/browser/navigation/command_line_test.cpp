#include "browser/navigation/command_line.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <fstream>

#include "browser/navigation/instance_handover.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

TEST(CommandLine, FilesBecomeFileAddressesAndSwitchesAreLeftOut) {
    test::TempDir dir;
    std::ofstream(dir / "页 1.html") << "<p>x</p>";
    const QString folder = QString::fromStdString(dir.path().string());
    const QStringList addresses = commandLineAddresses(
        {"页 1.html", "--no-sandbox", "https://www.163.com/", "www.baidu.com", "", "missing.html"},
        folder);
    ASSERT_EQ(addresses.size(), 4);
    EXPECT_EQ(addresses[0], QUrl::fromLocalFile(folder + "/页 1.html").toString());
    EXPECT_EQ(addresses[1], "https://www.163.com/");
    EXPECT_EQ(addresses[2], "www.baidu.com");
    EXPECT_EQ(addresses[3], "missing.html");
}

// Each run directory has its own socket, the same one however the folder is written.
TEST(CommandLine, EachRunDirectoryHasItsOwnBrowser) {
    test::TempDir a;
    test::TempDir b;
    EXPECT_NE(handoverSocketName(a.path()), handoverSocketName(b.path()));
    EXPECT_EQ(handoverSocketName(a.path()), handoverSocketName(a.path() / "." / ""));
    EXPECT_FALSE(handOverToRunningInstance(a.path(), {"http://x/"}, 200));  // nobody listens
}

}  // namespace
}  // namespace tarvel
