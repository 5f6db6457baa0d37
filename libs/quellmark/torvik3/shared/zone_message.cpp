/*
 * Turns the bytes of one zone message into a ZoneMessage and translates between zone message ids
 * and server message types. DecodeZoneMessage clears the output and then reads the fields of the
 * given id in wire order, each read moving the packet on. Bytes that hold two values are split by
 * SetPosition and SetInfo. No single read is checked; the packet's own state is asked once at the
 * end, so the fields count only when the result is true.
 */
#include "quellmark/torvik3/shared/zone_message.h"

#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark::shared {

namespace {

// By zone message id; the projectile with a source travels only inside an
// enclosed update.
constexpr int32_t SERVER_TYPES[ZoneProt::COUNT] = {
    ServerProt::SOUND_AREA, ServerProt::MAP_PROJANIM,   ServerProt::LOC_ANIM, ServerProt::OBJ_ENABLED_OPS,
    ServerProt::LOC_DEL,    ServerProt::OBJ_COUNT,      ServerProt::MAP_ANIM, ServerProt::P_LOCMERGE,
    ServerProt::OBJ_ADD,    ServerProt::LOC_ADD_CHANGE, ServerProt::OBJ_DEL,  -1,
};
// Each entry is the sum of the reads in the matching case of DecodeZoneMessage, so the two have to
// change together. SOUND_AREA, for example, reads 1 + 1 + 1 + 2 = 5 bytes.
constexpr int32_t SIZES[ZoneProt::COUNT] = {5, 16, 4, 4, 2, 11, 6, 14, 14, 5, 7, 19};

// 0x35 gives x 3 and z 5; bits 3 and 7 are ignored.
void SetPosition(ZoneMessage& m, int32_t position) {
    m.tileX = (position >> 4) & 7;
    m.tileZ = position & 7;
}

// The low two bits are the rotation and the rest the shape: 43 gives shape 10 and rotation 3.
void SetInfo(ZoneMessage& m, int32_t info) {
    m.shape = info >> 2;
    m.rotation = info & 3;
}

}  // namespace

int32_t ZoneProt::ServerType(int32_t id) { return id >= 0 && id < COUNT ? SERVER_TYPES[id] : -1; }

int32_t ZoneProt::FromServerType(int32_t type) {
    for (int32_t id = 0; id < COUNT; ++id) {
        if (SERVER_TYPES[id] == type) return id;
    }
    return -1;
}

// No zone message has size 0, so 0 marks an unknown id.
int32_t ZoneProt::Size(int32_t id) { return id >= 0 && id < COUNT ? SIZES[id] : 0; }

bool DecodeZoneMessage(int32_t id, core::SuperPacket& p, ZoneMessage& m) {
    // Clears what an earlier message left in m, so fields that this kind does not carry read as
    // their defaults.
    m = ZoneMessage {};
    m.id = id;
    switch (id) {
    case ZoneProt::SOUND_AREA: {
        SetPosition(m, p.g1_alt1());
        const int32_t info = p.g1_alt3();
        // Range in the high four bits, loops in the low three: 0x53 gives 5 and 3.
        m.range = info >> 4;
        m.loops = info & 7;
        m.delay = p.g1();
        m.effectId = p.g2_alt3();
        break;
    }
    case ZoneProt::PROJANIM:
        m.spotAnim = p.g2_alt1();
        SetPosition(m, p.g1_alt1());
        m.dz = p.g1s_alt3();
        m.targetEntity = p.g3s_alt2();
        m.angle = p.g1_alt1();
        m.endTime = p.g2_alt3();
        m.dx = p.g1s_alt1();
        // Heights are sent in quarters to fit a byte: 30 stands for 120.
        m.endHeight = p.g1_alt2() * 4;
        m.startDistance = p.g1_alt1();
        m.startHeight = p.g1_alt1() * 4;
        m.startTime = p.g2();
        break;
    // Mostly the fields of PROJANIM plus the source, but in another order and with other byte
    // forms, so the two cases cannot share their reads.
    case ZoneProt::PROJANIM_SOURCE:
        m.startTime = p.g2_alt2();
        m.endTime = p.g2();
        m.dx = p.g1s_alt3();
        m.angle = p.g1_alt2();
        m.targetEntity = p.g3s_alt1();
        m.dz = p.g1s();
        m.startHeight = p.g1_alt1() * 4;
        m.startDistance = p.g1_alt2();
        m.endHeight = p.g1_alt3() * 4;
        m.sourceEntity = p.g3s_alt2();
        SetPosition(m, p.g1());
        m.spotAnim = p.g2_alt3();
        break;
    case ZoneProt::LOC_ANIM:
        SetInfo(m, p.g1_alt2());
        m.sequence = p.g2_alt1();
        SetPosition(m, p.g1_alt2());
        break;
    case ZoneProt::OBJ_ENABLED_OPS:
        SetPosition(m, p.g1());
        m.enabledOps = p.g1_alt3();
        m.typeId = p.g2_alt1();
        break;
    case ZoneProt::LOC_DEL:
        SetPosition(m, p.g1());
        SetInfo(m, p.g1_alt2());
        break;
    case ZoneProt::OBJ_COUNT:
        m.count = static_cast<int32_t>(p.g4_alt2());
        m.oldCount = p.g4s_alt3();
        SetPosition(m, p.g1());
        m.typeId = p.g2_alt2();
        break;
    case ZoneProt::MAP_ANIM:
        SetPosition(m, p.g1_alt2());
        m.delay = p.g2();
        m.height = p.g1_alt2();
        m.spotAnim = p.g2_alt2();
        break;
    case ZoneProt::P_LOCMERGE:
        SetInfo(m, p.g1_alt1());
        SetPosition(m, p.g1_alt2());
        m.playerIndex = p.g2_alt3();
        m.offsetA = p.g1s_alt1();
        // The offsets do not arrive in letter order: A and C come first, B and D after the
        // location id.
        m.offsetC = p.g1s_alt2();
        m.startDelay = p.g2_alt1();
        m.locId = p.g2_alt1();
        m.offsetB = p.g1s_alt3();
        m.offsetD = p.g1s();
        m.endDelay = p.g2_alt3();
        break;
    case ZoneProt::OBJ_ADD:
        // Exactly 1 means private; any other value reads as false.
        m.isPrivate = p.g1_alt1() == 1;
        SetPosition(m, p.g1_alt1());
        m.enabledOps = p.g1();
        m.count = static_cast<int32_t>(p.g4());
        m.despawnTime = p.g2_alt3();
        m.revealTime = p.g2_alt1();
        m.ownership = p.g1_alt1();
        m.typeId = p.g2();
        break;
    case ZoneProt::LOC_ADD_CHANGE:
        m.enabledOps = p.g1_alt1();
        SetInfo(m, p.g1_alt2());
        m.locId = p.g2_alt3();
        SetPosition(m, p.g1_alt3());
        break;
    case ZoneProt::OBJ_DEL:
        m.typeId = p.g2_alt3();
        m.count = static_cast<int32_t>(p.g4_alt2());
        SetPosition(m, p.g1());
        break;
    default:
        return false;
    }
    // False when the packet ended early; m may then be partly filled.
    return p.Ok();
}

}  // namespace tvk::quellmark::shared
