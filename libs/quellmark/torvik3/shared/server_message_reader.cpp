/*
 * Takes one message off the wire in step with the incoming ISAAC stream: type, length, then
 * payload. The stream must advance by exactly one value per masked byte, or every later type would
 * unmask wrongly. ReadServerMessage builds on ReadMessageType and assigns its output only when the
 * whole message has arrived.
 */
#include "quellmark/torvik3/shared/server_message_reader.h"

#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark::shared {

int32_t UnmaskMessageType(const uint8_t* bytes, bool twoBytes, Isaac& incoming) {
    // The cast keeps the low eight bits, so the subtraction wraps: a byte of 5 less a value of 10
    // gives 251.
    const int32_t first = static_cast<uint8_t>(bytes[0] - incoming.TakeNextValue());
    if (!twoBytes) return first;
    return first << 8 | static_cast<uint8_t>(bytes[1] - incoming.TakeNextValue());
}

ReadResult ReadMessageType(ByteWire& wire, Isaac& incoming, core::SuperPacket& header, int32_t& type, Error* error) {
    uint8_t* bytes = header.GetDataPtr();
    if (!wire.Read(bytes, 1, error)) return ReadResult::READ_FAILED;
    const bool twoBytes = IsTwoByteType(bytes[0], incoming);
    if (twoBytes && !wire.Read(bytes + 1, 1, error)) return ReadResult::READ_FAILED;
    type = UnmaskMessageType(bytes, twoBytes, incoming);
    // ReadServerMessage indexes SIZES with this type, so one past the table has to stop here.
    return type >= ServerProt::NUM_PROT_IDS ? ReadResult::BAD_TYPE : ReadResult::OK;
}

ReadResult ReadServerMessage(ByteWire& wire, Isaac& incoming, core::SuperPacket& header, ServerMessage& out,
                             Error* error) {
    int32_t type = 0;
    const ReadResult typeRead = ReadMessageType(wire, incoming, header, type, error);
    if (typeRead != ReadResult::OK) return typeRead;
    int32_t size = ServerProt::SIZES[type];
    uint8_t* bytes = header.GetDataPtr();
    if (size == -2) {
        if (!wire.Read(bytes, 2, error)) return ReadResult::READ_FAILED;
        // The high byte comes first: 1 and 44 give 300.
        size = bytes[0] << 8 | bytes[1];
    } else if (size == -1) {
        if (!wire.Read(bytes, 1, error)) return ReadResult::READ_FAILED;
        size = bytes[0];
    }
    core::SuperPacket payload(static_cast<uint64_t>(size));
    if (size > 0 && !wire.Read(payload.GetDataPtr(), static_cast<uint32_t>(size), error))
        return ReadResult::READ_FAILED;
    // The web address is masked whole: it must not be read off the wire.
    if (type == ServerProt::URL_OPEN) {
        uint8_t* p = payload.GetDataPtr();
        for (int32_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(p[i] - incoming.TakeNextValue());
    }
    payload.SetPos(0);
    out = ServerMessage(type, std::move(payload));
    return ReadResult::OK;
}

}  // namespace tvk::quellmark::shared
