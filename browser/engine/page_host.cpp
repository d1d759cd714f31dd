/*
 * Links scripts in a page's application world to a C++ receiver: attachTo puts a host object on
 * the page's web channel, and script() supplies the code that opens the channel and posts to it.
 */
#include "browser/engine/page_host.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace tarvel {

void PageHost::attachTo(QWebEnginePage* page, Receiver receiver) {
    // The page owns the channel and the channel the host, so both go with the page. The script
    // looks the host up by the registered name.
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("host"), new PageHost(std::move(receiver), channel));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
}

QString PageHost::script() {
    // Built once, with the channel library ahead of the code that uses it.
    static const QString source = [] {
        QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        library.open(QIODevice::ReadOnly);
        return QString::fromUtf8(library.readAll()) + QStringLiteral(R"js(
(() => {
    if (globalThis.__tarvelPost !== undefined || typeof qt === "undefined") {
        return;
    }
    let host = null;
    const waiting = [];
    globalThis.__tarvelPost = (message) => {
        if (host !== null) {
            host.post(message);
        } else {
            waiting.push(message);
        }
    };
    new QWebChannel(qt.webChannelTransport, (channel) => {
        host = channel.objects.host;
        for (const message of waiting.splice(0)) {
            host.post(message);
        }
    });
})();
)js");
    }();
    return source;
}

}  // namespace tarvel
