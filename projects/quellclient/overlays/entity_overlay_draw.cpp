/*
 * Turns a player, NPC, tile or scene location into an OverlayPos of three screen points, then lays
 * out and draws the scripted overlays found for it. BeginPass has to run before the player and NPC
 * calls of a pass, because they draw the built-in markers and hitsplats from the m_frame it fills.
 * Players and NPCs bring a list of overlay keys, tiles and locations a registered map, and both
 * routes end in GdmEntityOverlayScriptedInner. One OverlayPos is passed by reference through all
 * the overlays of an entity, and its changing y0 and y2 are what make them stack.
 */
#include "quellclient/overlays/entity_overlay_draw.h"

#include <algorithm>

#include "core/assert.h"
#include "quellclient/chat/chat_state.h"
#include "quellclient/client/client.h"
#include "quellclient/overlays/hitsplats.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/client_switches.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/world/scene_objects.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t SPRITE_ARCHIVE = 8;

// A missing model counts as height 0, so callers can take the larger of two models without
// checking either.
int32_t ModelHeight(const shared_ptr<dash3d::ModelSource>& model) { return model ? model->m_height : 0; }

}  // namespace

EntityOverlayDraw::EntityOverlayDraw(Client& client, SceneDraw& scene) : m_client(client), m_scene(scene) {
    // Clearing a vector keeps its capacity, so a pass that places up to 64 overlays does not
    // allocate for this list.
    m_drawn.reserve(DRAWN_INLINE);
}

// m_frame borrows raw pointers to the canvas, the fonts, the chat and the social lists and does
// not own them. They are fetched again for each pass so that the frame follows whatever the client
// holds now.
void EntityOverlayDraw::BeginPass(int32_t cycle) {
    m_drawn.clear();
    LoadedAssets& assets = m_client.GetAssetLoader().GetAssets();
    const messages::HintArrow& hint = m_client.GetWorldEffects().GetHintArrow();
    m_frame.canvas = m_client.GetFrameComposer().GetFrameTarget();
    m_frame.cycle = cycle;
    m_frame.chat = &m_scene.GetOverheadChat();
    m_frame.overheadFont = assets.GetFontB12().get();
    m_frame.nameFont = assets.GetFontP11().get();
    m_frame.publicChatMode = m_client.GetChatState().GetPublicChatFilterValue();
    m_frame.nameMask = m_client.GetClientSwitches().GetPlayerNameMask();
    m_frame.localPlayer = m_client.GetPlayerTable().GetLocalPlayerIndex();
    m_frame.hintKind = hint.kind;
    m_frame.hintNpc = hint.npc;
    m_frame.hintPlayer = hint.player;
    m_frame.social = &m_client.GetSocialLists();
    m_frame.spriteArchive = assets.GetArchive(SPRITE_ARCHIVE);
    // The projector is installed once and kept over later passes. It captures this and asks for
    // the current level at the time of the call, so a level change needs no new function, but this
    // object must outlive any use of it.
    if (!m_frame.project) {
        m_frame.project = [this](const ClientEntity& e, int32_t height, int32_t& x, int32_t& y) {
            return m_scene.GetOverlayPos(m_client.GetBuildArea().GetCurrentLevel(), e.m_x, e.m_z, height, x, y);
        };
    }
}

const jstring::PixfontGeneric* EntityOverlayDraw::HitsplatFont() const {
    return m_hitsplatFont ? m_hitsplatFont.get() : m_client.GetAssetLoader().GetAssets().GetFontB12().get();
}

// ---- Anchors ----

OverlayPos EntityOverlayDraw::GetAllOverlayPositions(const ClientEntity& entity) const {
    return m_scene.GetAllOverlayPositions(entity, entity.m_height);
}

// The tile's coordinates become fine ones at its centre, 128 units to a tile: x = 10 gives 10 *
// 128 | 64 = 1344, midway through 1280 to 1407.
OverlayPos EntityOverlayDraw::GetAllOverlayPositionsTile(int32_t level, int32_t x, int32_t z) const {
    const int32_t height = m_client.GetBuildArea().GetScene().GetTableHeightOnTile(level, x, z);
    const int32_t fx = FineCentreCoordFromGridCoord(x), fz = FineCentreCoordFromGridCoord(z);
    OverlayPos p;
    // A table height of 40 puts the top anchor at 55, the middle at 20 and the bottom at 0. The
    // valid flag comes from the top point alone; the results of the other two projections are not
    // kept.
    p.valid = m_scene.GetOverlayPos(level, fx, fz, height + 15, p.x0, p.y0);
    m_scene.GetOverlayPos(level, fx, fz, height / 2, p.x1, p.y1);
    m_scene.GetOverlayPos(level, fx, fz, 0, p.x2, p.y2);
    return p;
}

