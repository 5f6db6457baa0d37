/*
 * Turns zone messages and rebuilds into payload bytes. The shorthands at the end fill a
 * ZoneMessage through At, Encode picks the field order and transforms by its id, and
 * EnclosedUpdate strings several encoded messages together behind one base. Position and Info pack
 * the tile and the shape that many kinds share. A shorthand's argument order is not the wire
 * order, so a change to the wire format belongs in Encode.
 */
#include "testworld/world_messages/zone_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::zone {

namespace {

// x in bits 4 to 6, z in bits 0 to 2: tile 3, 5 gives 53. The masks keep a tile of 8 or more from
// spilling into other bits; 9 goes as 1.
int32_t Position(const ZoneMessage& m) { return (m.tileX & 7) << 4 | (m.tileZ & 7); }
// Six bits of shape above two of rotation: shape 10 with rotation 2 gives 42.
int32_t Info(const ZoneMessage& m) { return (m.shape & 63) << 2 | (m.rotation & 3); }

// Writes no count; both rebuilds send it earlier, and in the region rebuild the zone sources stand
// between the count and the keys.
void PutKeys(MessageWriter& w, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        for (int32_t word : key) w.P4(uint32_t(word));
    }
}

}  // namespace

Bytes Rebuild(int32_t zoneX, int32_t zoneZ, const std::vector<Key>& keys) {
    MessageWriter w;
    w.P2(zoneX).P2Alt3(zoneZ).P2(int32_t(keys.size()));
    PutKeys(w, keys);
    return w.GetBytes();
}

Bytes RegionRebuild(bool force, int32_t zoneX, int32_t zoneZ, const std::vector<int32_t>& sourceCodes,
                    const std::vector<Key>& keys) {
    MessageWriter w;
    // z goes before x here and both are plain, unlike in Rebuild.
    w.P1(force ? 1 : 0).P2(zoneZ).P2(zoneX).P2(int32_t(keys.size()));
    w.BitStart();
    // Four levels of 13 by 13 zones, 676 in all. The loop runs over this fixed number and not over
    // the vector, as no source count is sent: missing entries go as -1, surplus ones are ignored.
    for (size_t i = 0; i < 4 * 13 * 13; ++i) {
        const int32_t code = i < sourceCodes.size() ? sourceCodes[i] : -1;
        // One bit says whether a source follows, so an empty zone costs 1 bit and a filled one 27.
        w.PBit(1, code == -1 ? 0 : 1);
        if (code != -1) w.PBit(26, uint32_t(code) & 0x3FFFFFF);
    }
    // Bit writing has to end before the keys, which are whole bytes again.
    w.BitEnd();
    PutKeys(w, keys);
    return w.GetBytes();
}

int32_t RebuildSquareCount(int32_t zoneX, int32_t zoneZ) {
    // The squares of 8 zones touched from 6 zones below the centre to 6 above, per axis. Centre 50
    // covers zones 44 to 56, squares 5 to 7, so 3. Division rounds toward zero, so a centre below
    // 6 starts at square 0.
    return ((zoneX + 6) / 8 - (zoneX - 6) / 8 + 1) * ((zoneZ + 6) / 8 - (zoneZ - 6) / 8 + 1);
}

Bytes ZoneBase(int32_t x, int32_t z) {
    MessageWriter w;
    w.P1Alt2(x).P1Alt3(z);
    return w.GetBytes();
}

Bytes EnclosedUpdate(int32_t x, int32_t z, const std::vector<ZoneMessage>& messages) {
    MessageWriter w;
    w.P1(x).P1Alt3(z);
    Bytes b = w.GetBytes();
    for (const ZoneMessage& m : messages) {
        // No length goes with a message, so the reader has to know each size from the id.
        b.push_back(uint8_t(m.id));
        const Bytes payload = Encode(m);
        b.insert(b.end(), payload.begin(), payload.end());
    }
    return b;
}

