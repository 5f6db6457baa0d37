/*
 * Decodes a player's appearance block and derives the player's size, name, route, relations and
 * drawn model. SetAppearance fills the base animations, the display name and the PlayerModel;
 * GetTempModel later poses that PlayerModel with the running sequence and the movement sequence. A
 * new appearance resets the cached relations, which the Recalc methods then work out from the
 * display name. Route calls take scene tiles, and InstantMove also turns them into fine
 * coordinates, 128 to a tile.
 */
#include "quellclient/scene/client_player.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark {

using vd2lib::PlayerModel;

namespace {

// One slot value: 0 alone, else two bytes.
int32_t ReadSlot(GamePacket& block) {
    // The first byte doubles as the empty marker, so an empty slot takes one byte. The bytes 1 and
    // 5 give 1 << 8 | 5 = 261, and a used slot is therefore at least 256.
    const int32_t hi = block.g1();
    if (hi == 0) return 0;
    return hi << 8 | block.g1();
}

int32_t AnimOrNone(int32_t value) { return value == 65535 ? -1 : value; }

}  // namespace

// Everything is decoded into locals first. The members are written after the Ok check near the
// end, so a short block cannot leave a half-changed player. The reads must stay in this order,
// because each field starts where the previous one ended.
bool ClientPlayer::SetAppearance(GamePacket& block, const AppearanceRules& rules) {
    block.SetPos(0);
    const int32_t bodyType = block.g1();
    const int32_t icon1 = block.g1s();
    const int32_t icon2 = block.g1s();
    int32_t team = 0;
    PlayerModel::Slots slots(PlayerModel::SLOTS, 0);
    int32_t npcType = -1;
    for (int i = 0; i < PlayerModel::SLOTS && block.Ok(); ++i) {
        const int32_t value = ReadSlot(block);
        if (i == 0 && value == NPC_APPEARANCE) {
            npcType = block.g2();
            // An NPC appearance carries no further worn slots, so the rest stay 0 and reading goes
            // on with the fields after them.
            break;
        }
        slots[size_t(i)] = value;
        if (value >= PlayerModel::OBJ_BASE && block.Ok()) {
            const int32_t objTeam = configdecoder::ObjType::List(value - PlayerModel::OBJ_BASE)->m_team;
            // With several team objects worn, the one in the highest slot decides.
            if (objTeam != 0) team = objTeam;
        }
    }
    PlayerModel::Slots base(PlayerModel::SLOTS, 0);
    if (rules.serverMajorVersion > 212)
        for (int i = 0; i < PlayerModel::SLOTS && block.Ok(); ++i) base[size_t(i)] = ReadSlot(block);
    PlayerModel::Colours colours(PlayerModel::COLOURS, 0);
    for (int i = 0; i < PlayerModel::COLOURS; ++i) {
        const int32_t colour = block.g1();
        // A colour index outside this part's palette becomes 0, which keeps later palette lookups
        // in range.
        colours[size_t(i)] = size_t(colour) < PlayerModel::m_recol1d[size_t(i)].size() ? colour : 0;
    }
    std::array<int32_t, 7> anims{};
    for (int32_t& anim : anims) anim = AnimOrNone(block.g2());
    const std::string name = block.gStringCP1252ToUTF8(false);
    const int32_t combat = block.g1();
    const int32_t skill = block.g2();
    bool hidden = block.g1() == 1;
    const int32_t mask = block.g2();
    PlayerModel::Customisations customisations;
    if ((mask & 0x7fff) != 0) {
        for (int j = 0; j < PlayerModel::SLOTS && block.Ok(); ++j) {
            // Slot 0 is bit 12 and slot 11 is bit 1. Bit 15 belongs to no slot: it is left out of
            // the test above and handed to the model as a flag of its own.
            if ((mask & (1 << (12 - j))) == 0) continue;
            // A customisation only means something on a worn object.
            const int32_t objId = slots[size_t(j)] - PlayerModel::OBJ_BASE;
            // An empty slot still goes through Unpack, with -1 as its object, since the block is
            // read in sequence and the strings follow.
            customisations[size_t(j)] = configdecoder::ObjTypeCustomisation::Unpack(objId < 0 ? -1 : objId, block);
        }
    }
    std::string prefix = block.gStringCP1252ToUTF8(false);
    std::string suffix = block.gStringCP1252ToUTF8(false);
    std::string afterLevel = block.gStringCP1252ToUTF8(false);
    const int32_t further = block.g1();
    if (!block.Ok()) return false;

    m_overheadIcon1 = icon1;
    m_overheadIcon2 = icon2;
    m_team = team;
    m_readyAnim = anims[0];
    m_turnLeftAnim = anims[1];
    m_turnRightAnim = anims[1];
    m_walkAnim = anims[2];
    m_walkBackAnim = anims[3];
    m_walkLeftAnim = anims[4];
    m_walkRightAnim = anims[5];
    m_runAnim = anims[6];
    m_displayName = std::make_shared<vd2lib::social::DisplayName>(name, rules.nameSpace);
    // The cached relations were worked out for the previous name, so they go back to unknown
    // together with the name change.
    ResetRelations();
    m_combatLevel = combat;
    m_skillLevel = skill;
    if (rules.seeHidden) hidden = false;
    m_hidden = hidden;
    m_namePrefix = std::move(prefix);
    m_nameSuffix = std::move(suffix);
    m_afterLevel = std::move(afterLevel);
    // The PlayerModel is made once and then updated in place, so other holders of the pointer see
    // the new look.
    if (!m_appearance) m_appearance = std::make_shared<PlayerModel>();
    m_appearance->SetAppearance(base, slots, customisations, (mask & 0x8000) != 0, colours, bodyType, npcType,
                                further);
    return true;
}

