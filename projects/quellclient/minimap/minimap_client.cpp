// The minimap as the client drives it: the per-tick level check, the
// interface walk's click and wheel step, and each frame's dots, hint, flag
// and highlights gathered from the client's tables.
#include <algorithm>

#include "quellclient/client/client.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark::minimap {

namespace {

// Key codes of the run modifiers of a minimap walk.
namespace clientkey = input::clientkey;

// The order of the tests decides which kind wins: a friend who is also on the local player's team
// is DOT_FRIEND, and DOT_PLAYER is what remains when no test matches. The friend and friend chat
// answers are cached on the player and worked out only while RELATION_UNKNOWN, so a change to
// either list shows here once the cached state is unknown again.
int32_t PlayerCategory(Client& client, ClientPlayer& player, const ClientPlayer& local) {
    SocialLists& social = client.GetSocialLists();
    if (player.m_onlineFriendState == ClientPlayer::RELATION_UNKNOWN)
        player.RecalcIsOnlineFriend(social.GetFriendSystem());
    if (player.m_onlineFriendState == ClientPlayer::RELATION_YES) return Minimap::DOT_FRIEND;
    // Team 0 means no team; without the first test two players without a team would count as team
    // mates.
    if (player.m_team != 0 && player.m_team == local.m_team) return Minimap::DOT_TEAM;
    if (player.m_friendChatState == ClientPlayer::RELATION_UNKNOWN)
        player.RecalcIsFriendChat(social.GetFriendChatChannel());
    if (player.m_friendChatState == ClientPlayer::RELATION_YES) return Minimap::DOT_FRIEND_CHAT;
    // The clan settings are collected last, so players matched by an earlier test never need them.
    std::array<const vd2lib::social::ClanSettings*, 4> clans {};
    for (int32_t c = 0; c < 4; ++c) clans[size_t(c)] = social.GetClanSettings(c);
    if (player.IsGroup(clans)) return Minimap::DOT_GROUP;
    return Minimap::DOT_PLAYER;
}

}  // namespace

// The comparison makes this cheap enough for each tick, as the buffer is rebuilt only when the
// level differs. Minimap::Redraw sets the stored level to -1, which matches no real level and so
// forces a rebuild on the next call.
void GlCheckMinimap(Client& client, Minimap& minimap) {
    const int32_t level = client.GetBuildArea().GetCurrentLevel();
    if (minimap.GetLevel() == level) return;
    minimap.SetLevel(level);
    minimap.BuildBuffer(level, client.GetBuildArea().GetScene());
}

// Copies what one draw needs into a MinimapFrame. Positions are fine units, 128 to a tile. With no
// local player the position fields keep their defaults and no player dots are added.
MinimapFrame GatherFrame(Client& client, const Minimap& minimap, int32_t viewTiles) {
    MinimapFrame frame;
    const ClientPlayer* local = client.GetPlayerTable().GetLocalPlayer();
    if (local != nullptr) {
        frame.playerFineX = local->m_x;
        frame.playerFineZ = local->m_z;
        frame.playerHidden = local->m_hidden;
    }
    frame.yaw = client.GetCameraState().GetCameraYaw();
    frame.clientCycle = client.GetGameSession().GetLoopCycle();
    const WorldEffects& effects = client.GetWorldEffects();
    frame.flagX = effects.GetDestinationFlagX();
    frame.flagZ = effects.GetDestinationFlagZ();

    // The tiles in view: half the mask across, a tile more each way.
    const int32_t tileX = frame.playerFineX >> 7;
    const int32_t tileZ = frame.playerFineZ >> 7;
    // The clamps keep the indices inside the scene, and the upper bounds are exclusive. With the
    // player on tile 50 and viewTiles 19, x runs from 30 to 69.
    const int32_t x0 = std::max(0, tileX - viewTiles - 1), x1 = std::min(Minimap::REGION, tileX + viewTiles + 1);
    const int32_t z0 = std::max(0, tileZ - viewTiles - 1), z1 = std::min(Minimap::REGION, tileZ + viewTiles + 1);
    BuildArea& area = client.GetBuildArea();
    const dash3d::world& world = area.GetScene();
    // The minimap's level is -1 until GlCheckMinimap has run, and must not be used to look up a
    // tile.
    if (minimap.GetLevel() >= 0) {
        for (int32_t x = x0; x < x1; ++x)
            for (int32_t z = z0; z < z1; ++z) {
                const dash3d::EntityHighlight* h = world.GetHighlightOnTile(minimap.GetLevel(), x, z);
                if (h != nullptr && h->HasTileHighlight()) frame.tiles.push_back({x, z, *h});
            }
    }
    // Testing the switch first saves the whole scan when item dots are off.
    if (minimap.GetDotVisible(Minimap::DOT_ITEM)) {
        const int32_t level = client.GetBuildArea().GetCurrentLevel();
        for (int32_t x = x0; x < x1; ++x)
            for (int32_t z = z0; z < z1; ++z) {
                const BuildArea::ObjStack& stack = area.GetObjStack(level, x, z);
                if (stack.empty()) continue;
                // Only the front object of a stack counts, so a tile gives one dot however many
                // objects lie on it. An unknown type still gives a dot, with an empty name that
                // DrawDotName skips.
                const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(stack.front()->m_id);
                // The dot sits at the tile's centre: tile 50 gives 50 * 128 + 64 = 6464.
                frame.dots.push_back({x * 128 + 64, z * 128 + 64, Minimap::DOT_ITEM, type ? type->m_name : ""});
            }
    }
    const NpcTable& npcs = client.GetNpcTable();
    for (int32_t k = 0; k < npcs.GetCount(); ++k) {
        const shared_ptr<ClientNpc> npc = npcs.GetNpc(npcs.GetLastNpcId(k));
        if (!npc || !npc->Ready()) continue;
        shared_ptr<configdecoder::NpcType> type = npc->m_type;
        // An NPC with variants is judged by its current variant. There may be none, which is why
        // the type is tested for null again before its flags are read.
        if (!type->m_multiNpc.empty()) type = type->GetMultiNpc();
        if (!type || !type->m_minimapVisible || !type->m_active || !minimap.GetDotVisible(Minimap::DOT_NPC)) continue;
        frame.dots.push_back({npc->m_x, npc->m_z, Minimap::DOT_NPC, npc->GetDisplayName()});
    }
    const PlayerTable& players = client.GetPlayerTable();
    const FriendSystem& friends = client.GetSocialLists().GetFriendSystem();
    // PlayerCategory takes the local player by reference, so the loop must not run without one.
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum && local != nullptr; ++k) {
        ClientPlayer* player = players.GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)]);
        // The local player gets no dot here because Draw puts a fixed square at the centre.
        if (player == nullptr || player == local || !player->Ready() || player->m_hidden) continue;
        if (!minimap.GetShowIgnoredPlayers() && friends.IsIgnored(player->GetName())) continue;
        const int32_t category = PlayerCategory(client, *player, *local);
        if (!minimap.GetDotVisible(category)) continue;
        frame.dots.push_back({player->m_x, player->m_z, category, player->GetName()});
    }

    const messages::HintArrow& hint = effects.GetHintArrow();
    // If the hinted entity is not in its table, hintOnEntity stays false and hintTileX stays -1,
    // so Draw shows no hint.
    if (hint.kind == Minimap::HINT_NPC && hint.npc >= 0 && hint.npc <= 65535) {
        if (const shared_ptr<ClientNpc> npc = npcs.GetNpc(hint.npc)) {
            frame.hintOnEntity = true;
            frame.hintFineX = npc->m_x;
            frame.hintFineZ = npc->m_z;
        }
    } else if (hint.kind == Minimap::HINT_TILE) {
        // World tiles become scene tiles by subtracting the build area's origin: with the origin
        // at 3152, world tile 3197 becomes 45.
        frame.hintTileX = hint.x - area.GetOriginX();
        frame.hintTileZ = hint.z - area.GetOriginZ();
    } else if (hint.kind == Minimap::HINT_PLAYER && hint.player >= 0 && hint.player < ClientPlayer::MAX_PLAYERS) {
        if (const ClientPlayer* player = players.GetPlayer(hint.player)) {
            frame.hintOnEntity = true;
            frame.hintFineX = player->m_x;
            frame.hintFineZ = player->m_z;
        }
    }
    return frame;
}