// Takes fine coordinates as they are, with no centring, because a location in the scene already
// carries its own fine position. The three heights follow the same rule as for a tile.
OverlayPos EntityOverlayDraw::GetAllOverlayPositionsLoc(int32_t level, int32_t fx, int32_t fz, int32_t height) const {
    OverlayPos p;
    p.valid = m_scene.GetOverlayPos(level, fx, fz, height + 15, p.x0, p.y0);
    m_scene.GetOverlayPos(level, fx, fz, height / 2, p.x1, p.y1);
    m_scene.GetOverlayPos(level, fx, fz, 0, p.x2, p.y2);
    return p;
}

// ---- Per entity ----

void EntityOverlayDraw::DrawEntity(ClientEntity& entity, bool isPlayer, int32_t slot, int32_t vx, int32_t vy,
                                   int32_t vw, int32_t vh, int32_t cycle) {
    // The order of the calls below matters because they share this object. Bottom overlays push y2
    // down as they are placed, and top overlays start from the y0 that stands after the built-in
    // markers have been drawn.
    OverlayPos positions = GetAllOverlayPositions(entity);
    // A local list, so the three scans by anchor go over the same keys in the same order.
    const std::vector<int32_t> keys = entity.GetScriptedOverlays();
    GdmEntityOverlayScripted(keys, positions, ANCHOR_BOTTOM, vx, vy, vw, vh, cycle);
    GdmEntityOverlayScripted(keys, positions, ANCHOR_MIDDLE, vx, vy, vw, vh, cycle);
    m_markers.GdmEntityOverlayHardcodedOverhead(m_frame, entity, positions, isPlayer, slot, vx, vy, vw, vh);
    GdmEntityOverlayScripted(keys, positions, ANCHOR_TOP, vx, vy, vw, vh, cycle);
    // The hitsplat drawing takes the canvas by reference, so a null canvas has to be ruled out
    // before it is dereferenced.
    if (m_frame.canvas != nullptr)
        GdmEntityOverlayHitsplats(*m_frame.canvas, entity, positions, vx, vy, vw, vh, cycle, HitsplatFont());
}

void EntityOverlayDraw::GdmEntityOverlayPlayer(int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh,
                                               int32_t cycle) {
    ClientPlayer* player = m_client.GetPlayerTable().GetPlayer(slot);
    TVK_ASSERT_MSG(player != nullptr, "Invalid player in GdmEntityOverlayPlayer");
    if (player == nullptr) return;
    DrawEntity(*player, true, slot, vx, vy, vw, vh, cycle);
}

void EntityOverlayDraw::GdmEntityOverlayNPC(int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh,
                                            int32_t cycle) {
    // Holding the shared pointer keeps the NPC alive until its drawing has finished, even if the
    // layer drawer causes its slot to be emptied.
    const shared_ptr<ClientNpc> npc = m_client.GetNpcTable().GetNpc(slot);
    TVK_ASSERT_MSG(npc != nullptr, "Invalid NPC in GdmEntityOverlayNPC");
    if (!npc) return;
    // A multi-NPC showing as none has nothing over it.
    if (npc->m_type && !npc->m_type->m_multiNpc.empty() && !npc->m_type->GetMultiNpc()) return;
    DrawEntity(*npc, false, slot, vx, vy, vw, vh, cycle);
}

void EntityOverlayDraw::GdmEntityOverlayTile(int32_t level, int32_t x, int32_t z, int32_t vx, int32_t vy, int32_t vw,
                                             int32_t vh, int32_t cycle) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    const vd2lib::CoordGrid tile(level, x, z);
    // This test has to come before the unchecked lookup, which neither checks the tile's bounds
    // nor creates a block. It is false for a tile outside the build area as well as for one with
    // nothing registered.
    if (!overlays.AnyOverlaysOnTile(tile)) return;
    const EntityOverlays::OverlayMap& map = overlays.GetOverlaysForEntityUnchecked(tile, StaticEntityOverlayType::TILE);
    // The tile may have overlays of another type only, for example on its wall, in which case this
    // map is empty and the projection is skipped.
    if (map.empty()) return;
    OverlayPos positions = GetAllOverlayPositionsTile(level, x, z);
    GdmEntityOverlayScripted(map, positions, vx, vy, vw, vh, cycle);
}