int32_t ClientPlayer::GetSize() const {
    if (!m_appearance || m_appearance->GetNpcTransform() == -1) return 1;
    return configdecoder::NpcType::List(m_appearance->GetNpcTransform())->m_size;
}

const std::string& ClientPlayer::GetName() const {
    static const std::string none;
    return m_displayName ? m_displayName->GetDisplayName() : none;
}

void ClientPlayer::CancelSequenceForMove() {
    // The sequence is dropped as soon as a step is queued, before the player has moved at all.
    if (m_seq != -1 && configdecoder::SeqType::List(m_seq)->m_postanimMove == 1) m_seq = -1;
}

void ClientPlayer::AddToRoute(int32_t x, int32_t z, int8_t speed) {
    CancelSequenceForMove();
    ClearPendingFacing();
    // Scene tiles run from 0 to 103. The test covers the new tile and the upper bound of the
    // newest route tile, as no path can be walked from or to a place outside.
    if (x < 0 || x > 103 || z < 0 || z > 103 || m_routeX[0] > 103 || m_routeZ[0] > 103) {
        InstantMove(x, z);
        return;
    }
    // The points between go in before the destination, so that the destination stays the newest
    // entry, at index 0.
    if (speed == 2)
        if (Client* client = Client::Instance()) client->InjectRoutePoints(*this, x, z, 2);
    AddRoutePoint(x, z, speed);
}

void ClientPlayer::AddRoutePoint(int32_t x, int32_t z, int8_t speed) { PushRouteStep(x, z, speed); }

void ClientPlayer::InstantMove(int32_t x, int32_t z) {
    m_routeLength = 0;
    m_routeStall = 0;
    m_preanimSteps = 0;
    m_routeX[0] = x;
    m_routeZ[0] = z;
    const int32_t size = GetSize();
    // The fine position is the centre of the footprint: tile 10 gives 1344 at size 1 and 1408 at
    // size 2.
    m_x = x * 128 + size * 64;
    m_z = z * 128 + size * 64;
}

void ClientPlayer::RecalcIsOnlineFriend(const FriendSystem& friends) {
    // A player without a name counts as RELATION_NO, not as unknown.
    m_onlineFriendState = m_displayName && friends.IsOnlineFriend(m_displayName->GetDisplayName()) ? RELATION_YES
                                                                                                     : RELATION_NO;
}

void ClientPlayer::RecalcIsFriendChat(const social::FriendChatChannel* channel) {
    m_friendChatState = channel != nullptr && m_displayName && channel->ContainsPlayerDisplayName(*m_displayName)
                            ? RELATION_YES
                            : RELATION_NO;
}

