#pragma once
// Reads one framed server message: the type, one or two bytes each less the
// next incoming ISAAC value (a first byte decoding to 128 or more means a
// second follows and a 15-bit type), the length from the server size table
// and the payload. Type 51's payload is masked too, one value per byte.
#include <cstdint>

#include "encryption/isaac.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/byte_wire.h"
#include "quellmark/torvik3/shared/server_message.h"

namespace tvk::quellmark::shared {

enum class ReadResult : uint8_t {
    OK,
    READ_FAILED,  // the wire closed, failed or timed out
    BAD_TYPE,     // a type of ServerProt::NUM_PROT_IDS or more
};

// Whether a masked first type byte has a second behind it (peeks at the
// stream without taking a value).
inline bool IsTwoByteType(uint8_t first, Isaac& incoming) {
    return ((first - incoming.PollNextValue()) & 0x80) != 0;
}
// Unmasks the type's one or two bytes, taking one value each. Every type
// fits one byte; a two-byte type comes out as 32768 or more, which no
// message has.
int32_t UnmaskMessageType(const uint8_t* bytes, bool twoBytes, Isaac& incoming);

// The masked type at the wire: one byte, or two when the first unmasks to 128
// or more. header is scratch for the bytes read (two at least).
ReadResult ReadMessageType(ByteWire& wire, Isaac& incoming, core::SuperPacket& header, int32_t& type, Error* error);

// One whole message into out; header is scratch for type and length bytes.
ReadResult ReadServerMessage(ByteWire& wire, Isaac& incoming, core::SuperPacket& header, ServerMessage& out,
                             Error* error);

}  // namespace tvk::quellmark::shared
