#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QString>
#include <optional>

#include "browser/passwords/frame_seal.h"

namespace tarvel {

// What the passwords' script in a frame said, as the browser takes it from its page's message.
struct FrameMessage {
    QString type;    // "forms", "sent" or "choose"
    QString origin;  // the frame's, as passwords are kept by it (loginOrigin)
    QJsonObject body;
    bool relayed = false;  // from a frame below the top one, through it
    QPoint offset;         // where that frame lies in the top one (CSS pixels)
};

// Reads a page's message (any text: the top frame passes on what other frames post to it). A
// relayed word is taken only when it is sealed with key and names the origin the top frame saw
// send it; nothing else is taken from it.
std::optional<FrameMessage> readFrameMessage(const QString& text,
                                             const QByteArray& key = frameSealKey());

}  // namespace tarvel
