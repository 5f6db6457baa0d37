/*
 * Plays a fixed script of two players around the local one and returns it as payloads.
 * LoginPositions must be called first, since it sets up the encoder that Updates codes against.
 * Updates fits one login: run again without a new LoginPositions, it would add Ann while she is in
 * high resolution, and the encoder aborts.
 */
#include "testworld/world_messages/player_world.h"

#include <map>

namespace tvk::testworld {

namespace {

using Update = PlayerInfoEncoder::Update;
using Kind = PlayerInfoEncoder::Update::Kind;

Bytes Appearance(const char* name, uint16_t body, int8_t skull = -1, int8_t prayer = -1) {
    AppearanceBlock a;
    a.name = name;
    a.overheadIcon1 = skull;
    a.overheadIcon2 = prayer;
    // The body value already includes the offset of 256; the other slots stay empty.
    a.slots[4] = body;
    a.combatLevel = 30;
    return EncodeAppearance(a, true);
}

Update Walk(int dx, int dz) {
    Update u;
    u.kind = Kind::WALK;
    u.dx = dx;
    u.dz = dz;
    return u;
}

}  // namespace

PlayerWorld::PlayerWorld(int localIndex, int worldX, int worldZ) : m_local(localIndex), m_x(worldX), m_z(worldZ) {}

Bytes PlayerWorld::LoginPositions() { return m_encoder.AbsolutePositions(m_local, 0, m_x, m_z); }

std::vector<Bytes> PlayerWorld::Updates() {
    std::vector<Bytes> out;
    // Both come into view, one tile either side of the local player.
    Update ann;
    ann.kind = Kind::ADD;
    // ADD takes absolute world tiles, unlike the relative steps of a walk.
    ann.x = m_x + 1;
    ann.z = m_z;
    PlayerExtended annExt;
    annExt.appearance = Appearance("Ann", 256 + 2, ANN_SKULL, ANN_PRAYER);
    ann.extended = EncodeExtended(annExt);
    Update bo;
    bo.kind = Kind::ADD;
    bo.x = m_x - 1;
    bo.z = m_z;
    PlayerExtended boExt;
    boExt.appearance = Appearance("Bo", 256 + 3);
    bo.extended = EncodeExtended(boExt);
    out.push_back(m_encoder.Encode({{ANN, ann}, {BO, bo}}));
    // Ann walks east twice, then north-east and speaks; Bo walks west.
    out.push_back(m_encoder.Encode({{ANN, Walk(1, 0)}, {BO, Walk(-1, 0)}}));
    // This takes Ann from (x + 2, z) to (x + 3, z + 1).
    Update annSays = Walk(1, 1);
    PlayerExtended says;
    says.say = ANN_SAYS;
    annSays.extended = EncodeExtended(says);
    out.push_back(m_encoder.Encode({{ANN, annSays}}));
    // Bo goes out of view.
    Update leave;
    leave.kind = Kind::TO_LOW_RES;
    // Ann has no entry here and is coded as idle.
    out.push_back(m_encoder.Encode({{BO, leave}}));
    return out;
}

}  // namespace tvk::testworld
