#pragma once
// Payloads of the server's world effect and entity messages (projectile,
// location and ground animations, entity animations and spot animations,
// NPC head icons, the reset of all animations, the hint arrow and the map
// flag), written field by field in each field's byte transform. Without
// type or length bytes: the game server frames them.
//
// The build-area projectile (type 3) is 17 bytes: the fields in order are
// x change, end height / 4, z change, spot animation, target, end cycle,
// start height / 4, start cycle, source tile (packed), angle. It carries no
// start distance; the client starts its visible flight at the source.
#include <cstdint>
#include <vector>

namespace tvk::testworld::effects {

using Bytes = std::vector<uint8_t>;

// A build-area tile as the three-byte packed value: the tile with its low
// three bits cleared in the high two bytes, those bits as the offsets (x in
// bits 4-6, z in bits 0-2) of the low byte.
uint32_t PackBuildTile(int32_t x, int32_t z);

struct ProjAnim {
    int32_t sourceX = 0, sourceZ = 0;  // build-area tile
    int32_t dx = 0, dz = 0;            // to the target tile, -128..127
    int32_t spotAnim = 0;              // 65535: none
    int32_t target = 0;                // entity reference, signed 24 bits
    int32_t startCycle = 0, endCycle = 0;
    int32_t startHeight = 0, endHeight = 0;  // in units of 4
    int32_t angle = 0;
};
Bytes ProjAnimSpecific(const ProjAnim& proj);

Bytes LocAnimSpecific(int32_t x, int32_t z, int32_t shape, int32_t rotation, int32_t sequence);
Bytes MapAnimSpecific(int32_t spotAnim, int32_t x, int32_t z, int32_t height, int32_t delay);
// sequence -1 is sent as 65535.
Bytes NpcAnimSpecific(int32_t npc, int32_t sequence, int32_t delay);
Bytes NpcSpotAnimSpecific(int32_t npc, int32_t slot, int32_t spotAnim, int32_t height, int32_t delay);
Bytes NpcHeadIconSpecific(int32_t npc, int32_t slot, int32_t spriteGroup, int32_t spriteIndex);
Bytes PlayerSpotAnimSpecific(int32_t player, int32_t slot, int32_t spotAnim, int32_t height, int32_t delay);
Bytes PlayerAnimSpecific(int32_t sequence, int32_t delay);
Bytes ResetAnims();
// Kind 1 names an NPC, kind 10 a player; kinds 2 to 6 a world tile with a
// height; any other kind sends nothing more.
Bytes HintArrowEntity(int32_t kind, int32_t index);
Bytes HintArrowTile(int32_t kind, int32_t worldX, int32_t worldZ, int32_t height);
Bytes HintArrowKind(int32_t kind);
Bytes SetMapFlag(int32_t x, int32_t z);

}  // namespace tvk::testworld::effects
