// Building the minimenu's entries: the world under the pointer from mouse
// picking (the ground, NPCs, players, locations and ground objects) and the
// interface components under the build point.
#include <unordered_set>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "tvl/string/string_tools.h"

namespace tvk::quellmark::minimenu {

using dash3d::MousePickingHelper;
using vd2lib::IfType;
using vd2lib::ServerActive;
using Op = MinimenuOps;

namespace {

// Subject name colours.
constexpr uint32_t kNpcColour = 0xffff00, kPlayerColour = 0xffffff, kLocColour = 0x00ffff, kObjColour = 0xff9040,
                   kTargetColour = 0x00ff00;
// The three tables below are indexed by a type's op slot, 0 to 4, so slot 0 gives the first op
// code and slot 4 the fifth. Their order must match the order of m_ops.
constexpr Op::Value kNpcOps[] = {Op::OP_NPC1, Op::OP_NPC2, Op::OP_NPC3, Op::OP_NPC4, Op::OP_NPC5};
constexpr Op::Value kObjOps[] = {Op::OP_OBJ1, Op::OP_OBJ2, Op::OP_OBJ3, Op::OP_OBJ4, Op::OP_OBJ5};
constexpr Op::Value kLocOps[] = {Op::OP_LOC1, Op::OP_LOC2, Op::OP_LOC3, Op::OP_LOC4, Op::OP_LOC5};
constexpr int32_t kOpSlots = 5;
// Values compared with m_attackPriorityNpc and m_attackPriorityPlayer. Any other value leaves
// Attack at normal priority. The group value is tested for players alone, so for an NPC it also
// means normal priority.
constexpr int32_t kAttackSkip = 3, kAttackLow = 1, kAttackByLevel = 0, kAttackLowInGroup = 4;

// Compares the whole text without regard to case, so "attack" counts but a longer verb that merely
// contains the word does not.
bool IsAttack(const std::string& text) { return is_equal_ignore_case(text, "Attack"); }

template <size_t N>
bool HasOps(const std::array<std::string, N>& ops) {
    for (const std::string& op : ops)
        if (!op.empty()) return true;
    return false;
}

// "what -> " in front of a coloured name, for the use and target forms.
std::string Arrow(const std::string& what, uint32_t colour, const std::string& name) {
    return what + " -> " + StringConstants::TAG_COLOUR(colour) + name;
}

// Returns -1 when there is no local player. Every level of 0 or more then counts as higher than
// the local one in the Attack checks.
int32_t LocalCombatLevel(const Client& client) {
    const ClientPlayer* local = client.GetPlayerTable().GetLocalPlayer();
    return local != nullptr ? local->m_combatLevel : -1;
}

// With a client, the interface tree decides which events are active for the component. The
// component's own m_events is the fallback when no client exists.
int32_t ActiveOf(const IfType& component) {
    const Client* client = Client::Instance();
    return client != nullptr ? client->GetInterfaceTree().GetActive(component) : component.m_events;
}

// The verb a component offers to start target mode with: its target verb
// while the server lets it target anything, unless that verb is blank.
std::string TargetVerbOf(const IfType& component) {
    // The mask is tested first, so a component that may target nothing yields an empty verb even
    // if it carries text. Callers treat the empty string as "add no entry".
    if (ServerActive::TargetMask(ActiveOf(component)) == 0) return std::string();
    return trim(component.m_targetVerb).empty() ? std::string() : component.m_targetVerb;
}

// A tile spans 128 position units, and & 127 keeps the offset inside it. An x of 3264 is 25 * 128
// + 64, which gives 64, the centre. An entity walking between tiles usually fails this, which
// keeps the same-tile search from running for it.
bool AtTileCentre(const ClientEntity& entity) { return (entity.m_x & 127) == 64 && (entity.m_z & 127) == 64; }

}  // namespace

std::string Minimenu::GetNpcOpBase(const configdecoder::NpcType& type, int32_t localLevel) {
    return GetNpcOpBase(type.m_name, type.m_level, localLevel);
}

std::string Minimenu::GetNpcOpBase(const ClientNpc& npc, const configdecoder::NpcType& type, int32_t localLevel) {
    // A combat level of -1 on the NPC means it has none of its own, so the type's level is shown.
    // Any other value, 0 included, replaces the type's level in the label.
    const int32_t level = npc.m_combatLevel != -1 ? npc.m_combatLevel : type.m_level;
    return GetNpcOpBase(npc.GetDisplayName(), level, localLevel);
}

// Adds one entry for each text registered under this kind. The caller chooses what t and z carry:
// a location passes its id and a packed world position, while an NPC or player passes its index
// and 0.
void Minimenu::AddGlobalEntries(Minimenu3DSubjectType kind, MinimenuOps::Value op, const MinimenuSubject& subject,
                                int32_t t, int32_t z) {
    // The entry's value goes in X.
    for (const auto& [key, data] : m_globalEntries[size_t(kind)]) {
        (void)key;
        AddEntry(data.text, subject, op, false, t, data.value, z, MinimenuEntry::FLAG_GLOBAL);
    }
}

// Adds the ground entries, then walks the picked entities, sorts, and last adds the priority
// player. Entries added later end up higher in the menu unless they are deprioritised, so the
// order of the calls here and in the helpers shapes what the user sees.
void Minimenu::Build(int32_t mouseX, int32_t mouseY, int32_t viewOffsetX, int32_t viewOffsetY) {
    Client* client = Client::Instance();
    // Walking is offered only while neither an object nor a target verb is waiting for a subject.
    // The modes are tested again in each helper, with use mode taking precedence over target mode.
    if (m_useMode == 0 && !m_targetMode) {
        const MinimenuSubject ground = MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1);
        // For ground entries x and z hold the mouse position, not a tile.
        AddEntry("Walk here", ground, Op::OP_WALK, false, 0, mouseX, mouseY, 0);
        for (const auto& [key, data] : m_globalEntries[size_t(Minimenu3DSubjectType::GROUND)]) {
            (void)key;
            // X and z are already taken by the mouse position, so the registered value travels in
            // the first number here, unlike in AddGlobalEntries.
            AddEntry(data.text, ground, Op::OP_GLOBAL_GROUND, false, data.value, mouseX, mouseY,
                     MinimenuEntry::FLAG_GLOBAL);
        }
    }
    // The mouse position stands in for the canvas position when there is no toolkit to convert it.
    int32_t canvasX = mouseX, canvasY = mouseY;
    if (client != nullptr && client->GetPixToolkit() != nullptr)
        client->GetPixToolkit()->GetScreen().CalculateCanvasCoords(mouseX, mouseY, canvasX, canvasY);
    // Touch and right-click builds can ask about a position that the last render did not test for
    // picking. The view offset is taken off because picking works in coordinates relative to the
    // view. Other builds go on with whatever was picked.
    if ((m_touchMode || m_rightClickBuild) &&
        !MousePickingHelper::HasCheckedScreenCoordLastRender(canvasX - viewOffsetX, canvasY - viewOffsetY)) {
        // Picking has not seen this position yet: build again next frame.
        m_buildingPending = true;
        // Cleared so that, outside touch mode, the repeated build does not wait a second time. The
        // return leaves the list unsorted and without entities, and m_buildingPending is what
        // tells that the build is not finished.
        m_rightClickBuild = false;
        return;
    }
    m_buildingPending = false;
    // Everything below needs the client's tables. The ground entries added so far are still
    // sorted, so the list is left in a usable order.
    if (client == nullptr) {
        Sort();
        return;
    }

