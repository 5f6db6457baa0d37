#pragma once
// Encoder of the server's area messages for tests and the test world's game
// server: the rebuilds (normal and region), the zone bases (partial and
// full), the zone messages alone or batched in an enclosed update. Written field by
// field in wire order, byte transforms spelled out, independently of the
// client's readers.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "quellmark/torvik3/shared/zone_message.h"

namespace tvk::testworld::zone {

using Bytes = std::vector<uint8_t>;
using Key = std::array<int32_t, 4>;
using quellmark::shared::ZoneMessage;
using quellmark::shared::ZoneProt;

// REBUILD_NORMAL: centre zone, then the keys.
Bytes Rebuild(int32_t zoneX, int32_t zoneZ, const std::vector<Key>& keys);
// REBUILD_REGION: 676 packed zone sources (-1 for none), level, then zone x
// index, then zone z index; then the keys.
Bytes RegionRebuild(bool force, int32_t zoneX, int32_t zoneZ, const std::vector<int32_t>& sourceCodes,
                    const std::vector<Key>& keys);
// The map squares a rebuild of that centre names, x outer (what the keys
// follow).
int32_t RebuildSquareCount(int32_t zoneX, int32_t zoneZ);

// UPDATE_ZONE_PARTIAL_FOLLOWS and UPDATE_ZONE_FULL_FOLLOWS: the zone base in
// local tiles.
Bytes ZoneBase(int32_t x, int32_t z);
// UPDATE_ZONE_PARTIAL_ENCLOSED: the zone base, then each zone message after its id byte.
Bytes EnclosedUpdate(int32_t x, int32_t z, const std::vector<ZoneMessage>& messages);

// The payload of one zone message from the fields its id uses; its server
// message type is ZoneProt::ServerType(message.id).
Bytes Encode(const ZoneMessage& message);

// Shorthands for the common ones; tile within the zone.
ZoneMessage ObjAdd(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t count);
ZoneMessage ObjDel(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t count);
ZoneMessage ObjCount(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t oldCount, int32_t newCount);
ZoneMessage ObjEnabledOps(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t mask);
ZoneMessage LocAddChange(int32_t tileX, int32_t tileZ, int32_t locId, int32_t shape, int32_t rotation,
                         int32_t enabledOps = 31);
ZoneMessage LocDel(int32_t tileX, int32_t tileZ, int32_t shape, int32_t rotation);
ZoneMessage LocAnim(int32_t tileX, int32_t tileZ, int32_t shape, int32_t rotation, int32_t sequence);
ZoneMessage MapAnim(int32_t tileX, int32_t tileZ, int32_t spotAnim, int32_t delay, int32_t height);
ZoneMessage SoundArea(int32_t tileX, int32_t tileZ, int32_t effectId, int32_t range, int32_t loops, int32_t delay);
// Player playerIndex carries the location's model from startDelay to
// endDelay client cycles from now; it covers the tiles from (tile + minX,
// tile + minZ) to (tile + maxX, tile + maxZ).
ZoneMessage LocMerge(int32_t tileX, int32_t tileZ, int32_t locId, int32_t shape, int32_t rotation,
                     int32_t playerIndex, int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ, int32_t startDelay,
                     int32_t endDelay);

}  // namespace tvk::testworld::zone
