#include "browser/navigation/command_line.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QUrl>
#include <cstring>
#include <fstream>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCryptographicHash>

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

// Another local user cannot take the hand-over: the socket lies in a folder only this user
// can write (not at a name anyone can guess in the shared temporary folder), and a peer of
// another user is not spoken to.
TEST(CommandLine, TheHandOverIsThisUsersAlone) {
    test::TempDir run;
    std::filesystem::create_directories(run / "cnn");
    const QString name = handoverSocketName(run.path());
    ASSERT_FALSE(name.isEmpty());
    const std::filesystem::path socket = name.toStdString();
    EXPECT_TRUE(privateFolder(socket.parent_path(), ::getuid())) << socket;
    EXPECT_NE(socket.parent_path(), std::filesystem::temp_directory_path());

    // A squatter at the name the shared folder once held answers as a running Tarvel would.
    std::error_code ec;
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromStdString(std::filesystem::weakly_canonical(run.path(), ec).string()),
        QCryptographicHash::Sha1);
    const QString squatted = QStringLiteral("tarvel-%1-%2")
                                 .arg(::getuid())
                                 .arg(QString::fromLatin1(digest.toHex().left(16)));
    const std::string squattedPath =
        (std::filesystem::temp_directory_path() / squatted.toStdString()).string();
    ::unlink(squattedPath.c_str());
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, squattedPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(squatter, 4), 0);
    std::thread answering([squatter] {
        const int peer = ::accept(squatter, nullptr, nullptr);
        if (peer >= 0) {
            char heard[256];
            static_cast<void>(::read(peer, heard, sizeof heard));
            static_cast<void>(::write(peer, "k", 1));
            ::close(peer);
        }
    });
    EXPECT_FALSE(handOverToRunningInstance(run.path(), {"http://secret/"}, 300));
    ::shutdown(squatter, SHUT_RDWR);
    ::close(squatter);
    answering.join();
    ::unlink(squattedPath.c_str());

    // The peer's user is read from the socket itself.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(peerRunsAs(pair[0], ::getuid()));
    EXPECT_FALSE(peerRunsAs(pair[0], ::getuid() + 1));
    EXPECT_FALSE(peerRunsAs(-1, ::getuid()));
    ::close(pair[0]);
    ::close(pair[1]);

    // A folder others may write is no place for it.
    test::TempDir shared;
    std::filesystem::permissions(shared.path(), std::filesystem::perms::all);
    EXPECT_FALSE(privateFolder(shared.path(), ::getuid()));
    EXPECT_FALSE(privateFolder(run.path(), ::getuid() + 1));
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