    const int32_t picked = MousePickingHelper::GetPickedEntityCount();
    std::unordered_set<long long> seen;
    // Reserving twice the picked count keeps the set from rehashing while it fills.
    seen.reserve(size_t(picked) * 2);
    // Zero means that the priority player has not been met among the picked entities.
    long long priorityCode = 0;
    for (int32_t i = 0; i < picked; ++i) {
        const long long typecode = MousePickingHelper::GetPickedEntityTypecode(i);
        // insert reports false in second when the typecode is already in the set. Skipping it
        // keeps an entity that was picked twice from getting its options twice.
        if (!seen.insert(typecode).second) {
            LOG_WARN("Duplicate typecode found during minimenu generation: %lld", typecode);
            continue;
        }
        const int32_t x = MousePickingHelper::GetEntityXFromTypecode(typecode);
        const int32_t z = MousePickingHelper::GetEntityZFromTypecode(typecode);
        const int32_t id = MousePickingHelper::GetEntityIdFromTypecode(typecode);
        switch (MousePickingHelper::GetEntityTypeFromTypecode(typecode)) {
            case 0: {
                ClientPlayer* player = client->GetPlayerTable().GetPlayer(id);
                if (player == nullptr) break;
                // Entities standing on exactly the same spot hide one another, so the tables are
                // searched for them as well. They are added before the picked player, which
                // therefore ends above them.
                if (AtTileCentre(*player)) {
                    AddNpcOptionsOnSameTile(*player, x, z);
                    AddPlayerOptionsOnSameTile(*player, x, z);
                }
                if (id == m_priorityPlayer)
                    priorityCode = typecode;  // on top: added after the sort
                else
                    AddPlayerOptions(*player, id, x, z);
                break;
            }
            case 1: {
                // Holding the shared pointer keeps the NPC alive while its options are built.
                const shared_ptr<ClientNpc> npc = client->GetNpcTable().GetNpc(id);
                if (!npc) break;
                // The same-tile search is limited to NPCs one tile wide, matching the size test
                // that AddNpcOptionsOnSameTile applies to the NPCs it finds.
                if (npc->m_type && npc->m_type->m_size == 1 && AtTileCentre(*npc)) {
                    AddNpcOptionsOnSameTile(*npc, x, z);
                    AddPlayerOptionsOnSameTile(*npc, x, z);
                }
                AddNpcOptions(*npc, id, x, z);
                break;
            }
            case 2: BuildLocation(typecode, x, z, id); break;
            // The typecode stands for a tile's whole pile, so the id is not passed on and one pick
            // can add entries for several objects.
            case 3: BuildGroundObjects(MousePickingHelper::GetEntityLevelFromTypecode(typecode), x, z); break;
            default: break;
        }
    }
    Sort();
    // The player is looked up again by index, and the tile comes from the saved typecode. Since
    // the sort is over, these entries stay in the order they are added. AddPlayerOptions still
    // applies its entry limit, so a full menu gets nothing here.
    if (priorityCode != 0) {
        if (ClientPlayer* player = client->GetPlayerTable().GetPlayer(m_priorityPlayer))
            AddPlayerOptions(*player, m_priorityPlayer, MousePickingHelper::GetEntityXFromTypecode(priorityCode),
                             MousePickingHelper::GetEntityZFromTypecode(priorityCode));
    }
}

