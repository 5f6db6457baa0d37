// The world effect and entity messages applied to the client.
#include "quellclient/messages/world_effect_messages.h"

#include <memory>
#include <utility>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/world_effect_scene.h"

namespace tvk::quellmark::messages {

bool OnProjAnimSpecific(Client& client, core::SuperPacket& p) {
    ProjAnimSpecific proj;
    if (!Decode(p, proj)) return false;
    const BuildTile from = proj.source;
    // The offsets are signed, so the flight may go either way along both axes.
    const BuildTile to {from.x + proj.dx, from.z + proj.dz};
    // Both ends must lie in the build area, as ground heights are looked up at both: a source x of
    // 100 with an offset of 10 gives 110 and drops the projectile. The packet itself was read, so
    // the result is still true.
    if (!IsBuildTile(from.x, from.z) || !IsBuildTile(to.x, to.z) || proj.spotAnim == 65535) return true;
    const int32_t level = client.GetBuildArea().GetCurrentLevel();
    // A tile is 128 fine units wide and 64 more reaches its centre, so tile 10 becomes 1344.
    const int32_t sourceX = from.x * 128 + 64;
    const int32_t sourceZ = from.z * 128 + 64;
    const int32_t targetX = to.x * 128 + 64;
    const int32_t targetZ = to.z * 128 + 64;
    // The message counts cycles from now, while the projectile takes points on the client's loop
    // clock, so the current cycle is added to both start and end.
    const int32_t start = client.GetGameSession().GetLoopCycle() + proj.startCycle;
    auto projectile = std::make_shared<ClientProj>(proj.spotAnim, level, sourceX, sourceZ,
                                                   client.GetAvH(sourceX, sourceZ, level) - proj.startHeight * 4, start,
                                                   client.GetGameSession().GetLoopCycle() + proj.endCycle, proj.angle,
                                                   proj.startDistance, proj.target, proj.endHeight * 4);
    // The end point uses the ground height under the target tile, not the source's. Heights come
    // in units of 4 and are subtracted from the ground: 40 takes off 160. This must stay before
    // the push, which moves the pointer away.
    projectile->SetTarget(targetX, targetZ, client.GetAvH(targetX, targetZ, level) - proj.endHeight * 4, start);
    client.GetWorldEffects().GetProjectiles().push_back(std::move(projectile));
    return true;
}

bool OnLocAnimSpecific(Client& client, core::SuperPacket& p) {
    LocAnimSpecific anim;
    if (!Decode(p, anim)) return false;
    // The animated models reach one tile further: the last row and column
    // take none.
    if (anim.tile.x < 0 || anim.tile.x >= 103 || anim.tile.z < 0 || anim.tile.z >= 103) return true;
    AnimateLocOnTile(client.GetBuildArea().GetScene(), client.GetBuildArea().GetCurrentLevel(), anim.tile.x, anim.tile.z, anim.shape,
                     anim.rotation, anim.sequence, client.GetGameSession().GetLoopCycle());
    return true;
}

// The effect sits at the centre of its tile. Its height is taken off the ground height as sent,
// without the factor of 4 that projectiles use. The current cycle and the delay are passed
// separately, not added together.
bool OnMapAnimSpecific(Client& client, core::SuperPacket& p) {
    MapAnimSpecific anim;
    if (!Decode(p, anim)) return false;
    if (!IsBuildTile(anim.tile.x, anim.tile.z)) return true;
    const int32_t level = client.GetBuildArea().GetCurrentLevel();
    const int32_t x = anim.tile.x * 128 + 64;
    const int32_t z = anim.tile.z * 128 + 64;
    client.GetWorldEffects().GetMapSpotAnims().push_back(
        std::make_shared<MapSpotAnim>(anim.spotAnim, level, x, z, client.GetAvH(x, z, level) - anim.height,
                                      client.GetGameSession().GetLoopCycle(), anim.delay));
    return true;
}

bool OnSetMapFlag(Client& client, core::SuperPacket& p) {
    int32_t x = 0;
    int32_t z = 0;
    if (!DecodeMapFlag(p, x, z)) return false;
    client.GetWorldEffects().SetPlayerDestination(x, z);
    return true;
}

bool OnHintArrow(Client& client, core::SuperPacket& p) {
    HintArrow arrow;
    // The shown arrow is the starting point, so a message that only changes the kind leaves the
    // other fields as they were. It is replaced as a whole, and only after a complete read.
    if (!Decode(p, client.GetWorldEffects().GetHintArrow(), arrow)) return false;
    client.GetWorldEffects().SetHintArrow(arrow);
    return true;
}

namespace {

// Head-icon slots of an NPC, and the player table's slots.
constexpr int32_t HEAD_ICON_SLOTS = 8;
// Bounds the walk over the player table when all animations are reset.
constexpr int32_t PLAYER_SLOTS = 2048;

// Accepts a null entity and does nothing, so both spot animation handlers can pass their lookup
// result straight in.
void AddSpotAnim(Client& client, ClientEntity* entity, const EntitySpotAnimSpecific& spot) {
    if (entity != nullptr)
        entity->AddSpotAnim(spot.slot, spot.spotAnim, spot.height, spot.delay, client.GetGameSession().GetLoopCycle());
}

}  // namespace

bool OnNpcAnimSpecific(Client& client, core::SuperPacket& p) {
    EntityAnimSpecific anim;
    if (!DecodeNpcAnim(p, anim)) return false;
    const shared_ptr<ClientNpc> npc = client.GetNpcTable().GetNpc(anim.index);
    // An index with no NPC behind it is not a packet error: the fields were read in full, so the
    // message counts as handled.
    if (!npc) return true;
    // The request decides whether the sequence is taken; its result serves only the trace here.
    // Outcomes other than duplicate and accepted are not logged.
    const ClientEntity::SeqRequest result = npc->RequestSequence(anim.sequence, anim.delay);
    if (client.GetGameSession().GetTraceProtocol()) {
        if (result == ClientEntity::SeqRequest::DUPLICATE)
            LOG_INFO("Duplicate npc anim: %d delay:%d", anim.sequence, anim.delay);
        else if (result == ClientEntity::SeqRequest::ACCEPTED)
            LOG_INFO("Got npc anim: %d delay:%d", anim.sequence, anim.delay);
    }
    return true;
}

bool OnPlayerAnimSpecific(Client& client, core::SuperPacket& p) {
    EntityAnimSpecific anim;
    if (!DecodePlayerAnim(p, anim)) return false;
    // The message names no player, so the local player's index is looked up. There may be no
    // entity for it yet, and the animation is then dropped.
    if (ClientEntity* player = client.GetPlayerTable().GetPlayerEntity(client.GetPlayerTable().GetLocalPlayerIndex())) {
        player->RequestSequence(anim.sequence, anim.delay);
        if (client.GetGameSession().GetTraceProtocol())
            LOG_INFO("Triggered anim_specific: %d delay:%d", anim.sequence, anim.delay);
    }
    return true;
}

bool OnNpcSpotAnimSpecific(Client& client, core::SuperPacket& p) {
    EntitySpotAnimSpecific spot;
    if (!DecodeNpcSpotAnim(p, spot)) return false;
    // The raw pointer is used only within this one statement, so a shared pointer returned by
    // value would still hold the NPC during the call. Storing the result of get() for later would
    // lose that.
    AddSpotAnim(client, client.GetNpcTable().GetNpc(spot.index).get(), spot);
    return true;
}

bool OnPlayerSpotAnimSpecific(Client& client, core::SuperPacket& p) {
    EntitySpotAnimSpecific spot;
    if (!DecodePlayerSpotAnim(p, spot)) return false;
    AddSpotAnim(client, client.GetPlayerTable().GetPlayerEntity(spot.index), spot);
    return true;
}

bool OnNpcHeadIconSpecific(Client& client, core::SuperPacket& p) {
    NpcHeadIconSpecific icon;
    if (!Decode(p, icon)) return false;
    // An NPC has eight head-icon slots; a slot beyond them changes nothing.
    if (icon.slot >= HEAD_ICON_SLOTS) return true;
    if (const shared_ptr<ClientNpc> npc = client.GetNpcTable().GetNpc(icon.index))
        npc->SetHeadIcon(icon.slot, icon.spriteGroup, icon.spriteIndex);
    return true;
}

// Writes -1, no sequence, straight into the entities instead of going through RequestSequence, so
// no delay or duplicate check applies. Empty slots in either table are skipped.
bool OnResetAnims(Client& client, core::SuperPacket&) {
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("Resetting all animations");
    for (int32_t i = 0; i < PLAYER_SLOTS; ++i)
        if (ClientEntity* player = client.GetPlayerTable().GetPlayerEntity(i)) player->m_seq = -1;
    for (int32_t i = 0; i < NpcTable::MAX_NPCS; ++i)
        if (const shared_ptr<ClientNpc> npc = client.GetNpcTable().GetNpc(i)) npc->m_seq = -1;
    return true;
}

}  // namespace tvk::quellmark::messages
