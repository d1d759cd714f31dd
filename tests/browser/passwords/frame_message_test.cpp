#include "browser/passwords/frame_message.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvel {
namespace {

const QByteArray kKey(32, '\x07');

QString json(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString relayedBy(const QString& seenOrigin, const QJsonObject& body, const QByteArray& key) {
    const Sealed sealed = seal(QJsonDocument(body).toJson(QJsonDocument::Compact), key);
    return json({{"kind", "passwords"},
                 {"relayed", QJsonObject{{"origin", seenOrigin},
                                         {"iv", QString::fromLatin1(sealed.iv.toBase64())},
                                         {"data", QString::fromLatin1(sealed.data.toBase64())},
                                         {"offset", QJsonArray{12.5, 40}}}}});
}

// The top frame's word is taken as it says; a relayed one only sealed with the run's key and
// naming the origin the top frame saw; anything else is dropped.
TEST(FrameMessageTest, WhatIsTakenFromAPage) {
    const QJsonObject sent{{"type", "sent"},
                           {"origin", "https://Login.Example.CN:443"},
                           {"username", "u"},
                           {"password", "p"}};
    const auto top = readFrameMessage(json({{"kind", "passwords"}, {"message", sent}}), kKey);
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->relayed);
    EXPECT_EQ(top->type, "sent");
    EXPECT_EQ(top->origin, "https://login.example.cn");

    const auto relayed =
        readFrameMessage(relayedBy("https://Login.Example.CN:443", sent, kKey), kKey);
    ASSERT_TRUE(relayed);
    EXPECT_TRUE(relayed->relayed);
    EXPECT_EQ(relayed->offset, QPoint(12, 40));
    EXPECT_EQ(relayed->body.value("password").toString(), "p");

    const std::vector<std::pair<const char*, QString>> refused = {
        {"another key", relayedBy("https://Login.Example.CN:443", sent, QByteArray(32, '\x08'))},
        {"another origin seen", relayedBy("https://evil.example.cn", sent, kKey)},
        {"not sealed", json({{"kind", "passwords"}, {"relayed", sent}})},
        {"another kind", json({{"kind", "drop"}, {"message", sent}})},
        {"no type",
         json({{"kind", "passwords"}, {"message", QJsonObject{{"origin", "https://a.cn"}}}})},
        {"not a page's origin",
         json({{"kind", "passwords"},
               {"message", QJsonObject{{"type", "sent"}, {"origin", "file://"}}}})},
        {"not JSON", "{kind: passwords"},
    };
    for (const auto& [what, text] : refused) {
        EXPECT_FALSE(readFrameMessage(text, kKey)) << what;
    }
}

}  // namespace
}  // namespace tarvel