// Relies on Build having returned already when there is no client, because the instance is
// dereferenced without a test.
void Minimenu::BuildLocation(int64_t typecode, int32_t x, int32_t z, int32_t id) {
    Client& client = *Client::Instance();
    // Tiles outside the build area are dropped before the scene is asked about them.
    if (!BuildArea::InArea(x, z)) return;
    const int32_t level = client.GetPlayerTable().GetPlayerLevel();
    if (client.GetBuildArea().GetScene().TypeCode2(level, x, z, typecode) < 0) return;  // not on the player's level
    shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(id);
    // A location with variants is replaced by the one that currently applies. GetMultiLoc can give
    // none, and the null test below then drops the location from the menu.
    if (type && !type->m_multiLoc.empty()) type = type->GetMultiLoc();
    if (!type) return;
    // Looked up with the picked id rather than the variant's, since type may have been replaced
    // above.
    const LocChange change = client.FindLocChange(client.GetBuildArea().GetCurrentLevel(), x, z, id);
    MinimenuSubject subject = MinimenuSubject::CreateSubject("", MinimenuSubjType::LOC, typecode, 0, -1);
    if (m_useMode == 1) {
        subject.name = Arrow(m_useObjName, kLocColour, type->m_name);
        AddEntry("Use", subject, Op::OP_LOC_USE, false, id, x, z, 0);
    } else if (!m_targetMode) {
        subject.name = StringConstants::TAG_COLOUR(kLocColour) + type->m_name;
        // Slots run from high to low so that slot 0 is added last and ends highest.
        for (int32_t slot = kOpSlots - 1; slot >= 0; --slot) {
            // Without a recorded change every slot is enabled. With one, bit n of enabledOps
            // stands for slot n: a value of 5, binary 00101, leaves slots 0 and 2.
            const bool enabled = !change.found || (change.enabledOps & (1u << slot)) != 0;
            if (enabled && !type->m_ops[size_t(slot)].empty())
                AddEntry(type->m_ops[size_t(slot)], subject, kLocOps[slot], false, id, x, z, 0);
        }
        // Global entries get the tile as a packed world coordinate in z, with the level taken from
        // the typecode. The ordinary entries use build area coordinates in x and z.
        const int32_t world =
            client.GetBuildArea().WorldCoordFromBuildCoord(MousePickingHelper::GetEntityLevelFromTypecode(typecode), x, z)
                .ToBitPacked();
        AddGlobalEntries(Minimenu3DSubjectType::LOC, Op::OP_GLOBAL_LOC, subject, id, world);
        // Examine carries the id of the resolved variant, while the other entries carry the picked
        // id. The two differ only for a location with variants.
        AddEntry("Examine", subject, Op::OP_LOC_EXAMINE, false, type->m_id, x, z, 0);
    } else if ((m_targetMask & TARGET_LOC) != 0) {
        subject.name = Arrow(m_targetName, kLocColour, type->m_name);
        AddEntry(m_targetVerb, subject, Op::OP_LOC_TARGET, false, id, x, z, 0);
    }
}

