#include "browser/safety/desktop_notification.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QSystemTrayIcon>
#include <QUrl>

#include "browser/navigation/host_display.h"

namespace tarvel {

bool showDesktopNotification(const QString& title, const QString& message, const QString& origin) {
    const QUrl url(origin);
    const QString host = url.host().isEmpty() ? displayedAddress(origin)
                                              : displayedHost(url.host(QUrl::FullyEncoded));
    const QString body = message.isEmpty() ? host : message + QStringLiteral("\n") + host;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
                               QStringLiteral("/org/freedesktop/Notifications"),
                               QStringLiteral("org.freedesktop.Notifications"), bus);
        if (service.isValid()) {
            const QDBusReply<uint> reply = service.call(
                QStringLiteral("Notify"), QStringLiteral("Tarvel浏览器"), 0u,
                QStringLiteral("tarvel"), title, body, QStringList(), QVariantMap(), -1);
            if (reply.isValid()) {
                return true;
            }
        }
    }
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        static QSystemTrayIcon* tray = [] {
            auto* icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
            icon->show();
            return icon;
        }();
        tray->showMessage(title, body);
        return true;
    }
    return false;
}

}  // namespace tarvel
