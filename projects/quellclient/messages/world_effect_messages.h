#pragma once
// The server's world effect and entity messages, decoded field by field:
// effects placed on a build-area tile (a projectile, a location animation, a
// spot animation on the ground), animations and spot animations of single
// NPCs and players, NPC head icons, the reset of all animations, the hint
// arrow and the map flag. A decoder reads with the packet's fail-soft
// readers and returns false when they failed; the handlers then apply the
// fields to the client. Logic thread only.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// A build-area tile packed in three bytes: base tile in the high two bytes,
// the low byte's x offset in bits 4-6 and z offset in bits 0-2.
struct BuildTile {
    int32_t x = 0;
    int32_t z = 0;
};
constexpr BuildTile UnpackBuildTile(uint32_t v) {
    return {int32_t(v >> 16) + int32_t((v >> 4) & 7), int32_t((v >> 8) & 0xFF) + int32_t(v & 7)};
}
constexpr bool IsBuildTile(int32_t x, int32_t z) { return x >= 0 && x < 104 && z >= 0 && z < 104; }

// Type 3. Its payload is 17 bytes and carries no start distance: the
// visible flight starts at the source (start distance 0).
struct ProjAnimSpecific {
    int32_t dx = 0;
    int32_t dz = 0;
    int32_t endHeight = 0;    // units of 4
    int32_t spotAnim = 0;     // 65535: none
    int32_t target = 0;       // entity reference
    int32_t endCycle = 0;     // ticks from now
    int32_t startHeight = 0;  // units of 4
    int32_t startCycle = 0;   // ticks from now
    BuildTile source;
    int32_t angle = 0;
    int32_t startDistance = 0;
};
bool Decode(core::SuperPacket& p, ProjAnimSpecific& out);

// Type 60.
struct LocAnimSpecific {
    BuildTile tile;
    int32_t shape = 0;
    int32_t rotation = 0;
    int32_t sequence = 0;
};
bool Decode(core::SuperPacket& p, LocAnimSpecific& out);

// Type 100.
struct MapAnimSpecific {
    int32_t spotAnim = 0;
    BuildTile tile;
    int32_t height = 0;
    int32_t delay = 0;
};
bool Decode(core::SuperPacket& p, MapAnimSpecific& out);

// Types 35 and 116: a sequence (-1 none) started after a delay on one NPC
// or on the local player (index -1).
struct EntityAnimSpecific {
    int32_t index = -1;
    int32_t sequence = -1;
    int32_t delay = 0;
};
bool DecodeNpcAnim(core::SuperPacket& p, EntityAnimSpecific& out);
bool DecodePlayerAnim(core::SuperPacket& p, EntityAnimSpecific& out);

// Types 82 and 115.
struct EntitySpotAnimSpecific {
    int32_t index = 0;
    int32_t slot = 0;
    int32_t spotAnim = 0;
    int32_t height = 0;  // signed
    int32_t delay = 0;
};
bool DecodeNpcSpotAnim(core::SuperPacket& p, EntitySpotAnimSpecific& out);
bool DecodePlayerSpotAnim(core::SuperPacket& p, EntitySpotAnimSpecific& out);

// Type 27.
struct NpcHeadIconSpecific {
    int32_t index = 0;
    int32_t slot = 0;
    int32_t spriteGroup = 0;
    int32_t spriteIndex = 0;
};
bool Decode(core::SuperPacket& p, NpcHeadIconSpecific& out);

// The hint arrow the entity overlays draw: kind 0 none, 1 over an NPC, 2 on
// a world tile at a fine offset within it and a height above the ground, 10
// over a player. Type 59 sets it; its kinds 2 to 6 become kind 2 with the
// offset of the tile's centre or named edge.
struct HintArrow {
    int32_t kind = 0;
    int32_t npc = 0;
    int32_t player = 0;
    int32_t x = 0;  // world tile
    int32_t z = 0;
    int32_t height = 0;
    int32_t offsetX = 0;  // fine units within the tile
    int32_t offsetZ = 0;
};
// The hint arrow the message leaves, starting from the one shown: kinds
// other than 1, 2 to 6 and 10 only replace the kind.
bool Decode(core::SuperPacket& p, const HintArrow& shown, HintArrow& out);

// Type 103: a byte of 255 stands for 0.
bool DecodeMapFlag(core::SuperPacket& p, int32_t& x, int32_t& z);

// Handlers of the dispatcher's rows.
bool OnProjAnimSpecific(Client& client, core::SuperPacket& p);
bool OnLocAnimSpecific(Client& client, core::SuperPacket& p);
bool OnMapAnimSpecific(Client& client, core::SuperPacket& p);
bool OnNpcAnimSpecific(Client& client, core::SuperPacket& p);
bool OnNpcSpotAnimSpecific(Client& client, core::SuperPacket& p);
bool OnNpcHeadIconSpecific(Client& client, core::SuperPacket& p);
bool OnPlayerSpotAnimSpecific(Client& client, core::SuperPacket& p);
bool OnPlayerAnimSpecific(Client& client, core::SuperPacket& p);
bool OnResetAnims(Client& client, core::SuperPacket& p);
bool OnHintArrow(Client& client, core::SuperPacket& p);
bool OnSetMapFlag(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