// Adds entries for each object of the pile on the tile, with the last object in the stack added
// last. Like BuildLocation, it relies on Build having checked that a client exists.
void Minimenu::BuildGroundObjects(int32_t level, int32_t x, int32_t z) {
    if (!BuildArea::InArea(x, z)) return;
    for (const auto& obj : Client::Instance()->GetBuildArea().GetObjStack(level, x, z)) {
        if (!obj) continue;
        const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj->m_id);
        if (!type) continue;
        // Each object gets its own typecode, built from the tile and its id, so subjects in one
        // pile can be told apart. The 3 is the entity type that Build switches on for ground
        // objects.
        MinimenuSubject subject = MinimenuSubject::CreateSubject(
            "", MinimenuSubjType::GROUND_OBJ, MousePickingHelper::GetPackedTypeCode(x, z, level, 3, false, obj->m_id),
            obj->m_count, obj->m_id);
        if (m_useMode == 1) {
            subject.name = Arrow(m_useObjName, kObjColour, type->m_name);
            AddEntry("Use", subject, Op::OP_OBJ_USE, false, obj->m_id, x, z, 0);
        } else if (!m_targetMode) {
            subject.name = StringConstants::TAG_COLOUR(kObjColour) + type->m_name;
            const bool hasOps = HasOps(type->m_ops);
            for (int32_t slot = kOpSlots - 1; slot >= 0; --slot) {
                // Tested before the texts, so disabling slot 2 also removes the default "Take".
                if (!obj->IsOpEnabled(slot)) continue;
                // Slot 2 falls back to "Take" whenever it has no text. A type with text in slot 1
                // alone gets "Take" from slot 2 first and then its own op; a type with no ops gets
                // just "Take".
                if (hasOps && !type->m_ops[size_t(slot)].empty())
                    AddEntry(type->m_ops[size_t(slot)], subject, kObjOps[slot], false, obj->m_id, x, z, 0);
                else if (slot == 2)
                    AddEntry("Take", subject, Op::OP_OBJ3, false, obj->m_id, x, z, 0);
            }
            // Both numbers are 0, so it is the subject that identifies the object.
            AddGlobalEntries(Minimenu3DSubjectType::GROUND_OBJ, Op::OP_GLOBAL_OBJ, subject, 0, 0);
            AddEntry("Examine", subject, Op::OP_OBJ_EXAMINE, false, obj->m_id, x, z, 0);
        } else if ((m_targetMask & TARGET_GROUND_OBJ) != 0) {
            subject.name = Arrow(m_targetName, kObjColour, type->m_name);
            AddEntry(m_targetVerb, subject, Op::OP_OBJ_TARGET, false, obj->m_id, x, z, 0);
        }
    }
}

