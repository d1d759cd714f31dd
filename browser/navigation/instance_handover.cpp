#include "browser/navigation/instance_handover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <string>
#include <vector>

namespace tarvel {
namespace {

// The answer to a hand-over: one byte.
constexpr char kTaken = 'k';

}  // namespace

bool privateFolder(const std::filesystem::path& folder, uid_t uid) {
    struct stat info{};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool peerRunsAs(qintptr socketDescriptor, uid_t uid) {
    struct ucred peer{};
    socklen_t size = sizeof peer;
    return socketDescriptor >= 0 &&
           ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           size == sizeof peer && peer.uid == uid;
}

namespace {

// A socket's path holds at most 107 bytes.
constexpr std::size_t kMostPathBytes = 100;

// The link in cnn/ naming the folder of the temporary folder where the socket lies, when neither
// $XDG_RUNTIME_DIR nor cnn/ can hold it.
std::filesystem::path recordOf(const std::filesystem::path& run) {
    return run / "cnn" / "handover";
}

// The folder a run made for the socket, when the record names one that is still the user's own.
std::filesystem::path recordedFolder(const std::filesystem::path& run, uid_t uid) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::read_symlink(recordOf(run), ec);
    if (ec || !folder.is_absolute() || !privateFolder(folder, uid)) {
        return {};
    }
    return folder;
}

// A new folder of the user's alone under the temporary folder, at a name no one could take
// first (mkdtemp makes it, 0700), and the record naming it.
std::filesystem::path madeFolder(const std::filesystem::path& run, uid_t uid,
                                 std::size_t nameBytes) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / ("tarvel-" + std::to_string(uid) + "-XXXXXX"))
            .string();
    if (ec || pattern.size() + 1 + nameBytes > kMostPathBytes ||
        ::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    const std::filesystem::path folder = pattern;
    std::filesystem::remove(recordOf(run), ec);
    std::filesystem::create_symlink(folder, recordOf(run), ec);
    if (ec || !privateFolder(folder, uid)) {
        ::rmdir(folder.c_str());
        return {};
    }
    return folder;
}

QString socketIn(const std::filesystem::path& run, bool makeFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(run.string()), QCryptographicHash::Sha1);
    const std::string name = "tarvel-" + digest.toHex().left(16).toStdString();
    const uid_t uid = ::getuid();
    const auto fits = [&name, uid](const std::filesystem::path& place) {
        return !place.empty() && place.is_absolute() &&
               (place / name).string().size() <= kMostPathBytes && privateFolder(place, uid);
    };
    if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"); !runtime.isEmpty()) {
        if (fits(runtime.toStdString())) {
            return QString::fromStdString(
                (std::filesystem::path(runtime.toStdString()) / name).string());
        }
    }
    const std::filesystem::path cnn = run / "cnn";
    if (fits(cnn)) {
        return QString::fromStdString((cnn / name).string());
    }
    // The run directory's path is too long for a socket: the socket lies in a folder of the
    // temporary folder that a run made, named by a link in cnn/ (as Chromium's lies beside its
    // profile). Only a private cnn/ is trusted to name it, and only the user's own folder is
    // taken: one that another user made, whatever its name, never.
    if (!privateFolder(cnn, uid)) {
        return {};
    }
    std::filesystem::path folder = recordedFolder(run, uid);
    if (folder.empty() && makeFolder) {
        folder = madeFolder(run, uid, name.size());
    }
    return fits(folder) ? QString::fromStdString((folder / name).string()) : QString();
}

}  // namespace

QString handoverSocketName(const std::filesystem::path& runDirectory, bool makeFolder) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(runDirectory, ec);
    return socketIn(ec ? runDirectory : folder, makeFolder);
}

