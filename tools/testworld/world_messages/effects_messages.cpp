/*
 * Encodes effect and entity messages as byte payloads, each through its own MessageWriter chain.
 * Both the field order and the Alt form chosen for each field belong to the wire format, and they
 * differ between messages that carry the same kind of data. Tiles and height-delay pairs are first
 * packed into one integer, which is then written in a shuffled byte order.
 */
#include "testworld/world_messages/effects_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::effects {

namespace {

constexpr size_t HINT_ARROW_SIZE = 6;

// Puts the height in the high 16 bits and the delay in the low 16. The mask stops a negative delay
// from overwriting the height. Height 92 and delay 5 give 0x005C0005, which P4Alt2 sends as 00 05
// 00 5C.
uint32_t HeightAndDelay(int32_t height, int32_t delay) {
    return (uint32_t(height) << 16) | (uint32_t(delay) & 0xFFFFu);
}

}  // namespace

// Both coordinates must lie in 0 to 255, as a larger z would spill into the byte of x. Tile (50,
// 13) gives 0x300825: 48 and 8 in the high bytes, then offsets 2 and 5. P3Alt2 sends it as 30 25
// 08.
uint32_t PackBuildTile(int32_t x, int32_t z) {
    return (uint32_t(x & ~7) << 16) | (uint32_t(z & ~7) << 8) | (uint32_t(x & 7) << 4) | uint32_t(z & 7);
}

Bytes ProjAnimSpecific(const ProjAnim& proj) {
    return MessageWriter()
        .P1Alt1(proj.dx)
        .P1Alt2(proj.endHeight)
        .P1Alt1(proj.dz)
        .P2Alt2(proj.spotAnim)
        .P3(proj.target)
        .P2Alt1(proj.endCycle)
        .P1Alt1(proj.startHeight)
        .P2Alt3(proj.startCycle)
        .P3Alt2(PackBuildTile(proj.sourceX, proj.sourceZ))
        .P1Alt3(proj.angle)
        .GetBytes();
}

// Shape and rotation share a byte, with the rotation in the low two bits: shape 10 with rotation 1
// is 41, sent by P1Alt3 as 87.
Bytes LocAnimSpecific(int32_t x, int32_t z, int32_t shape, int32_t rotation, int32_t sequence) {
    return MessageWriter().P3Alt2(PackBuildTile(x, z)).P1Alt3((shape << 2) | (rotation & 3)).P2(sequence).GetBytes();
}

Bytes MapAnimSpecific(int32_t spotAnim, int32_t x, int32_t z, int32_t height, int32_t delay) {
    return MessageWriter().P2(spotAnim).P3Alt2(PackBuildTile(x, z)).P1Alt1(height).P2Alt2(delay).GetBytes();
}

Bytes NpcAnimSpecific(int32_t npc, int32_t sequence, int32_t delay) {
    return MessageWriter().P2Alt3(sequence).P1Alt1(delay).P2Alt1(npc).GetBytes();
}

Bytes NpcSpotAnimSpecific(int32_t npc, int32_t slot, int32_t spotAnim, int32_t height, int32_t delay) {
    return MessageWriter().P2Alt2(npc).P1Alt1(slot).P2Alt2(spotAnim).P4Alt2(HeightAndDelay(height, delay)).GetBytes();
}

Bytes NpcHeadIconSpecific(int32_t npc, int32_t slot, int32_t spriteGroup, int32_t spriteIndex) {
    return MessageWriter().P2Alt1(spriteIndex).P1(slot).P2(npc).P4Alt2(uint32_t(spriteGroup)).GetBytes();
}

Bytes PlayerSpotAnimSpecific(int32_t player, int32_t slot, int32_t spotAnim, int32_t height, int32_t delay) {
    return MessageWriter().P1Alt1(slot).P4Alt2(HeightAndDelay(height, delay)).P2(spotAnim).P2Alt1(player).GetBytes();
}

Bytes PlayerAnimSpecific(int32_t sequence, int32_t delay) {
    return MessageWriter().P2Alt1(sequence).P1Alt3(delay).GetBytes();
}

Bytes ResetAnims() { return {}; }

// The message has a fixed size: shorter forms are padded with zeros.
Bytes HintArrowEntity(int32_t kind, int32_t index) {
    // Kind and index take three bytes, so three zeros follow.
    return MessageWriter().P1(kind).P2(index).PadTo(HINT_ARROW_SIZE).GetBytes();
}

Bytes HintArrowTile(int32_t kind, int32_t worldX, int32_t worldZ, int32_t height) {
    return MessageWriter().P1(kind).P2(worldX).P2(worldZ).P1(height).GetBytes();
}

Bytes HintArrowKind(int32_t kind) { return MessageWriter().P1(kind).PadTo(HINT_ARROW_SIZE).GetBytes(); }

Bytes SetMapFlag(int32_t x, int32_t z) { return MessageWriter().P1(x).P1(z).GetBytes(); }

}  // namespace tvk::testworld::effects