Bytes Encode(const ZoneMessage& m) {
    MessageWriter w;
    switch (m.id) {
    case ZoneProt::SOUND_AREA:
        // Range has the upper four bits, so 0 to 15 fits; loops keeps its low three.
        w.P1Alt1(Position(m)).P1Alt3((m.range << 4) | (m.loops & 7)).P1(m.delay).P2Alt3(m.effectId);
        break;
    case ZoneProt::PROJANIM:
        w.P2Alt1(m.spotAnim).P1Alt1(Position(m)).P1Alt3(m.dz).P3Alt2(m.targetEntity).P1Alt1(m.angle);
        // Heights lose their remainder in the division by 4: 254 goes as 63 and reads back as 252.
        w.P2Alt3(m.endTime).P1Alt1(m.dx).P1Alt2(m.endHeight / 4).P1Alt1(m.startDistance);
        w.P1Alt1(m.startHeight / 4).P2(m.startTime);
        break;
    case ZoneProt::PROJANIM_SOURCE:
        w.P2Alt2(m.startTime).P2(m.endTime).P1Alt3(m.dx).P1Alt2(m.angle).P3Alt1(m.targetEntity).P1(m.dz);
        w.P1Alt1(m.startHeight / 4).P1Alt2(m.startDistance).P1Alt3(m.endHeight / 4).P3Alt2(m.sourceEntity);
        w.P1(Position(m)).P2Alt3(m.spotAnim);
        break;
    case ZoneProt::LOC_ANIM: w.P1Alt2(Info(m)).P2Alt1(m.sequence).P1Alt2(Position(m)); break;
    case ZoneProt::OBJ_ENABLED_OPS: w.P1(Position(m)).P1Alt3(m.enabledOps).P2Alt1(m.typeId); break;
    case ZoneProt::LOC_DEL: w.P1(Position(m)).P1Alt2(Info(m)); break;
    case ZoneProt::OBJ_COUNT:
        // The new count goes before the old one.
        w.P4Alt2(uint32_t(m.count)).P4Alt3(uint32_t(m.oldCount)).P1(Position(m)).P2Alt2(m.typeId);
        break;
    case ZoneProt::MAP_ANIM: w.P1Alt2(Position(m)).P2(m.delay).P1Alt2(m.height).P2Alt2(m.spotAnim); break;
    case ZoneProt::P_LOCMERGE:
        // The low corner (A, C) goes before the high one (B, D), split by the delay and the
        // location id.
        w.P1Alt1(Info(m)).P1Alt2(Position(m)).P2Alt3(m.playerIndex).P1Alt1(m.offsetA).P1Alt2(m.offsetC);
        w.P2Alt1(m.startDelay).P2Alt1(m.locId).P1Alt3(m.offsetB).P1(m.offsetD).P2Alt3(m.endDelay);
        break;
    case ZoneProt::OBJ_ADD:
        w.P1Alt1(m.isPrivate ? 1 : 0).P1Alt1(Position(m)).P1(m.enabledOps).P4(uint32_t(m.count));
        w.P2Alt3(m.despawnTime).P2Alt1(m.revealTime).P1Alt1(m.ownership).P2(m.typeId);
        break;
    case ZoneProt::LOC_ADD_CHANGE: w.P1Alt1(m.enabledOps).P1Alt2(Info(m)).P2Alt3(m.locId).P1Alt3(Position(m)); break;
    case ZoneProt::OBJ_DEL: w.P2Alt3(m.typeId).P4Alt2(uint32_t(m.count)).P1(Position(m)); break;
    // An unknown id gives an empty payload, not an error.
    default: break;
    }
    return w.GetBytes();
}

namespace {

// The fields a shorthand does not set keep ZoneMessage's defaults.
ZoneMessage At(int32_t id, int32_t tileX, int32_t tileZ) {
    ZoneMessage m;
    m.id = id;
    m.tileX = tileX;
    m.tileZ = tileZ;
    return m;
}

}  // namespace

