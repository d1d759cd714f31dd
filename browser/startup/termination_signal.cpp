/*
 * Carries a termination signal from the handler to the event loop: the handler writes one byte
 * into a socket pair, the notifier wakes on the other end, and its lambda closes the window.
 */
#include "browser/startup/termination_signal.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

namespace tarvel {
namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the window closes from the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void closeOnTerminationSignal(QWidget* window) {
    // The pair is kept for the rest of the process, so a call after a successful one returns here,
    // whatever its window.
    if (signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, window);
    const QPointer<QWidget> watched(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [watched] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
        if (watched) {
            watched->close();
        }
    });
    // Installed last, so that the handler never runs before the pair it writes to exists.
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tarvel