// Adds the entries of one NPC according to the current mode. The limit is tested once at the start
// and not per entry, so an NPC that begins just below it still gets its full set.
void Minimenu::AddNpcOptions(const ClientNpc& npc, int32_t index, int32_t x, int32_t z) {
    if (m_entryCount >= ENTITY_ENTRY_LIMIT) return;
    shared_ptr<configdecoder::NpcType> type = npc.m_type;
    // From here on the variant supplies the ops, level and follower flag. A missing or inactive
    // variant means no entries at all.
    if (type && !type->m_multiNpc.empty()) type = type->GetMultiNpc();
    if (!type || !type->m_active) return;
    // A follower is offered only when its index is the one in m_followerIndex, so other followers
    // add nothing.
    if (type->m_follower && index != m_followerIndex) return;
    const Client* client = Client::Instance();
    const int32_t localLevel = client != nullptr ? LocalCombatLevel(*client) : -1;
    const int32_t level = client != nullptr ? client->GetPlayerTable().GetPlayerLevel() : 0;
    MinimenuSubject subject = MinimenuSubject::CreateSubject(
        "", MinimenuSubjType::NPC, MousePickingHelper::GetPackedTypeCode(x, z, level, 1, false, index), 0, -1);
    const std::string label = GetNpcOpBase(npc, *type, localLevel);
    const bool lowFollower = type->m_follower && m_followerLowPriority;
    // This runs before the modes are looked at, so a low-priority follower can be examined in use
    // and target mode too. The matching test near the end prevents a second Examine.
    if (lowFollower) {
        subject.name = StringConstants::TAG_COLOUR(kNpcColour) + label;
        AddEntry("Examine", subject, Op::OP_NPC_EXAMINE, false, index, x, z, 0);  // first: it sits lowest
    }
    if (m_useMode == 1) {
        subject.name = Arrow(m_useObjName, kNpcColour, label);
        AddEntry("Use", subject, Op::OP_NPC_USE, false, index, x, z, 0);
    } else if (!m_targetMode) {
        subject.name = StringConstants::TAG_COLOUR(kNpcColour) + label;
        if (HasOps(type->m_ops)) {
            for (int32_t slot = kOpSlots - 1; slot >= 0; --slot) {
                const std::string& text = type->m_ops[size_t(slot)];
                // Attack is left out of this pass and gets its own below. The text alone marks an
                // op as Attack, whichever slot it is in.
                if (npc.IsOpEnabled(slot) && !text.empty() && !IsAttack(text))
                    AddEntry(text, subject, kNpcOps[slot], lowFollower, index, x, z, 0);
            }
            // Attack comes after the others, so it ends above them unless
            // the attack priority sinks it.
            for (int32_t slot = kOpSlots - 1; slot >= 0; --slot) {
                const std::string& text = type->m_ops[size_t(slot)];
                if (!npc.IsOpEnabled(slot) || !IsAttack(text)) continue;
                // Starts from the follower rule, and the settings below can only turn it on. By
                // level, a type of level 50 is lowered for a local level of 49 but not for 50, as
                // the comparison is strict.
                bool deprioritise = lowFollower;
                if (m_attackPriorityNpc == kAttackSkip) continue;
                if (m_attackPriorityNpc == kAttackLow) deprioritise = true;
                if (m_attackPriorityNpc == kAttackByLevel && type->m_level > localLevel) deprioritise = true;
                AddEntry(text, subject, kNpcOps[slot], deprioritise, index, x, z, 0);
            }
        }
        AddGlobalEntries(Minimenu3DSubjectType::NPC, Op::OP_GLOBAL_NPC, subject, index, 0);
        if (!lowFollower) AddEntry("Examine", subject, Op::OP_NPC_EXAMINE, false, index, x, z, 0);
    } else if ((m_targetMask & TARGET_NPC) != 0) {
        subject.name = Arrow(m_targetName, kNpcColour, label);
        AddEntry(m_targetVerb, subject, Op::OP_NPC_TARGET, false, index, x, z, 0);
    }
}

