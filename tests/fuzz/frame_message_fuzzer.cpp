// Any text as a page's message to the passwords (the top frame passes on what other frames post
// to it): read without failing, and a relayed word taken only when sealed with the key and naming
// the origin it came from. A word sealed from the fuzzer's pieces reads back as it was sealed;
// the same word with one byte of its seal changed is refused.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

#include "browser/passwords/frame_message.h"
#include "browser/passwords/password_csv.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

QString text(std::string_view piece) {
    return QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
}

QString relayed(const QString& origin, const tarvel::Sealed& sealed) {
    return QString::fromUtf8(
        QJsonDocument(
            QJsonObject{
                {"kind", "passwords"},
                {"relayed", QJsonObject{{"origin", origin},
                                        {"iv", QString::fromLatin1(sealed.iv.toBase64())},
                                        {"data", QString::fromLatin1(sealed.data.toBase64())}}}})
            .toJson(QJsonDocument::Compact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray key(32, '\x42');
    tarvel::fuzz::FuzzInput input(data, size);
    const QString origin = text(input.piece());
    const QString type = text(input.piece());
    const QString password = text(input.piece());
    const QString rest = text(input.rest());

    if (const auto read = tarvel::readFrameMessage(rest, key)) {
        check(!read->type.isEmpty() && !read->origin.isEmpty());
        check(QString::fromStdString(tarvel::loginOrigin(read->origin.toStdString())) ==
              read->origin);
    }

    const QByteArray plain =
        QJsonDocument(QJsonObject{{"type", type}, {"origin", origin}, {"password", password}})
            .toJson(QJsonDocument::Compact);
    const tarvel::Sealed sealed = tarvel::seal(plain, key);
    const auto read = tarvel::readFrameMessage(relayed(origin, sealed), key);
    const bool wanted = !type.isEmpty() && !tarvel::loginOrigin(origin.toStdString()).empty();
    check(read.has_value() == wanted);
    if (read) {
        check(read->relayed && read->type == type &&
              read->body.value("password").toString() == password);
    }
    // Another origin named by the top frame, or a changed seal, is refused.
    check(!tarvel::readFrameMessage(relayed(origin + "x", sealed), key));
    tarvel::Sealed changed = sealed;
    if (!changed.data.isEmpty()) {
        const std::size_t at = rest.size() % static_cast<std::size_t>(changed.data.size());
        changed.data[static_cast<qsizetype>(at)] ^= 1;
        check(!tarvel::readFrameMessage(relayed(origin, changed), key));
    }
    return 0;
}