bool DrawForClient(Client& client, Minimap& minimap, vd2lib::IfType& component, int32_t x, int32_t y,
                   graphics::Pix2D& target) {
    bool ready = false;
    const shared_ptr<InterfaceGraphicMask> mask = component.GetMask(false, ready);
    if (!mask) return false;
    // The last argument is half the mask's width in tiles: 152 pixels at zoom 4 give 38 tiles
    // across, so 19.
    const MinimapFrame frame = GatherFrame(client, minimap, (mask->m_width / minimap.GetZoom()) / 2);
    return minimap.Draw(mask.get(), x, y, frame, target);
}

// The click and the wheel are handled independently in one call, and both are off unless the
// toggle is 0 or 3. The click does not look at mouseOver; GlMinimapClick itself rejects points
// outside the mask.
void Minimap::GlMinimap(Client& client, vd2lib::IfType& component, int32_t x, int32_t y, bool mouseOver) {
    if (m_toggle != 0 && m_toggle != 3) return;
    ClientInputHandler& input = client.GetInputHandler();
    const int32_t action = input.GetCurrentAction();
    if ((action == ClientInputHandler::ACTION_PRIMARY_OP || action == ClientInputHandler::ACTION_MINIMENU_KEYBOARD) &&
        !client.GetMinimenu().IsOpen()) {
        bool ready = false;
        if (const shared_ptr<InterfaceGraphicMask> mask = component.GetMask(true, ready)) {
            const ClientInputHandler::Position pointer = input.GetCurrentPosition(0);
            int32_t run = 0;
            // Shift counts only together with COMMAND: neither key or shift alone sends 0, COMMAND
            // 1, both 2.
            if (input.KeyHeld(clientkey::COMMAND)) run = input.KeyHeld(clientkey::SHIFT) ? 2 : 1;
            // The pointer is made relative to the component's top left corner, as the mask's rows
            // are.
            GlMinimapClick(client, *mask, pointer.x - x, pointer.y - y, client.GetCameraState().GetCameraYaw(), run);
        }
    }
    if (!mouseOver || !m_zoomable) return;
    // Only the sign of the rotation matters, so a fast spin still moves one step a call. SetZoom
    // holds the result between 2 and 8.
    const int32_t wheel = client.GetInputState().GetWheelRotation();
    if (wheel == 0) return;
    // Wheel up (negative) zooms in: more pixels a tile.
    SetZoom(&client.GetBuildArea().GetScene(), m_zoom + (wheel < 0 ? 1 : -1), client.GetBuildArea().GetCurrentLevel());
}

}  // namespace tvk::quellmark::minimap
