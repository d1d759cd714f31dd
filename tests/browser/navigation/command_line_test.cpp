#include "browser/navigation/command_line.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QUrl>
#include <cstring>
#include <fstream>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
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
    for (const test::TempDir* run : {&a, &b}) {
        std::filesystem::create_directories(*run / "cnn");  // as every run has
    }
    ASSERT_FALSE(handoverSocketName(a.path()).isEmpty());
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

// The environment a test sets, put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value != nullptr) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Whether a running Tarvel's server took the addresses of a later start, handed over from a
// thread of its own while this one answers.
bool handsOver(InstanceServer& server, const std::filesystem::path& run, QStringList& received) {
    received.clear();
    bool taken = false;
    std::thread start([&] { taken = handOverToRunningInstance(run, {"http://given/"}, 5000); });
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    start.join();
    return server.isListening() && taken && received == QStringList{"http://given/"};
}

// A folder "another user" made where the hand-over might look: as root the folder is given to
// another user; without root, a link stands for it (it is not the user's own folder either).
void madeByAnotherUser(const std::filesystem::path& folder, const std::filesystem::path& ours) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    } else {
        std::filesystem::create_directories(ours);
        std::filesystem::create_symlink(ours, folder);
    }
}

// With a run directory too deep for a socket's path and no XDG_RUNTIME_DIR, the hand-over lies
// in a folder of the temporary folder: one another user made first (at the name it once had, or
// in place of the one a run made) is never taken, and a later start still hands over.
TEST(CommandLine, AFolderAnotherUserMadeDoesNotStopTheHandOver) {
    test::TempDir temporary;
    const QByteArray tmp = QByteArray::fromStdString(temporary.path().string());
    const ScopedVariable tmpdir("TMPDIR", &tmp);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    test::TempDir base;
    const std::filesystem::path run = base / std::string(120, 'r');
    std::filesystem::create_directories(run / "cnn");
    ASSERT_EQ(::chmod((run / "cnn").c_str(), 0700), 0);
    madeByAnotherUser(temporary / ("tarvel-" + std::to_string(::getuid())), base / "ours");

    QStringList received;
    const auto take = [&received](const QStringList& addresses) { received = addresses; };
    std::filesystem::path folder;
    {
        InstanceServer server(run, take);
        EXPECT_TRUE(handsOver(server, run, received));
        const QString name = handoverSocketName(run);
        ASSERT_FALSE(name.isEmpty());
        folder = std::filesystem::path(name.toStdString()).parent_path();
        EXPECT_EQ(folder.parent_path(), temporary.path());
        struct stat info{};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }

    // The folder a run used is gone and another user's stands at its name: a new one is made.
    std::filesystem::remove_all(folder);
    madeByAnotherUser(folder, base / "ours-2");
    InstanceServer server(run, take);
    EXPECT_TRUE(handsOver(server, run, received));
    const std::filesystem::path now = handoverSocketName(run).toStdString();
    EXPECT_NE(now.parent_path(), folder);
    EXPECT_TRUE(privateFolder(now.parent_path(), ::getuid()));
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
