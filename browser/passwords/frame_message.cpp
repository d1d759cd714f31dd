/*
 * Turns the text of a page message into a FrameMessage, or into nothing as soon as a check fails.
 * The word itself lies open under "message" or sealed under "relayed"; the sealed one is decoded
 * from base64, unsealed and held against the origin named outside the seal. Both ways meet at the
 * end, where type and origin are read from the same body.
 */
#include "browser/passwords/frame_message.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "browser/passwords/password_csv.h"

namespace tarvel {

std::optional<FrameMessage> readFrameMessage(const QString& text, const QByteArray& key) {
    // Text that is no JSON object gives an empty one, which the kind test turns away.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    if (object.value("kind").toString() != QLatin1String("passwords")) {
        return std::nullopt;
    }
    FrameMessage message;
    if (object.contains("message")) {
        message.body = object.value("message").toObject();
    } else {
        const QJsonObject relayed = object.value("relayed").toObject();
        const auto plain =
            unseal({QByteArray::fromBase64(relayed.value("iv").toString().toLatin1()),
                    QByteArray::fromBase64(relayed.value("data").toString().toLatin1())},
                   key);
        if (!plain) {
            return std::nullopt;
        }
        message.body = QJsonDocument::fromJson(*plain).object();
        if (message.body.value("origin").toString() != relayed.value("origin").toString()) {
            return std::nullopt;
        }
        message.relayed = true;
        const QJsonArray offset = relayed.value("offset").toArray();
        const double x = offset.at(0).toDouble();
        const double y = offset.at(1).toDouble();
        // A frame lies within a page's reach, never a billion pixels away.
        if (x > -1e6 && x < 1e6 && y > -1e6 && y < 1e6) {
            message.offset = QPoint(static_cast<int>(x), static_cast<int>(y));
        }
    }
    message.type = message.body.value("type").toString();
    message.origin =
        QString::fromStdString(loginOrigin(message.body.value("origin").toString().toStdString()));
    // loginOrigin gives an empty text for anything but http(s), so a frame of another scheme ends
    // here.
    if (message.origin.isEmpty() || message.type.isEmpty()) {
        return std::nullopt;
    }
    return message;
}

}  // namespace tarvel