// Builds the label first, as all three modes and the walk subject use it, then adds entries for
// the current mode. The local player and players whose appearance has not arrived are skipped, as
// is everyone once the entry limit is reached.
void Minimenu::AddPlayerOptions(ClientPlayer& player, int32_t index, int32_t x, int32_t z) {
    Client* client = Client::Instance();
    const ClientPlayer* local = client != nullptr ? client->GetPlayerTable().GetLocalPlayer() : nullptr;
    if (&player == local || !player.HasAppearance() || m_entryCount >= ENTITY_ENTRY_LIMIT) return;
    MinimenuSubject subject = MinimenuSubject::CreateSubject(
        "", MinimenuSubjType::PLAYER, MousePickingHelper::GetPackedTypeCode(x, z, player.m_level, 0, false, index), 0,
        -1);
    const int32_t localLevel = local != nullptr ? local->m_combatLevel : -1;
    std::string label = player.m_namePrefix + player.GetName() + player.m_nameSuffix;
    // A skill level of 0 selects the combat form. Combat level 90 gives "  (level-90)" behind a
    // colour code computed from both levels, and skill level 1500 gives "  (skill-1500)" without
    // one.
    if (player.m_skillLevel == 0)
        label += CombatColourCode(player.m_combatLevel, localLevel) + "  (level-" + std::to_string(player.m_combatLevel) +
                 ")";
    else
        label += "  (skill-" + std::to_string(player.m_skillLevel) + ")";
    label += player.m_afterLevel;

    if (m_useMode == 1) {
        subject.name = Arrow(m_useObjName, kPlayerColour, label);
        AddEntry("Use", subject, Op::OP_PLAYER_USE, false, index, x, z, 0);
    } else if (!m_targetMode) {
        subject.name = StringConstants::TAG_COLOUR(kPlayerColour) + label;
        for (int32_t slot = PlayerOpChoices::COUNT - 1; slot >= 0; --slot) {
            const std::string& text = m_playerOpChoices.GetText(slot);
            if (text.empty()) continue;
            bool deprioritise = m_playerOpChoices.IsLowPriority(slot);
            if (IsAttack(text)) {
                if (m_attackPriorityPlayer == kAttackSkip) continue;
                // For Attack this replaces the slot's own low-priority flag instead of adding to
                // it.
                deprioritise = m_attackPriorityPlayer == kAttackLow ||
                               (m_attackPriorityPlayer == kAttackByLevel && player.m_combatLevel > localLevel);
                // When both players have a team, the team alone decides and overrides the setting:
                // a teammate's Attack is lowered and an opponent's is not, even at a higher level.
                // The clan test is then skipped.
                if (local != nullptr && local->m_team != 0 && player.m_team != 0) {
                    deprioritise = local->m_team == player.m_team;
                } else if (m_attackPriorityPlayer == kAttackLowInGroup && client != nullptr) {
                    std::array<const vd2lib::social::ClanSettings*, 4> clans {};
                    for (int32_t c = 0; c < 4; ++c) clans[size_t(c)] = client->GetSocialLists().GetClanSettings(c);
                    // Can only lower the entry; a player outside the groups keeps the priority
                    // computed above.
                    if (player.IsGroup(clans)) deprioritise = true;
                }
            }
            AddEntry(text, subject, MinimenuOps::Value(PlayerOpChoices::OP_CODES[size_t(slot)]), deprioritise, index, x,
                     z, 0);
        }
        AddGlobalEntries(Minimenu3DSubjectType::PLAYER, Op::OP_GLOBAL_PLAYER, subject, index, 0);
    } else if ((m_targetMask & TARGET_PLAYER) != 0) {
        subject.name = Arrow(m_targetName, kPlayerColour, label);
        AddEntry(m_targetVerb, subject, Op::OP_PLAYER_TARGET, false, index, x, z, 0);
    }
    // Runs in every mode, even if no entry was added above, and passes the label without the
    // leading colour tag.
    UpdateWalkSubject(label);
}

// Finds the other one-tile NPCs at exactly the same position as the given entity, which may itself
// be an NPC or a player. AddNpcOptions tests the limit again for each one found, so the menu can
// fill up midway.
void Minimenu::AddNpcOptionsOnSameTile(const ClientEntity& entity, int32_t x, int32_t z) {
    const Client* client = Client::Instance();
    // A full menu takes no entity options: no need to look for any.
    if (client == nullptr || m_entryCount >= ENTITY_ENTRY_LIMIT) return;
    const NpcTable& npcs = client->GetNpcTable();
    for (int32_t i = 0; i < npcs.GetCount(); ++i) {
        const int32_t index = npcs.GetLastNpcId(i);
        const shared_ptr<ClientNpc> npc = npcs.GetNpc(index);
        // Comparing addresses leaves out the entity itself, whose entries the caller adds.
        if (!npc || npc.get() == &entity || !npc->m_type || npc->m_type->m_size != 1) continue;
        if (npc->m_x == entity.m_x && npc->m_z == entity.m_z) AddNpcOptions(*npc, index, x, z);
    }
}

void Minimenu::AddPlayerOptionsOnSameTile(const ClientEntity& entity, int32_t x, int32_t z) {
    const Client* client = Client::Instance();
    if (client == nullptr || m_entryCount >= ENTITY_ENTRY_LIMIT) return;
    // Searches the player indices in the last-positions list rather than the whole table. An index
    // whose player is gone gives null and is skipped.
    for (int32_t i = 0; i < ReceivePlayerPositions::m_lastNum; ++i) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(i)];
        ClientPlayer* player = client->GetPlayerTable().GetPlayer(index);
        if (player == nullptr || player == &entity) continue;
        if (player->m_x == entity.m_x && player->m_z == entity.m_z) AddPlayerOptions(*player, index, x, z);
    }
}

