#pragma once

#include <sys/types.h>

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>

class QIODevice;
class QLocalServer;

namespace tarvel {

// One Tarvel per run directory: a second start hands its addresses to the running one over a
// local socket (only this user's), and the running one brings its window forward and opens them.
//
// The socket lies in a folder only this user can write ($XDG_RUNTIME_DIR, else the run
// directory's cnn/; where the run directory's path is too long for a socket's, a folder of the
// user's alone under the temporary folder, made at a name no one can take first and named by the
// link cnn/handover), named from the run directory, so that two run directories each have their
// own browser; both ends check that the other is this user's. Empty when there is no such
// folder: then nothing is handed over. The running one (makeFolder) makes the folder when there
// is none; a later start only looks.
QString handoverSocketName(const std::filesystem::path& runDirectory, bool makeFolder = false);
// True when the process at the other end of a connected local socket runs as uid.
bool peerRunsAs(qintptr socketDescriptor, uid_t uid);
// A folder that only uid can change: its own, not writable by group or others.
bool privateFolder(const std::filesystem::path& folder, uid_t uid);

// Gives the addresses to a Tarvel already running from runDirectory; true when it took them
// (the caller then ends). False when none runs.
bool handOverToRunningInstance(const std::filesystem::path& runDirectory,
                               const QStringList& addresses, int timeoutMs = 1000);

// A second start's message as the running one reads it: the number of addresses (at most
// kMostHandedOver), then each (at most kMostAddressCharacters long, as in Chromium).
constexpr unsigned kMostHandedOver = 1000;
constexpr unsigned kMostAddressCharacters = 2 * 1024 * 1024;
struct HandoverMessage {
    enum class State {
        Incomplete,  // more is to come: nothing was taken from the device
        Complete,
        Refused,  // too many addresses or a malformed one: the sender is dropped
    };
    State state = State::Incomplete;
    QStringList addresses;
};
HandoverMessage readHandoverMessage(QIODevice& device);
// The message for addresses: the first kMostHandedOver of them that are not too long.
QByteArray handoverMessage(const QStringList& addresses);

// Listens for later starts from the same run directory.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // received is called on the user-interface thread with the addresses of each later start
    // (none when it only asked to be brought forward).
    InstanceServer(const std::filesystem::path& runDirectory,
                   std::function<void(const QStringList&)> received, QObject* parent = nullptr);
    bool isListening() const;

private:
    QLocalServer* server_;
    std::function<void(const QStringList&)> received_;
};

}  // namespace tarvel
