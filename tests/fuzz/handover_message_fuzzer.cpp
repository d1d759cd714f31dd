// Any bytes on the hand-over socket, read as they come: a message is taken whole or not at all,
// never holds more than a message may, and what is taken is what its sender meant.
#include <QBuffer>
#include <cstdint>

#include "browser/navigation/instance_handover.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using State = tarvel::HandoverMessage::State;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    const tarvel::HandoverMessage message = tarvel::readHandoverMessage(buffer);
    switch (message.state) {
        case State::Incomplete:
            check(buffer.pos() == 0 && message.addresses.isEmpty());
            break;
        case State::Refused:
            check(message.addresses.isEmpty());
            break;
        case State::Complete: {
            check(message.addresses.size() <= static_cast<qsizetype>(tarvel::kMostHandedOver));
            // Its bytes are the message the sender makes of those addresses.
            const QByteArray again = tarvel::handoverMessage(message.addresses);
            check(buffer.pos() == again.size());
            QBuffer copy;
            copy.setData(again);
            copy.open(QIODevice::ReadOnly);
            const tarvel::HandoverMessage read = tarvel::readHandoverMessage(copy);
            check(read.state == State::Complete && read.addresses == message.addresses);
            break;
        }
    }
    return 0;
}