QByteArray handoverMessage(const QStringList& addresses) {
    // Only what a running one takes: the first addresses, none longer than an address can be.
    QStringList taken;
    for (const QString& address : addresses) {
        if (taken.size() == static_cast<qsizetype>(kMostHandedOver)) {
            break;
        }
        // An address that is too long uses up no place: of 1001 addresses with one too long, the
        // other 1000 all go.
        if (address.size() <= static_cast<qsizetype>(kMostAddressCharacters)) {
            taken << address;
        }
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << static_cast<quint32>(taken.size());
    for (const QString& address : taken) {
        // QDataStream writes a length in bytes, then big-endian UTF-16: "ab" becomes 00 00 00 04
        // 00 61 00 62.
        out << address;
    }
    return message;
}

HandoverMessage readHandoverMessage(QIODevice& device) {
    QDataStream in(&device);
    // The transaction lets a message that is cut short be put back whole; the next call then
    // parses it again from the count.
    in.startTransaction();
    quint32 count = 0;
    in >> count;
    HandoverMessage message;
    // A count above kMostHandedOver only ends the loop at the limit; the check after the loop
    // refuses the message.
    for (quint32 i = 0; i < count && i < kMostHandedOver && in.status() == QDataStream::Ok; ++i) {
        // The address's length first: one that is not all there yet is waited for, one no
        // address can have is refused, before anything is made for it.
        quint32 bytes = 0;
        in >> bytes;
        if (in.status() != QDataStream::Ok) {
            break;
        }
        // The mark QDataStream writes for a null string. It is an odd number, so it has to be
        // taken out before the test for whole UTF-16 units, which would refuse it.
        if (bytes == 0xFFFFFFFFu) {
            message.addresses << QString();
            continue;
        }
        if (bytes % 2 != 0 || bytes > 2 * kMostAddressCharacters) {
            in.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        if (device.bytesAvailable() < static_cast<qint64>(bytes)) {
            // Set by hand, this status takes the same way back through the rollback as a read that
            // ran short.
            in.setStatus(QDataStream::ReadPastEnd);
            break;
        }
        QByteArray utf16(static_cast<qsizetype>(bytes), Qt::Uninitialized);
        in.readRawData(utf16.data(), static_cast<int>(bytes));
        QString address(static_cast<qsizetype>(bytes / 2), Qt::Uninitialized);
        // High byte first: 20 AC gives 0x20AC. Without the unsigned casts, a byte from 0x80 up
        // would be negative where char is signed, and its sign bits would overwrite the high byte.
        for (qsizetype k = 0; k < address.size(); ++k) {
            address[k] = QChar(static_cast<char16_t>(
                (static_cast<unsigned char>(utf16[2 * k]) << 8) |
                static_cast<unsigned char>(utf16[2 * k + 1])));  // as QDataStream writes it
        }
        message.addresses << address;
    }
    if (in.status() == QDataStream::ReadPastEnd) {
        in.rollbackTransaction();
        return {};
    }
    const bool sound = in.status() == QDataStream::Ok && count <= kMostHandedOver;
    in.commitTransaction();
    if (!sound) {
        return {HandoverMessage::State::Refused, {}};
    }
    message.state = HandoverMessage::State::Complete;
    return message;
}

// timeoutMs bounds each wait, not the whole call, which can therefore take several times as long.
// Every failure gives false, and the caller then starts as if alone.
bool handOverToRunningInstance(const std::filesystem::path& runDirectory,
                               const QStringList& addresses, int timeoutMs) {
    const QString name = handoverSocketName(runDirectory);
    if (name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    // Has to come before the write, or the addresses would already be with another user's process.
    if (!peerRunsAs(socket.socketDescriptor(), ::getuid())) {
        return false;  // not ours: this start goes on by itself
    }
    socket.write(handoverMessage(addresses));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    return socket.read(1) == QByteArray(1, kTaken);
}

InstanceServer::InstanceServer(const std::filesystem::path& runDirectory,
                               std::function<void(const QStringList&)> received, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), received_(std::move(received)) {
    const QString name = handoverSocketName(runDirectory, true);
    if (name.isEmpty()) {
        return;  // nowhere safe to listen: later starts run by themselves
    }
    // Only this user may hand addresses over.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        // A socket left by a Tarvel that was killed: nobody answers on it any more.
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerRunsAs(socket->socketDescriptor(), ::getuid())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const HandoverMessage message = readHandoverMessage(*socket);
                if (message.state == HandoverMessage::State::Incomplete) {
                    return;  // the rest has not come yet
                }
                if (message.state == HandoverMessage::State::Refused) {
                    socket->abort();
                    return;
                }
                socket->write(QByteArray(1, kTaken));
                socket->flush();
                if (received_) {
                    received_(message.addresses);
                }
            });
        }
    });
}

bool InstanceServer::isListening() const {
    return server_->isListening();
}

}  // namespace tarvel
