// Decoding of the world effect and entity messages.
#include "quellclient/messages/world_effect_messages.h"

namespace tvk::quellmark::messages {

namespace {

// An unsigned 16-bit id of 65535 stands for -1.
int32_t IdOrNone(uint16_t v) { return v == 65535 ? -1 : int32_t(v); }

// Fine offsets within the tile of hint-arrow kinds 2 to 6: the centre, then
// the west, east, south and north edges.
constexpr int32_t HINT_OFFSETS[5][2] = {{64, 64}, {0, 64}, {128, 64}, {64, 0}, {64, 128}};

}  // namespace

// The reads follow the wire order, not the order of the struct. The end tile comes as signed
// offsets from the source, which the handler adds up.
bool Decode(core::SuperPacket& p, ProjAnimSpecific& out) {
    out.dx = p.g1s_alt1();
    out.endHeight = p.g1_alt2();
    out.dz = p.g1s_alt1();
    out.spotAnim = p.g2_alt2();
    out.target = p.g3s();
    out.endCycle = p.g2_alt1();
    out.startHeight = p.g1_alt1();
    out.startCycle = p.g2_alt3();
    // For example 0x183023 has base 24, 48 and offsets 2, 3, giving tile 26, 51. The sum can reach
    // 262, so handlers must check the range before using it.
    out.source = UnpackBuildTile(p.g3_alt2());
    out.angle = p.g1_alt3();
    out.startDistance = 0;
    return p.Ok();
}

bool Decode(core::SuperPacket& p, LocAnimSpecific& out) {
    out.tile = UnpackBuildTile(p.g3_alt2());
    const int32_t shapeAndRotation = p.g1_alt3();
    // One byte holds both: 42 gives shape 10 and rotation 2.
    out.shape = (shapeAndRotation >> 2) & 63;
    out.rotation = shapeAndRotation & 3;
    out.sequence = p.g2();
    return p.Ok();
}

bool Decode(core::SuperPacket& p, MapAnimSpecific& out) {
    out.spotAnim = p.g2();
    out.tile = UnpackBuildTile(p.g3_alt2());
    out.height = p.g1_alt1();
    out.delay = p.g2_alt2();
    return p.Ok();
}

bool DecodeNpcAnim(core::SuperPacket& p, EntityAnimSpecific& out) {
    out.sequence = IdOrNone(p.g2_alt3());
    out.delay = p.g1_alt1();
    out.index = p.g2_alt1();
    return p.Ok();
}

bool DecodePlayerAnim(core::SuperPacket& p, EntityAnimSpecific& out) {
    out.sequence = IdOrNone(p.g2_alt1());
    out.delay = p.g1_alt3();
    out.index = -1;
    return p.Ok();
}

namespace {
// The height is the signed high half and the delay the unsigned low half: 0xFFF60014 gives height
// -10 and delay 20. The cast before the shift is what keeps the sign.
void SplitHeightAndDelay(uint32_t v, EntitySpotAnimSpecific& out) {
    out.height = int32_t(v) >> 16;
    out.delay = int32_t(v & 0xFFFF);
}
}  // namespace

bool DecodeNpcSpotAnim(core::SuperPacket& p, EntitySpotAnimSpecific& out) {
    out.index = p.g2_alt2();
    out.slot = p.g1_alt1();
    out.spotAnim = p.g2_alt2();
    SplitHeightAndDelay(p.g4_alt2(), out);
    return p.Ok();
}

// Holds the same fields as the NPC form but in another order and with other byte layouts, so the
// two cannot share one reader.
bool DecodePlayerSpotAnim(core::SuperPacket& p, EntitySpotAnimSpecific& out) {
    out.slot = p.g1_alt1();
    SplitHeightAndDelay(p.g4_alt2(), out);
    out.spotAnim = p.g2();
    out.index = p.g2_alt1();
    return p.Ok();
}

bool Decode(core::SuperPacket& p, NpcHeadIconSpecific& out) {
    out.spriteIndex = p.g2s_alt1();
    out.slot = p.g1();
    out.index = p.g2();
    out.spriteGroup = int32_t(p.g4_alt2());
    return p.Ok();
}

bool Decode(core::SuperPacket& p, const HintArrow& shown, HintArrow& out) {
    // Works on a copy, so a failed read leaves the output untouched, and fields this kind does not
    // send keep their shown values.
    HintArrow arrow = shown;
    arrow.kind = p.g1();
    if (arrow.kind == 1) {
        arrow.npc = p.g2();
    } else if (arrow.kind >= 2 && arrow.kind <= 6) {
        // The offsets must be looked up before the kind is overwritten with 2. Kind 3 takes row 1,
        // the west edge; after the overwrite every kind would get the centre.
        arrow.offsetX = HINT_OFFSETS[arrow.kind - 2][0];
        arrow.offsetZ = HINT_OFFSETS[arrow.kind - 2][1];
        arrow.kind = 2;
        arrow.x = p.g2();
        arrow.z = p.g2();
        arrow.height = p.g1();
    } else if (arrow.kind == 10) {
        arrow.player = p.g2();
    }
    if (!p.Ok()) return false;
    out = arrow;
    return true;
}

bool DecodeMapFlag(core::SuperPacket& p, int32_t& x, int32_t& z) {
    const int32_t rx = p.g1();
    const int32_t rz = p.g1();
    if (!p.Ok()) return false;
    // Each byte is treated on its own: 255, 40 gives 0, 40.
    x = rx == 255 ? 0 : rx;
    z = rz == 255 ? 0 : rz;
    return true;
}

}  // namespace tvk::quellmark::messages
