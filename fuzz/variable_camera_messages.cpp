// The variable, stat, inventory and camera messages' payloads, one decoder
// chosen by the first byte: a decoder that succeeds gives ids, slots, tiles
// and angles inside the ranges their fields allow, and never more slots
// than the bytes could hold.
#include "fuzz_registry.h"
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "quellclient/messages/camera_messages.h"
#include "quellclient/messages/variable_messages.h"

using namespace tvk::quellmark;
using namespace tvk::quellmark::messages;

namespace {

// The parameter is a full int32_t, so a decoded 256 or -1 fails the range test instead of being
// cut down to a byte on the way in.
bool Byte(int32_t v) { return v >= 0 && v <= 255; }
bool Short(int32_t v) { return v >= 0 && v <= 65535; }
bool SignedShort(int32_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

// One selector picks the decoder and the remaining bytes become its payload. A decoder that
// returns false is an accepted outcome: the field checks run only after a success.
TVK_FUZZ_TARGET(variable_camera_messages) {
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t which = in.Choice(12);
    const std::string_view rest = in.Rest();
    core::SuperPacket p(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    switch (which) {
        case 0:
        case 1: {
            VarpSet varp;
            if (which == 0 ? DecodeVarpLarge(p, varp) : DecodeVarpSmall(p, varp)) {
                FUZZ_CHECK(Short(varp.id));
                // Both forms fill the same VarpSet, but the small one must give a value that fits
                // a signed byte, so 127 passes and 128 does not.
                if (which == 1) FUZZ_CHECK(varp.value >= -128 && varp.value <= 127);
            }
            break;
        }
        case 2: {
            StatUpdate stat;
            if (Decode(p, stat)) FUZZ_CHECK(Byte(stat.stat) && Byte(stat.level));
            break;
        }
        case 3:
        case 4: {
            InvUpdate inv;
            if (which == 3 ? DecodeInvFull(p, inv) : DecodeInvPartial(p, inv)) {
                FUZZ_CHECK(Short(inv.inventory));
                // Each slot has to be paid for by at least one payload byte, so a large slot count
                // in a short message cannot grow the list past the input.
                FUZZ_CHECK(inv.slots.size() <= rest.size());
                FUZZ_CHECK(p.GetPos() <= p.GetSize());
                for (size_t i = 0; i < inv.slots.size(); ++i) {
                    const InvSlot& slot = inv.slots[i];
                    FUZZ_CHECK(Short(slot.object));
                    FUZZ_CHECK(slot.slot >= 0 && slot.slot <= 32767);
                    // The full form must number its slots from 0 without gaps, so the third entry
                    // is slot 2. The partial form may name any slots, so only the range above
                    // applies to it.
                    if (which == 3) FUZZ_CHECK(slot.slot == int32_t(i));
                    // In a partial update, object 0 must come with a count of 0; a leftover count
                    // there would describe items that have no object.
                    if (slot.object == 0 && which == 4) FUZZ_CHECK(slot.count == 0);
                }
            }
            break;
        }
        case 5: {
            CamRateTarget target;
            if (Decode(p, target))
                FUZZ_CHECK(Byte(target.x) && Byte(target.z) && Short(target.height) && Byte(target.rate2));
            break;
        }
        case 6:
        case 7: {
            CamMoveToCycles move;
            if (which == 6 ? DecodeMoveToCycles(p, move) : DecodeMoveToArc(p, move))
                FUZZ_CHECK(Byte(move.x) && Byte(move.thirdZ) && Short(move.cycles) && Byte(move.easing));
            break;
        }
        case 8: {
            CamRotateToCoordinate rotate;
            if (Decode(p, rotate)) FUZZ_CHECK(Short(rotate.cycles) && Byte(rotate.easing));
            break;
        }
        case 9: {
            CamRotate rotate;
            if (Decode(p, rotate)) {
                FUZZ_CHECK(SignedShort(rotate.yaw) && SignedShort(rotate.pitch));
                // The decoded fields serve here only as varied input for the angle calculation.
                // The check above has bounded yaw and pitch, so the products fit in 32 bits:
                // -32768 * 4096 is -134217728. Whatever the direction, pitch must land in 128 to
                // 383 and yaw in 0 to 2047.
                const LookAngles angles = AnglesTowards(rotate.yaw * 4096, rotate.pitch * 4096, rotate.cycles - 32768);
                FUZZ_CHECK(angles.pitch >= 128 && angles.pitch <= 383);
                FUZZ_CHECK(angles.yaw >= 0 && angles.yaw <= 2047);
            }
            break;
        }
        case 10: {
            CamShake shake;
            if (Decode(p, shake)) FUZZ_CHECK(Byte(shake.axis) && Byte(shake.rate));
            break;
        }
        default: {
            CamSmoothReset reset;
            if (Decode(p, reset)) FUZZ_CHECK(Byte(reset.moveRate) && Byte(reset.lookRate2));
            break;
        }
    }
    return 0;
}
