// The world effect and entity messages applied to the client.
#include "quellclient/messages/world_effect_messages.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark::messages {

bool OnHintArrow(Client& client, core::SuperPacket& p) {
    HintArrow arrow;
    if (!Decode(p, client.GetHintArrow(), arrow)) return false;
    client.SetHintArrow(arrow);
    return true;
}

namespace {

// Head-icon slots of an NPC, and the player table's slots.
constexpr int32_t HEAD_ICON_SLOTS = 8;
constexpr int32_t PLAYER_SLOTS = 2048;

void AddSpotAnim(Client& client, ClientEntity* entity, const EntitySpotAnimSpecific& spot) {
    if (entity != nullptr)
        entity->AddSpotAnim(spot.slot, spot.spotAnim, spot.height, spot.delay, client.GetLoopCycle());
}

}  // namespace

bool OnNpcAnimSpecific(Client& client, core::SuperPacket& p) {
    EntityAnimSpecific anim;
    if (!DecodeNpcAnim(p, anim)) return false;
    const shared_ptr<ClientNpc> npc = client.GetNpc(anim.index);
    if (!npc) return true;
    const ClientEntity::SeqRequest result = npc->RequestSequence(anim.sequence, anim.delay);
    if (client.GetTraceProtocol()) {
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
    if (ClientEntity* player = client.GetPlayerEntity(client.GetLocalPlayerIndex())) {
        player->RequestSequence(anim.sequence, anim.delay);
        if (client.GetTraceProtocol()) LOG_INFO("Triggered anim_specific: %d delay:%d", anim.sequence, anim.delay);
    }
    return true;
}

bool OnNpcSpotAnimSpecific(Client& client, core::SuperPacket& p) {
    EntitySpotAnimSpecific spot;
    if (!DecodeNpcSpotAnim(p, spot)) return false;
    AddSpotAnim(client, client.GetNpc(spot.index).get(), spot);
    return true;
}

bool OnPlayerSpotAnimSpecific(Client& client, core::SuperPacket& p) {
    EntitySpotAnimSpecific spot;
    if (!DecodePlayerSpotAnim(p, spot)) return false;
    AddSpotAnim(client, client.GetPlayerEntity(spot.index), spot);
    return true;
}

bool OnNpcHeadIconSpecific(Client& client, core::SuperPacket& p) {
    NpcHeadIconSpecific icon;
    if (!Decode(p, icon)) return false;
    // An NPC has eight head-icon slots; a slot beyond them changes nothing.
    if (icon.slot >= HEAD_ICON_SLOTS) return true;
    if (const shared_ptr<ClientNpc> npc = client.GetNpc(icon.index))
        npc->SetHeadIcon(icon.slot, icon.spriteGroup, icon.spriteIndex);
    return true;
}

bool OnResetAnims(Client& client, core::SuperPacket&) {
    if (client.GetTraceProtocol()) LOG_INFO("Resetting all animations");
    for (int32_t i = 0; i < PLAYER_SLOTS; ++i)
        if (ClientEntity* player = client.GetPlayerEntity(i)) player->m_seq = -1;
    for (int32_t i = 0; i < Client::MAX_NPCS; ++i)
        if (const shared_ptr<ClientNpc> npc = client.GetNpc(i)) npc->m_seq = -1;
    return true;
}

}  // namespace tvk::quellmark::messages
