#pragma once

#include <QString>

namespace tarvel {

// Shows a page's notification on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), or as the system tray's message where
// that service is missing. False when neither is there.
bool showDesktopNotification(const QString& title, const QString& message, const QString& origin);

}  // namespace tarvel