ZoneMessage ObjAdd(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t count) {
    ZoneMessage m = At(ZoneProt::OBJ_ADD, tileX, tileZ);
    m.typeId = typeId;
    m.count = count;
    // 31 sets the five low bits of the mask; a caller who wants fewer changes the returned
    // message.
    m.enabledOps = 31;
    return m;
}

ZoneMessage ObjDel(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t count) {
    ZoneMessage m = At(ZoneProt::OBJ_DEL, tileX, tileZ);
    m.typeId = typeId;
    m.count = count;
    return m;
}

// Takes the old count first; the new one lands in count, the field ObjAdd and ObjDel also use.
ZoneMessage ObjCount(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t oldCount, int32_t newCount) {
    ZoneMessage m = At(ZoneProt::OBJ_COUNT, tileX, tileZ);
    m.typeId = typeId;
    m.oldCount = oldCount;
    m.count = newCount;
    return m;
}

ZoneMessage ObjEnabledOps(int32_t tileX, int32_t tileZ, int32_t typeId, int32_t mask) {
    ZoneMessage m = At(ZoneProt::OBJ_ENABLED_OPS, tileX, tileZ);
    m.typeId = typeId;
    m.enabledOps = mask;
    return m;
}

ZoneMessage LocAddChange(int32_t tileX, int32_t tileZ, int32_t locId, int32_t shape, int32_t rotation,
                         int32_t enabledOps) {
    ZoneMessage m = At(ZoneProt::LOC_ADD_CHANGE, tileX, tileZ);
    m.locId = locId;
    m.shape = shape;
    m.rotation = rotation;
    m.enabledOps = enabledOps;
    return m;
}

ZoneMessage LocDel(int32_t tileX, int32_t tileZ, int32_t shape, int32_t rotation) {
    ZoneMessage m = At(ZoneProt::LOC_DEL, tileX, tileZ);
    m.shape = shape;
    m.rotation = rotation;
    return m;
}

ZoneMessage LocAnim(int32_t tileX, int32_t tileZ, int32_t shape, int32_t rotation, int32_t sequence) {
    ZoneMessage m = At(ZoneProt::LOC_ANIM, tileX, tileZ);
    m.shape = shape;
    m.rotation = rotation;
    m.sequence = sequence;
    return m;
}

ZoneMessage MapAnim(int32_t tileX, int32_t tileZ, int32_t spotAnim, int32_t delay, int32_t height) {
    ZoneMessage m = At(ZoneProt::MAP_ANIM, tileX, tileZ);
    m.spotAnim = spotAnim;
    m.delay = delay;
    m.height = height;
    return m;
}

ZoneMessage LocMerge(int32_t tileX, int32_t tileZ, int32_t locId, int32_t shape, int32_t rotation,
                     int32_t playerIndex, int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ, int32_t startDelay,
                     int32_t endDelay) {
    ZoneMessage m = At(ZoneProt::P_LOCMERGE, tileX, tileZ);
    m.locId = locId;
    m.shape = shape;
    m.rotation = rotation;
    m.playerIndex = playerIndex;
    // The letters pair by axis: A and B are the x range, C and D the z range. The arguments come
    // as minX, minZ, maxX, maxZ, so B takes the third and C the second.
    m.offsetA = minX;
    m.offsetB = maxX;
    m.offsetC = minZ;
    m.offsetD = maxZ;
    m.startDelay = startDelay;
    m.endDelay = endDelay;
    return m;
}

// Encode keeps loops modulo 8, so 8 would go out as 0.
ZoneMessage SoundArea(int32_t tileX, int32_t tileZ, int32_t effectId, int32_t range, int32_t loops, int32_t delay) {
    ZoneMessage m = At(ZoneProt::SOUND_AREA, tileX, tileZ);
    m.effectId = effectId;
    m.range = range;
    m.loops = loops;
    m.delay = delay;
    return m;
}

}  // namespace tvk::testworld::zone