void EntityOverlayDraw::GdmEntityOverlayLoc(int32_t level, int32_t x, int32_t z, LocLayer layer, int32_t vx,
                                            int32_t vy, int32_t vw, int32_t vh, int32_t cycle) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    const vd2lib::CoordGrid tile(level, x, z);
    if (!overlays.AnyOverlaysOnTile(tile)) return;
    const EntityOverlays::OverlayMap& map =
        overlays.GetOverlaysForEntityUnchecked(tile, EntityOverlays::OverlayTypeFromLocLayer(layer));
    if (map.empty()) return;
    const dash3d::world& scene = m_client.GetBuildArea().GetScene();
    // The scene objects are looked up on the level this returns, while the anchors further down
    // are projected with the level passed in.
    const int32_t below = ClientBuildGround::GetLinkBelowLevel(level, x, z);
    int32_t fx = 0, fz = 0, height = 0;
    bool found = false;
    switch (layer) {
        case LocLayer::WALL:
            if (const shared_ptr<dash3d::Wall> w = scene.GetWall(below, x, z)) {
                fx = w->m_x, fz = w->m_z, found = true;
                // A wall can have two models, and the taller sets the anchors: heights 120 and 200
                // give 200, so the top anchor is at 215 and the middle at 100.
                height = std::max(ModelHeight(w->m_model1), ModelHeight(w->m_model2));
            }
            break;
        case LocLayer::DECOR:
            if (const shared_ptr<dash3d::Decor> d = scene.GetDecor(below, x, z)) {
                fx = d->m_x, fz = d->m_z, found = true;
                height = std::max(ModelHeight(d->m_model1), ModelHeight(d->m_model2));
            }
            break;
        case LocLayer::SCENERY:
            if (const shared_ptr<dash3d::Sprite> s = scene.GetScene(below, x, z)) {
                fx = s->m_x, fz = s->m_z, found = true;
                height = ModelHeight(s->m_model);
            }
            break;
        case LocLayer::GROUNDDECOR:
            if (const shared_ptr<dash3d::GroundDecor> g = scene.GetGroundDecor(below, x, z)) {
                fx = g->m_x, fz = g->m_z, found = true;
                height = ModelHeight(g->m_model);
            }
            break;
        // Leaves found false, so nothing is drawn for this layer here; ground tiles are handled by
        // GdmEntityOverlayTile.
        case LocLayer::TILE: break;
    }
    // Without the location in the scene its overlays have nowhere to go.
    if (!found) return;
    OverlayPos positions = GetAllOverlayPositionsLoc(level, fx, fz, height);
    GdmEntityOverlayScripted(map, positions, vx, vy, vw, vh, cycle);
}

// DrawEntity calls this once per anchor with the same keys, so an overlay is taken in the scan
// that matches its root's m_overlayType and passed over in the other two. Within an anchor the key
// order is the stacking order.
void EntityOverlayDraw::GdmEntityOverlayScripted(const std::vector<int32_t>& keys, OverlayPos& positions,
                                                 int32_t anchor, int32_t vx, int32_t vy, int32_t vw, int32_t vh,
                                                 int32_t cycle) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    for (const int32_t key : keys) {
        if (!overlays.OverlayExistsAtIndex(key)) continue;
        EntityOverlays::Overlay* overlay = overlays.GetOverlay(key);
        // The order of these tests matters: the first element may be read only once the overlay is
        // known to exist and not be empty. The inner method relies on this and uses the root
        // without checking it.
        if (overlay == nullptr || overlay->empty() || !(*overlay)[0] || (*overlay)[0]->m_overlayType != anchor) continue;
        GdmEntityOverlayScriptedInner(*overlay, key, positions, vx, vy, vw, vh, cycle);
    }
}

