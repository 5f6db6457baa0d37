// Server message framing with the zero-key stream: one- and two-byte types,
// the length rules of the size table, the masked payload of the web address
// message.
#include "quellmark/torvik3/shared/server_message_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark::shared {
namespace {

// The server and client streams of a test both start from this key and agree only as long as each
// takes the same number of values.
const std::array<int, 4> ZERO_KEY = {0, 0, 0, 0};

// A message as a server frames it: the type masked with the stream's next
// value, then the payload (the web address message's masked too).
std::vector<uint8_t> Frame(Isaac& stream, int type, std::vector<uint8_t> lengthAndPayload) {
    // The sum wraps modulo 256. The type's value has to be drawn before those of the payload,
    // because the reader meets the type first.
    std::vector<uint8_t> bytes = {uint8_t(type + stream.TakeNextValue())};
    if (type == ServerProt::URL_OPEN) {
        // The length stays plain and takes no stream values; masking starts at index 2. For {0, 2,
        // 7, 9} only 7 and 9 are masked, which makes three values with the type.
        const size_t lengthBytes = 2;
        for (size_t i = lengthBytes; i < lengthAndPayload.size(); ++i)
            lengthAndPayload[i] = uint8_t(lengthAndPayload[i] + stream.TakeNextValue());
    }
    bytes.insert(bytes.end(), lengthAndPayload.begin(), lengthAndPayload.end());
    return bytes;
}

TEST(ServerMessageReader, SizeTableHasTheLengthRules) {
    struct Case {
        int type;
        int size;
    };
    // Covers each kind of rule: no payload, a fixed size, a one-byte length (-1) and a two-byte
    // length (-2).
    const Case cases[] = {
        {ServerProt::MIDI_JINGLE, 5},        {ServerProt::PROJANIM_SPECIFIC, 17},     {ServerProt::VARCLAN_DISABLE, 0},
        {ServerProt::UPDATE_FRIENDLIST, -2}, {ServerProt::MESSAGE_FRIENDCHANNEL, -1}, {ServerProt::URL_OPEN, -2},
        {ServerProt::REBUILD_NORMAL, -2},    {ServerProt::UPDATE_UID192, 28},         {ServerProt::RESET_ANIMS, 0},
        {ServerProt::UNRECOGNISED, 19}};
    for (const Case& c : cases) EXPECT_EQ(ServerProt::SIZES[c.type], c.size) << c.type;
}

TEST(ServerMessageReader, ReadsEachLengthRuleInTurn) {
    Isaac server(ZERO_KEY);
    std::vector<uint8_t> wire;
    // All the frames share one server stream. The elements of a braced list are evaluated left to
    // right, so the values are drawn in the order in which the messages stand on the wire.
    for (const auto& part :
         {Frame(server, ServerProt::VARCLAN_DISABLE, {}), Frame(server, ServerProt::MIDI_JINGLE, {1, 2, 3, 4, 5}),
          Frame(server, ServerProt::MESSAGE_FRIENDCHANNEL, {2, 9, 8}),
          Frame(server, ServerProt::UPDATE_FRIENDLIST, {0, 1, 42})}) {
        wire.insert(wire.end(), part.begin(), part.end());
    }
    MemoryWire in(wire);
    // One client stream and one header buffer serve all the reads; a new stream for each message
    // would lose step after the first.
    Isaac client(ZERO_KEY);
    core::SuperPacket header(uint64_t(5000));
    struct Expected {
        int type;
        std::vector<uint8_t> payload;
    };
    // The length bytes are not part of the payload: {2, 9, 8} arrives as {9, 8} and {0, 1, 42} as
    // {42}.
    const Expected expected[] = {{ServerProt::VARCLAN_DISABLE, {}},
                                 {ServerProt::MIDI_JINGLE, {1, 2, 3, 4, 5}},
                                 {ServerProt::MESSAGE_FRIENDCHANNEL, {9, 8}},
                                 {ServerProt::UPDATE_FRIENDLIST, {42}}};
    for (const Expected& e : expected) {
        ServerMessage message;
        ASSERT_EQ(ReadServerMessage(in, client, header, message, nullptr), ReadResult::OK) << e.type;
        EXPECT_EQ(message.type, e.type);
        // Guards the indexing below against a payload of another size.
        ASSERT_EQ(message.p.GetSize(), e.payload.size());
        EXPECT_EQ(message.p.GetPos(), 0u);
        for (size_t i = 0; i < e.payload.size(); ++i) EXPECT_EQ(message.p.GetDataPtr()[i], e.payload[i]);
    }
    ServerMessage none;
    // The wire is used up by now, so a further read has to report failure and not an empty
    // message.
    EXPECT_EQ(ReadServerMessage(in, client, header, none, nullptr), ReadResult::READ_FAILED);
}

TEST(ServerMessageReader, AFirstByteDecodingTo128OrMoreEndsTheConnection) {
    for (int first : {128, 200, 255}) {
        Isaac server(ZERO_KEY);
        const uint8_t masked = uint8_t(first + server.TakeNextValue());
        // The second type byte takes a stream value of its own. The first is the high half of the
        // type, so even 128 followed by 0 gives 128 * 256 = 32768.
        const uint8_t second = uint8_t(0 + server.TakeNextValue());
        MemoryWire in(std::vector<uint8_t>{masked, second});
        Isaac client(ZERO_KEY);
        core::SuperPacket header(uint64_t(5000));
        ServerMessage message;
        int32_t type = 0;
        EXPECT_EQ(ReadMessageType(in, client, header, type, nullptr), ReadResult::BAD_TYPE) << first;
        EXPECT_GE(type, 32768) << first;  // no message has a two-byte type
        EXPECT_EQ(in.Unread(), 0u);       // both type bytes were taken
    }
}

TEST(ServerMessageReader, Type51OfLengthZeroTakesNoValuePastItsType) {
    Isaac server(ZERO_KEY);
    std::vector<uint8_t> wire = Frame(server, ServerProt::URL_OPEN, {0, 0});
    // Framed after the empty message from the same stream, so its masks continue where that one's
    // type left off.
    const std::vector<uint8_t> next = Frame(server, ServerProt::URL_OPEN, {0, 2, 7, 9});
    wire.insert(wire.end(), next.begin(), next.end());
    MemoryWire in(wire);
    Isaac client(ZERO_KEY);
    core::SuperPacket header(uint64_t(5000));
    ServerMessage empty, masked;
    ASSERT_EQ(ReadServerMessage(in, client, header, empty, nullptr), ReadResult::OK);
    // A value taken for the empty payload would shift the stream by one and spoil the second
    // message.
    EXPECT_EQ(empty.p.GetSize(), 0u);
    // The stream is still in step: the next type and payload unmask.
    ASSERT_EQ(ReadServerMessage(in, client, header, masked, nullptr), ReadResult::OK);
    EXPECT_EQ(masked.type, 51);
    // Two bytes remain once the length is taken off, and the checks below index both.
    ASSERT_EQ(masked.p.GetSize(), 2u);
    EXPECT_EQ(masked.p.GetDataPtr()[0], 7);
    EXPECT_EQ(masked.p.GetDataPtr()[1], 9);
}

TEST(ServerMessageReader, ACutPayloadFails) {
    Isaac server(ZERO_KEY);
    // MIDI_JINGLE has a fixed size of 5 and only 2 payload bytes are there, so the type reads well
    // and the payload runs out.
    MemoryWire in(Frame(server, ServerProt::MIDI_JINGLE, {1, 2}));
    Isaac client(ZERO_KEY);
    core::SuperPacket header(uint64_t(5000));
    ServerMessage message;
    EXPECT_EQ(ReadServerMessage(in, client, header, message, nullptr), ReadResult::READ_FAILED);
}

}  // namespace
}  // namespace tvk::quellmark::shared
