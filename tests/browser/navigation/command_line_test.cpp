#include "browser/navigation/command_line.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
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

// A message read as it arrives: nothing is taken before the whole of it is there, and a sender
// of too many or malformed addresses is refused.
TEST(CommandLine, HandOverMessagesAreReadWholeOrRefused) {
    using State = HandoverMessage::State;
    const QByteArray two = handoverMessage({"http://a/", "新闻"});
    QByteArray tooMany;
    {
        QDataStream out(&tooMany, QIODevice::WriteOnly);
        out << static_cast<quint32>(kMostHandedOver + 1);
        for (unsigned i = 0; i <= kMostHandedOver; ++i) {
            out << QString("x");
        }
    }
    QByteArray oddLength = two.left(4);
    oddLength.append(QByteArray::fromHex("00000003616263"));  // 3 bytes cannot be UTF-16
    const struct {
        const char* name;
        QByteArray bytes;
        State state;
        int addresses;
    } cases[] = {
        {"whole", two, State::Complete, 2},
        {"none", handoverMessage({}), State::Complete, 0},
        {"cut in the count", two.left(2), State::Incomplete, 0},
        {"cut in an address", two.left(two.size() - 1), State::Incomplete, 0},
        {"too many", tooMany, State::Refused, 0},
        {"odd length", oddLength, State::Refused, 0},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        const HandoverMessage message = readHandoverMessage(buffer);
        EXPECT_EQ(message.state, c.state) << c.name;
        EXPECT_EQ(message.addresses.size(), c.addresses) << c.name;
        if (c.state == State::Incomplete) {
            EXPECT_EQ(buffer.pos(), 0) << c.name;  // left for the rest to come
        }
    }
    QStringList many;
    for (unsigned i = 0; i < kMostHandedOver + 5; ++i) {
        many << QString::number(i);
    }
    QBuffer buffer;
    buffer.setData(handoverMessage(many));
    buffer.open(QIODevice::ReadOnly);
    const HandoverMessage first = readHandoverMessage(buffer);
    EXPECT_EQ(first.state, State::Complete);  // the sender keeps to what a message holds
    EXPECT_EQ(first.addresses, many.mid(0, kMostHandedOver));
}

}  // namespace
}  // namespace tarvel