// Gives an op's text, or an empty string when there is nothing to offer. An op counts as available
// if the server enables it or if the component has a handler in m_onOp, so a client-side handler
// is enough.
std::string Minimenu::GetIftypeOpName(const IfType& component, int32_t index) const {
    if (!ServerActive::HasOp(ActiveOf(component), index) && component.m_onOp.size() == 0) return std::string();
    if (index < 0 || size_t(index) >= component.m_ops.size()) return std::string();
    const std::string& text = component.m_ops[size_t(index)];
    if (trim(text).empty()) return std::string();
    // The blank test uses a trimmed copy, but the text is returned with its spaces intact.
    return text;
}

// Handles the button type first and then, for m_if3 components, the numbered ops. In these entries
// z holds the component id and x the sub id, 0 or -1.
void Minimenu::AddComponent(const IfType::Ptr& component) {
    if (!component) return;
    MinimenuSubject subject = MinimenuSubject::CreateComponentSubject("", component);
    const int32_t id = component->m_id;
    switch (component->m_buttonType) {
        case 1: AddEntry(component->m_tooltip, subject, Op::OP_IF_BUTTON, false, 0, 0, id, 0); break;
        case 2:
            if (!m_targetMode) {
                const std::string verb = TargetVerbOf(*component);
                if (!verb.empty()) {
                    // Named on a copy, so that subject is still without a name for the code after
                    // the switch.
                    MinimenuSubject named = subject;
                    named.name = StringConstants::TAG_COLOUR(kTargetColour) + component->m_targetName;
                    AddEntry(verb, named, Op::OP_IF_TARGET_VERB, false, 0, -1, id, 0);
                }
            }
            break;
        case 3: AddEntry("Close", subject, Op::OP_IF_CLOSE, false, 0, 0, id, 0); break;
        case 4: AddEntry(component->m_tooltip, subject, Op::OP_IF_TOGGLE, false, 0, 0, id, 0); break;
        case 5: AddEntry(component->m_tooltip, subject, Op::OP_IF_SELECT, false, 0, 0, id, 0); break;
        case 6: {
            const Client* client = Client::Instance();
            // Not offered while the interface tree already holds a pause component, which avoids
            // answering the same pause twice.
            if (client == nullptr || !client->GetInterfaceTree().GetPauseContinueComponent())
                AddEntry(component->m_tooltip, subject, Op::OP_IF_PAUSE, false, 0, -1, id, 0);
            break;
        }
        default: break;
    }
    if (!component->m_if3) return;
    const int32_t active = ActiveOf(*component);
    const int32_t sub = component->m_subId;
    if (!m_targetMode) {
        subject.name = component->m_opBase;
        // Ops 9 to 5 go in first, then the target verb, then ops 4 to 0. Before sorting, this puts
        // the first five above the verb and the rest below it. The entry carries index + 1, so
        // index 9 is sent as 10 and index 0 as 1.
        for (int32_t index = 9; index >= 5; --index) {
            const std::string name = GetIftypeOpName(*component, index);
            if (!name.empty()) AddEntry(name, subject, Op::OP_IF_MENU_ONLY, false, index + 1, sub, id, 0);
        }
        const std::string verb = TargetVerbOf(*component);
        if (!verb.empty()) AddEntry(verb, subject, Op::OP_IF_TARGET_VERB, false, 0, sub, id, 0);
        for (int32_t index = 4; index >= 0; --index) {
            const std::string name = GetIftypeOpName(*component, index);
            if (!name.empty()) AddEntry(name, subject, Op::OP_IF_OP, false, index + 1, sub, id, 0);
        }
        if (ServerActive::PauseButton(active)) AddEntry("Continue", subject, Op::OP_IF_PAUSE, false, 0, sub, id, 0);
    } else if (ServerActive::IsUseTarget(active) && (m_targetMask & TARGET_COMPONENT) != 0) {
        subject.name = m_targetName + " -> " + component->m_opBase;
        AddEntry(m_targetVerb, subject, Op::OP_IF_TARGET, false, 0, sub, id, 0);
    }
}

}  // namespace tvk::quellmark::minimenu