void ClientPlayer::RecalcIsGroup(const std::array<const vd2lib::social::ClanSettings*, 4>& clans) {
    m_clanState = RELATION_NO;
    if (!m_displayName) return;
    for (size_t slot = 0; slot < clans.size(); ++slot) {
        if (slot == 2 || clans[slot] == nullptr) continue;
        if (clans[slot]->FindMember(m_displayName->GetDisplayName()) != -1) {
            m_clanState = RELATION_YES;
            return;
        }
    }
}

bool ClientPlayer::IsGroup(const std::array<const vd2lib::social::ClanSettings*, 4>& clans) {
    // Worked out at the first question after a reset; later calls use the cached answer and ignore
    // changes in clans until the state is reset or recalculated.
    if (m_clanState == RELATION_UNKNOWN) RecalcIsGroup(clans);
    return m_clanState == RELATION_YES;
}

void ClientPlayer::SetMergedLocation(shared_ptr<dash3d::ModelLit> model, int32_t startCycle, int32_t endCycle,
                                     int32_t x, int32_t y, int32_t z, int32_t minX, int32_t minZ, int32_t maxX,
                                     int32_t maxZ) {
    m_mergeModel = std::move(model);
    m_mergeStartCycle = startCycle;
    m_mergeEndCycle = endCycle;
    m_mergeX = x;
    m_mergeY = y;
    m_mergeZ = z;
    m_mergeMinX = minX;
    m_mergeMinZ = minZ;
    m_mergeMaxX = maxX;
    m_mergeMaxZ = maxZ;
}

shared_ptr<dash3d::ModelLit> ClientPlayer::GetTempModel(int loopCycle) {
    using configdecoder::SeqType;
    if (!m_appearance) return {};
    shared_ptr<SeqType> primary;
    // While the sequence's delay still runs, the player is posed by its movement sequence alone.
    if (m_seq != -1 && m_seqDelay == 0) primary = SeqType::List(m_seq);
    shared_ptr<SeqType> movement;
    // The ready animation gives way to a running sequence, whereas a walk or a turn is blended
    // with it.
    if (m_moveAnim != -1 && !m_lowDetail && !(m_moveAnim == m_readyAnim && primary))
        movement = SeqType::List(m_moveAnim);
    shared_ptr<dash3d::ModelLit> model =
        m_appearance->GetTempModel(primary.get(), m_seqFrame, movement.get(), m_moveAnimFrame);
    if (!model) return {};
    // The height is taken before spot animations and the merged location are added, so neither
    // makes the player count as taller.
    model->CalcBoundingCylinder();
    m_height = model->m_height;
    if (m_tintAmount != 0 && m_tintStartCycle <= loopCycle && loopCycle < m_tintEndCycle)
        model->Tint(m_tintHue, m_tintSaturation, m_tintLuminance, uint8_t(m_tintAmount));
    if (!m_lowDetail) {
        CombineWithSpotAnim(model);
        // Dropping the model at its end cycle frees it, and the window test below then fails on
        // the empty pointer.
        if (m_mergeModel && loopCycle >= m_mergeEndCycle) m_mergeModel.reset();
        if (m_mergeModel && loopCycle >= m_mergeStartCycle) {
            // The location model is put into the player's frame for the
            // merge, then turned on to a full circle and moved back: the
            // stored model is left as it was.
            dash3d::ModelLit& loc = *m_mergeModel;
            const int32_t dx = m_mergeX - m_x, dy = m_mergeY - m_drawHeight, dz = m_mergeZ - m_z;
            // The location is turned against the player's yaw in quarter turns. Yaw 512 needs
            // three before the merge and one after it, which makes the full four; yaw 0 needs none
            // on either side. A yaw between the quarters merges without a turn.
            const int turns = m_yaw == 1536 ? 1 : m_yaw == 1024 ? 2 : m_yaw == 512 ? 3 : 0;
            // Moving comes before turning, so that the turns go round the player's origin. Undoing
            // runs the other way: the circle is completed first and the offset taken off last.
            loc.Translate(dx, dy, dz);
            for (int i = 0; i < turns; ++i) loc.Rotate90();
            dash3d::SingleAppendList list(loc);
            dash3d::ModelAppender appender(model, list);
            model = appender.Resolve();
            for (int i = turns; i != 0 && i < 4; ++i) loc.Rotate90();
            loc.Translate(-dx, -dy, -dz);
        }
    }
    model->m_isObjModel = true;
    return model;
}

}  // namespace tvk::quellmark
