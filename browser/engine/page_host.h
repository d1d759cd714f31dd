#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWebEnginePage;

namespace tarvel {

// What the browser's own scripts in a page's main frame reach through the page's web channel,
// in the browser's world alone (the page's scripts never see the channel): post() hands their
// message on.
class PageHost : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString& message)>;
    PageHost(Receiver receiver, QObject* parent)
        : QObject(parent), receiver_(std::move(receiver)) {}

    Q_INVOKABLE void post(const QString& message) {
        if (receiver_) {
            receiver_(message);
        }
    }

    // Gives the page a channel with a host that calls receiver.
    static void attachTo(QWebEnginePage* page, Receiver receiver);
    // The script that makes __tarvelPost(message) in the browser's world of each main frame; it
    // waits for the channel to open, keeping what was posted meanwhile.
    static QString script();

private:
    Receiver receiver_;
};

}  // namespace tarvel