// No anchor filter is needed here, as the inner method picks the anchor from each root. The map is
// sorted by identifier, so among overlays at the same top or bottom anchor the lowest identifier
// sits nearest to it.
void EntityOverlayDraw::GdmEntityOverlayScripted(const EntityOverlays::OverlayMap& map, OverlayPos& positions,
                                                 int32_t vx, int32_t vy, int32_t vw, int32_t vh, int32_t cycle) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    for (const auto& [id, entry] : map) {
        if (!overlays.OverlayExistsAtIndex(entry.index)) continue;
        EntityOverlays::Overlay* overlay = overlays.GetOverlay(entry.index);
        if (overlay == nullptr || overlay->empty() || !(*overlay)[0]) continue;
        GdmEntityOverlayScriptedInner(*overlay, entry.index, positions, vx, vy, vw, vh, cycle);
    }
}

void EntityOverlayDraw::GdmEntityOverlayScriptedInner(EntityOverlays::Overlay& overlay, int32_t key,
                                                      OverlayPos& positions, int32_t vx, int32_t vy, int32_t vw,
                                                      int32_t vh, int32_t cycle) {
    const std::shared_ptr<vd2lib::IfType>& root = overlay[0];
    InterfaceTree& tree = m_client.GetInterfaceTree();
    // The size must be known before placing, since the root is centred on its anchor by half its
    // width and the stacking moves by its height.
    tree.InterfaceCalculateSize(root, vw, vh, false, false);
    const int32_t w = root->m_renderWidth, h = root->m_renderHeight;
    // The root's place at its anchor becomes its position, which the
    // positioning then resolves (an absolute position as it is).
    switch (root->m_overlayType) {
        // With y0 = 100, a top overlay 20 high is placed at 80 and leaves y0 at 80, so a following
        // one 10 high goes to 70. Taking off the height first makes y0 the overlay's upper edge.
        case ANCHOR_TOP:
            positions.y0 -= h;  // top overlays stack upward
            root->m_x = positions.x0 - w / 2;
            root->m_y = positions.y0;
            break;
        // Here the height is added after placing: with y2 = 200, an overlay 20 high starts at 200
        // and the next one at 220.
        case ANCHOR_BOTTOM:
            root->m_x = positions.x2 - w / 2;
            root->m_y = positions.y2;
            positions.y2 += h;  // bottom overlays stack downward
            break;
        // Middle overlays leave the positions unchanged, so several of them are centred on the
        // same point and overlap instead of stacking.
        default:
            root->m_x = positions.x1 - w / 2;
            root->m_y = positions.y1 - h / 2;
            break;
    }
    InterfaceTree::InterfaceCalculatePosition(*root, vw, vh);
    // The root is left out because it has just been sized and placed; the remaining components are
    // laid out against it, which is why this comes after its position is resolved.
    const std::vector<std::shared_ptr<vd2lib::IfType>> children(overlay.begin() + 1, overlay.end());
    tree.InterfaceCalculateSizeAndPosSubcomponents(children, root, true);
    if (m_layerDrawer) m_layerDrawer(overlay, vx, vy, vw, vh, cycle);
    m_drawn.push_back(int64_t(key));
}

// The caller says whether the hint arrow points at the entity, as a static method cannot read
// m_frame. An overhead icon of 0 counts as an icon; negative values mean none.
bool EntityOverlayDraw::HasAnyOverlays(const ClientPlayer& player, int32_t cycle, bool hinted) {
    return player.HasHeadbar() || player.HasHitmark(cycle) || player.HasScriptedOverlays() || hinted ||
           !player.m_chatText.empty() || player.m_overheadIcon1 >= 0 || player.m_overheadIcon2 >= 0;
}

bool EntityOverlayDraw::HasAnyOverlays(const ClientNpc& npc, int32_t cycle, bool hinted) {
    // Has to come first, because the type is dereferenced further down without a null check.
    if (!npc.Ready()) return false;
    if (npc.HasHeadbar() || npc.HasHitmark(cycle) || npc.HasScriptedOverlays() || hinted || !npc.m_chatText.empty() ||
        npc.GetHeadIconCustomisation() != nullptr)
        return true;
    // The head icons are read from the form a multi-NPC currently shows, not from its base type. A
    // null form counts as having none.
    const shared_ptr<configdecoder::NpcType> type = npc.m_type->GetMultiNpcOrThis();
    return type && type->HasHeadIcons();
}

}  // namespace tvk::quellmark
