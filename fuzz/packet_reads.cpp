// The byte packet's readers and its bit access, driven by a sequence of reads
// the input chooses: the first byte says how many choice bytes follow, the
// rest is the packet. Whatever is read, a reader never leaves the data and a
// failed packet stays failed.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "fuzz_input.h"

namespace {

using tvk::Packet;

// Runs one reader on the packet. The values read are mostly dropped, since the caller judges only
// position and failure state after each call. Operands such as lengths, positions and bit widths
// come from `ops`, not from the packet, so choosing them never moves the packet's own position.
void ReadOne(Packet& packet, tvk::fuzz::FuzzInput& ops) {
    const uint8_t op = ops.Byte();
    // The remainder picks the reader and the rest of the byte is left as a spare operand: 90 gives
    // case 10 with 90 / 40 = 2 as its argument. A new case needs the modulus raised with it, which
    // changes what existing inputs mean.
    switch (op % 40) {
        case 0:
            packet.g1();
            break;
        case 1:
            packet.g1s();
            break;
        case 2:
            packet.g2();
            break;
        case 3:
            packet.g2s();
            break;
        case 4:
            packet.g3();
            break;
        case 5:
            packet.g3s();
            break;
        case 6:
            packet.g4();
            break;
        case 7:
            packet.g4s();
            break;
        case 8:
            packet.g8();
            break;
        case 9:
            packet.gFloat();
            break;
        case 10:
            packet.gX(op / 40);
            break;  // 0 to 6, the illegal 0 included
        case 11:
            packet.gVarInt();
            break;
        case 12:
            packet.gSmart1or2();
            break;
        case 13:
            packet.gSmart1or2s();
            break;
        case 14:
            packet.gSmart1Or2Minus1();
            break;
        case 15:
            packet.gSmart2or4();
            break;
        case 16:
            packet.gSmart2or4s();
            break;
        case 17: {
            // Bit 6 serves as the flag. Of the op bytes that land here (17, 57, 97, 137, 177, 217)
            // only 97 and 217 have it set, so both settings are reachable.
            const std::string text = packet.gStringCP1252ToUTF8(op & 0x40);
            FUZZ_CHECK(text.find('\0') == std::string::npos);
            break;
        }
        case 18: {
            std::string text;
            packet.gStringNoConversion(text, op & 0x40);
            break;
        }
        case 19: {
            uint8_t out[256];
            // A byte is at most 255, so the 256-byte buffer holds any length asked for.
            const uint8_t n = ops.Byte();
            packet.gArrayBuffer(out, 0, n);
            break;
        }
        case 20: {
            int32_t out[64];
            // Modulo 65 gives 0 to 64, so both an empty read and one that fills the array are
            // tried.
            packet.g4sArr(out, ops.Byte() % 65);
            break;
        }
        case 21: {
            Packet target(ops.Byte());
            // Gives 0 to size + 1, so the target may start exactly at its end or one past it.
            // Adding 2 also keeps the divisor above zero when the target has no bytes.
            target.SetPos(ops.Byte() % (target.GetSize() + 2));
            packet.gArrayBuffer(target, ops.Byte());
            break;
        }
        case 22:
            packet.g1_alt1();
            break;
        case 23:
            packet.g1_alt2();
            break;
        case 24:
            packet.g1_alt3();
            break;
        case 25:
            packet.g2_alt1();
            break;
        case 26:
            packet.g2_alt2();
            break;
        case 27:
            packet.g2_alt3();
            break;
        case 28:
            packet.g3s_alt1();
            break;
        case 29:
            packet.g3_alt2();
            break;
        case 30:
            packet.g3_alt3();
            break;
        case 31:
            packet.g4_alt1();
            break;
        case 32:
            packet.g4_alt2();
            break;
        case 33:
            packet.g4s_alt3();
            break;
        case 34: {
            uint8_t out[256];
            packet.gArrayBuffer_alt2(out, 0, ops.Byte());
            break;
        }
        case 35: {
            // A run of bit fields; the position moves on to the next whole
            // byte when the bit reader ends.
            Packet::Bit bits(packet);
            const uint8_t count = ops.Byte() % 16;
            for (uint8_t i = 0; i < count; ++i) {
                // Widths run from 0 to 33, each taken from its own choice byte.
                bits.gBit(ops.Byte() % 34);  // 33 is past the limit
            }
            break;
        }
        case 36:
            // Can move backwards as well as forwards, to one past the end at most; Skip below only
            // takes an unsigned distance.
            packet.SetPos(ops.Byte() % (packet.GetSize() + 2));
            break;
        case 37:
            packet.Skip(ops.Byte());
            break;
        case 38:
            packet.gT<uint16_t>();
            break;
        case 39:
            packet.gTPE<uint32_t>();
            break;
    }
}

// The little-endian and array readers of the read-only view.
void ReadView(tvk::PacketView& view, tvk::fuzz::FuzzInput& ops) {
    const uint8_t op = ops.Byte();
    switch (op % 6) {
        case 0:
            view.g2LE();
            break;
        case 1:
            view.g4LE();
            break;
        case 2:
            view.gFloatLE();
            break;
        case 3: {
            uint16_t out[128];
            // The count runs from 0 to 128, the full array included.
            view.g2Arr(out, ops.Byte() % 129);
            break;
        }
        case 4: {
            int16_t out[128];
            view.g2sArrLE(out, ops.Byte() % 129);
            break;
        }
        case 5:
            view.gSmart1or2();
            break;
    }
}

}  // namespace

TVK_FUZZ_TARGET(packet_reads) {
    tvk::fuzz::FuzzInput input(data, size);
    // With input bytes 2, 6, 0 and then the body, two choices are taken: case 6 runs g4 on the
    // body, then case 0 runs g1 after it.
    const size_t choices = input.Byte();
    const std::string_view opBytes = input.Bytes(choices);
    const std::string_view body = input.Rest();

    tvk::fuzz::FuzzInput ops(reinterpret_cast<const uint8_t*>(opBytes.data()), opBytes.size());
    Packet packet(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    bool failed = false;
    // Every pass takes at least one choice byte, so the loop is bounded by the choices and not by
    // the body, and reads go on after the packet has failed.
    while (!ops.Empty()) {
        ReadOne(packet, ops);
        FUZZ_CHECK(packet.GetPos() <= packet.GetSize() || !packet.Ok());
        // A failure is sticky: readers after it return zero.
        if (failed) FUZZ_CHECK(!packet.Ok());
        // Updated after the check above, so that check compares the state before this read with
        // the state after it.
        failed = !packet.Ok();
    }

    // The same choices are replayed from the start on a fresh view of the same body, but mean
    // other reads: byte 9 was gFloat above and is g2Arr here, as 9 % 6 is 3.
    tvk::fuzz::FuzzInput viewOps(reinterpret_cast<const uint8_t*>(opBytes.data()), opBytes.size());
    tvk::PacketView view(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    while (!viewOps.Empty()) {
        ReadView(view, viewOps);
        FUZZ_CHECK(view.GetPos() <= view.GetSize() || !view.Ok());
    }
    return 0;
}
