// The world effect and entity messages' payloads, one decoder chosen by the
// first byte: a decoder that succeeds gives tiles, shapes, rotations, slots
// and hint-arrow kinds inside the ranges its fields allow.
#include "fuzz_registry.h"
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "quellclient/messages/world_effect_messages.h"

using namespace tvk::quellmark;
using namespace tvk::quellmark::messages;

namespace {

bool TileInRange(const BuildTile& tile) { return tile.x >= 0 && tile.x <= 262 && tile.z >= 0 && tile.z <= 262; }

}  // namespace

// The selector is taken off first, so positions in p count from the start of the payload. Paired
// cases share one result struct and differ only in the decoder called.
TVK_FUZZ_TARGET(world_effect_messages) {
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t which = in.Choice(9);
    const std::string_view rest = in.Rest();
    core::SuperPacket p(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    switch (which) {
        case 0: {
            ProjAnimSpecific proj;
            if (Decode(p, proj)) {
                FUZZ_CHECK(TileInRange(proj.source));
                FUZZ_CHECK(proj.dx >= -128 && proj.dx <= 127 && proj.dz >= -128 && proj.dz <= 127);
                // The target must fit a signed 24-bit number, -8388608 to 8388607.
                FUZZ_CHECK(proj.target >= -(1 << 23) && proj.target < (1 << 23));
                // A successful decode must consume exactly 17 bytes, however many more the input
                // holds.
                FUZZ_CHECK(p.GetPos() == 17);
            }
            break;
        }
        case 1: {
            LocAnimSpecific anim;
            if (Decode(p, anim)) {
                FUZZ_CHECK(TileInRange(anim.tile));
                FUZZ_CHECK(anim.shape >= 0 && anim.shape <= 63 && anim.rotation >= 0 && anim.rotation <= 3);
            }
            break;
        }
        case 2: {
            MapAnimSpecific anim;
            if (Decode(p, anim)) FUZZ_CHECK(TileInRange(anim.tile));
            break;
        }
        case 3:
        case 4: {
            EntityAnimSpecific anim;
            // -1 is allowed as a sequence but 65535 is not, so the largest accepted value is
            // 65534.
            if (which == 3 ? DecodeNpcAnim(p, anim) : DecodePlayerAnim(p, anim))
                FUZZ_CHECK(anim.sequence >= -1 && anim.sequence < 65535);
            break;
        }
        case 5:
        case 6: {
            EntitySpotAnimSpecific spot;
            if (which == 5 ? DecodeNpcSpotAnim(p, spot) : DecodePlayerSpotAnim(p, spot))
                FUZZ_CHECK(spot.slot >= 0 && spot.slot <= 255 && spot.delay >= 0 && spot.delay <= 65535);
            break;
        }
        case 7: {
            NpcHeadIconSpecific icon;
            if (Decode(p, icon)) FUZZ_CHECK(icon.slot >= 0 && icon.slot <= 255);
            break;
        }
        default: {
            HintArrow arrow;
            // The second argument is a freshly built arrow, so the result does not depend on an
            // arrow decoded from an earlier input.
            if (Decode(p, HintArrow(), arrow)) {
                // Kinds 3 to 6 must not come out of a successful decode: 2 and 7 pass, 3 fails.
                FUZZ_CHECK(arrow.kind < 3 || arrow.kind > 6);
                FUZZ_CHECK(arrow.offsetX >= 0 && arrow.offsetX <= 128 && arrow.offsetZ >= 0 && arrow.offsetZ <= 128);
            }
            int32_t x = 0;
            int32_t z = 0;
            // The arrow decoder may already have moved p, so the map flag gets its own packet over
            // the same bytes and starts at the first one. It runs whether or not the arrow
            // decoded.
            core::SuperPacket flag(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
            // The upper bound is exclusive: 254 is the largest coordinate a successful decode may
            // give, and 255 fails.
            if (DecodeMapFlag(flag, x, z)) FUZZ_CHECK(x >= 0 && x < 255 && z >= 0 && z < 255);
            break;
        }
    }
    return 0;
}
