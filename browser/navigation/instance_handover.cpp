#include "browser/navigation/instance_handover.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace tarvel {
namespace {

// A hand-over: the number of addresses, then each; the answer is one byte.
constexpr char kTaken = 'k';
constexpr quint32 kMostAddresses = 1000;

}  // namespace

QString handoverSocketName(const std::filesystem::path& runDirectory) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(runDirectory, ec);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromStdString((ec ? runDirectory : folder).string()), QCryptographicHash::Sha1);
    return QStringLiteral("tarvel-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(digest.toHex().left(16)));
}

bool handOverToRunningInstance(const std::filesystem::path& runDirectory,
                               const QStringList& addresses, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(handoverSocketName(runDirectory));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << static_cast<quint32>(addresses.size());
    for (const QString& address : addresses) {
        out << address;
    }
    socket.write(message);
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
    const QString name = handoverSocketName(runDirectory);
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
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                quint32 count = 0;
                in >> count;
                QStringList addresses;
                for (quint32 i = 0; i < count && i < kMostAddresses; ++i) {
                    QString address;
                    in >> address;
                    addresses << address;
                }
                if (!in.commitTransaction()) {
                    return;  // the rest has not come yet
                }
                socket->write(QByteArray(1, kTaken));
                socket->flush();
                if (received_) {
                    received_(addresses);
                }
            });
        }
    });
}

bool InstanceServer::isListening() const {
    return server_->isListening();
}

}  // namespace tarvel
