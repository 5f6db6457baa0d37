/*
 * Builds and draws one frame of the game view. GameDrawMain hands players, NPCs, projectiles and
 * map animations to the build area's scene, fits the viewport, moves and shakes the camera,
 * renders by GPU or software, then lays overlays and chat on top. The steps depend on each other:
 * the frame counter must advance before entities claim tiles, the viewport and m_frameCamera must
 * be set before positions are projected, and the overlays need the draw order that the scene's
 * render leaves. Tile claims link the two halves: an entity refused a tile is not drawn, but its
 * overlays still appear with those of the entity hiding it.
 */
#include "quellclient/scene/scene_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellclient/options/game_options.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/dynamic_object_sink.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/scene/scene_world_renderer.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t AREA = 104;
constexpr uint32_t BLACK = 0xff000000;
const char* const LOADING_TEXT = "Loading - please wait.";
// The height at which a viewport zoom applies unscaled; GameDrawMain scales the zoom by the real
// height over this one.
constexpr int32_t VIEW_HEIGHT = 334;
// Points nearer to the camera than this have no overlay position, which also keeps GetOverlayPos
// from dividing by a depth of zero or less.
constexpr int32_t NEAR_DEPTH = 50;

// Tiles of one x lie together. Neither coordinate is checked, so both must be 0 to 103; the
// callers test IsInsideScene before a tile is claimed.
size_t TileIndex(int32_t x, int32_t z) { return size_t(x) * AREA + size_t(z); }

// The scene's moving objects of one frame: each source is wrapped in a small
// forwarding object, so the scene holds its own reference while the entity
// stays owned by its table. The world drops them all by the frame's end.
class FrameModel final : public dash3d::ModelSource {
public:
    explicit FrameModel(dash3d::ModelSource& source) : m_source(source) {
        // The height and model id are copied once, so a later change to the source's own fields
        // does not show in this wrapper; the methods below do forward to the live source.
        m_height = source.m_height;
        m_modelId = source.m_modelId;
    }
    shared_ptr<dash3d::ModelLit> GetTempModel(int cycle) override { return m_source.GetTempModel(cycle); }
    bool IsLit() const override { return m_source.IsLit(); }
    bool IsUnlit() const override { return m_source.IsUnlit(); }
    bool IsClientLocAnim() const override { return m_source.IsClientLocAnim(); }
    bool GetUniqueID(uint64_t& id) const override { return m_source.GetUniqueID(id); }

private:
    // A plain reference, which does not keep the entity alive: the entity must outlast the
    // wrapper, so none may be destroyed between being added and RemoveSprites at the end of the
    // frame.
    dash3d::ModelSource& m_source;
};

// Lets the world effects add projectiles and map animations without knowing the scene: each source
// is wrapped in a FrameModel just as players and NPCs are in AddEntity. The sink holds only a
// reference and lives for one block of GameDrawMain.
class WorldSink final : public DynamicObjectSink {
public:
    explicit WorldSink(dash3d::world& scene) : m_scene(scene) {}
    void AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size, dash3d::ModelSource& source,
                    int32_t orientation, int64_t key, bool flag) override {
        m_scene.AddDynamic(level, x, z, y, size, make_shared<FrameModel>(source), orientation, key, flag);
    }

private:
    dash3d::world& m_scene;
};

// Rounds halves away from zero, alike on both sides: 2.5 becomes 3 and -2.5 becomes -3. A plain
// cast would cut both towards zero and shift the view's edges by a pixel.
int32_t RoundAway(float v) { return int32_t(v < 0 ? std::ceil(v - 0.5f) : std::floor(v + 0.5f)); }

}  // namespace

// The stamps start at -1, a value meant to match no frame, so that the owners, still default
// values, are not read before a claim has written them.
SceneDraw::SceneDraw(Client& client)
    : m_client(client),
      m_tileStamp(size_t(AREA) * AREA, -1),
      m_tileOwner(size_t(AREA) * AREA),
      m_overlayDraw(client, *this) {}

SceneDraw::~SceneDraw() = default;

// The software renderer is made on first use, so a client that draws only by GPU does not create
// one here.
dash3d::SceneWorldRenderer& SceneDraw::Renderer() {
    if (!m_renderer) m_renderer = std::make_unique<dash3d::SceneWorldRenderer>();
    return *m_renderer;
}

// The setting alone is not enough: until the render core exists the frame falls through to the
// software branch.
bool SceneDraw::UsesClassicGpuRenderer() const {
    return m_classicGpu && QuellRenderCore_Impl::GetCore() != nullptr;
}

// Without a toolkit, or with a zoom of zero or less, the answer is 1. GetOverlayPos divides by
// this value, so it must stay above zero.
float SceneDraw::ClampedUiZoom() const {
    const graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit();
    const float zoom = toolkit ? toolkit->GetScreen().GetClampedZoomValue() : 1.0f;
    return zoom > 0.0f ? zoom : 1.0f;
}

// Reads the steady clock, the same one GameDrawMain takes its start time from, so times given by
// the sky and fog commands can be compared with those of the frame.
uint64_t SceneDraw::NowMs() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// ---- Viewport ----

SceneDraw::Viewport SceneDraw::CalcWindowSize(const ZoomRules& rules, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Both sizes divide further down, so an empty or negative window counts as one pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    Viewport v;
    // The starting zoom follows the height: small up to 333, large from 434, and a straight line
    // between. At a height of 384 it lies halfway, since (384 - 334) / 100 is a half.
    int64_t zoom = h <= 333  ? rules.small
                   : h >= 434 ? rules.large
                              : rules.small + (rules.large - rules.small) * (h - 334) / 100;
    // The ratio says how the zoom looks for this window shape and equals the zoom itself at 512 by
    // 334. The products are taken in 64 bits, as height times 512 times zoom can outgrow 32.
    const int64_t r = int64_t(h) * 512 * zoom / (int64_t(w) * 334);
    // Too wide for its height: the zoom is raised until the ratio reaches its minimum. If that
    // passes the zoom limit, the zoom stays at the limit and the view is narrowed instead. With
    // ratioMin and max both 256, a 612 by 334 window would need zoom 306, so it keeps 256 and gets
    // bars of (612 - 512) / 2 = 50 on each side.
    if (r < rules.ratioMin) {
        zoom = int64_t(w) * 334 * rules.ratioMin / (int64_t(h) * 512);
        if (zoom > rules.max) {
            zoom = rules.max;
            const int32_t bar = int32_t((w - int64_t(h) * 512 * rules.max / (int64_t(rules.ratioMin) * 334)) / 2);
            v.barLeftRight = bar;
            x += bar;
            w -= 2 * bar;
        }
    } else if (r > rules.ratioMax) {
        // The mirrored case, too tall for its width: the zoom is lowered to meet the maximum
        // ratio, and if it would fall under the minimum, bars above and below shorten the view
        // instead. An odd leftover pixel stays with the view, because the bar is halved with
        // integer division.
        zoom = int64_t(w) * 334 * rules.ratioMax / (int64_t(h) * 512);
        if (zoom < rules.min) {
            zoom = rules.min;
            const int32_t bar = int32_t((h - int64_t(w) * 334 * rules.ratioMax / (int64_t(rules.min) * 512)) / 2);
            v.barTopBottom = bar;
            y += bar;
            h -= 2 * bar;
        }
    }
    v.zoom = int32_t(zoom);
    v.x = x;
    v.y = y;
    v.width = w;
    v.height = h;
    return v;
}

// The viewport is stored even when no bars are wanted or there is no target, since the camera,
// picking and overlays read it later. The bars fill what CalcWindowSize took away: the first
// starts at the window's own edge, the second where the narrowed view ends.
void SceneDraw::GdmCalcWindowSize(int32_t x, int32_t y, int32_t width, int32_t height, bool drawBars) {
    m_viewport = CalcWindowSize(m_zoomRules, x, y, width, height);
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    if (!drawBars || target == nullptr) return;
    const Viewport& v = m_viewport;
    if (v.barLeftRight > 0) {
        target->ResetClipping();
        // The same lower bound of one as in CalcWindowSize, so the bars match the viewport that
        // was computed from it.
        target->FillRect(x, y, v.barLeftRight, std::max(height, 1), BLACK);
        target->FillRect(v.x + v.width, y, v.barLeftRight, std::max(height, 1), BLACK);
    }
    if (v.barTopBottom > 0) {
        target->ResetClipping();
        target->FillRect(x, y, std::max(width, 1), v.barTopBottom, BLACK);
        target->FillRect(x, v.y + v.height, std::max(width, 1), v.barTopBottom, BLACK);
    }
}

// ---- Entities ----

bool SceneDraw::ClaimTile(ClientEntity& entity, const ClientEntityID& id) {
    // Positions are in units of 128 to a tile, so shifting by 7 gives the tile: 3264 is tile 25,
    // at its centre, 64 units in.
    const int32_t tx = entity.m_x >> 7, tz = entity.m_z >> 7;
    const size_t i = TileIndex(tx, tz);
    // A stamp equal to the current frame means the tile is taken. Comparing frame numbers frees
    // every tile when m_drawFrame advances, with no clearing of the arrays. The first entity to
    // claim a tile wins, so the order in which GameDrawMain adds entities decides who is seen; the
    // loser remembers the winner for GdmEntityOverlays.
    if (m_tileStamp[i] == m_drawFrame) {
        entity.SetHiddenBy(m_tileOwner[i]);
        return false;
    }
    m_tileStamp[i] = m_drawFrame;
    m_tileOwner[i] = id;
    return true;
}

void SceneDraw::AddEntity(ClientEntity& entity, int32_t height, int32_t radius, long long typeCode,
                          const ClientPlayer* merged) {
    dash3d::world& scene = m_client.GetBuildArea().GetScene();
    // The entity's highlight channel gives the look it is drawn with; its
    // tile marking covers its footprint.
    dash3d::EntityHighlight look = HighlightChannelProperties::CreateHighlightData(entity.GetHighlight());
    look.m_tileWidth = look.m_tileLength = uint8_t(entity.m_size);
    // A player carrying a location's model is registered with the tile bounds kept in its merge
    // fields, where other entities are placed by position, radius and m_animFlag.
    if (merged != nullptr) {
        scene.AddDynamic(m_client.GetBuildArea().GetCurrentLevel(), entity.m_x, entity.m_z, height, radius,
                         make_shared<FrameModel>(entity), entity.m_yaw, typeCode, merged->m_mergeMinX,
                         merged->m_mergeMinZ, merged->m_mergeMaxX, merged->m_mergeMaxZ, look, dash3d::GridRect());
        return;
    }
    scene.AddDynamic(m_client.GetBuildArea().GetCurrentLevel(), entity.m_x, entity.m_z, height, radius,
                     make_shared<FrameModel>(entity), entity.m_yaw, typeCode, entity.m_animFlag, look,
                     dash3d::GridRect());
}

// Adds one player, or leaves it out when it is not ready, hidden, outside the scene or standing on
// a claimed tile centre. The local player comes with other false and so keeps full animation in a
// crowd; the priority player comes with other true and may lose it.
void SceneDraw::GdmAddPlayerToWorld(ClientPlayer& player, bool other) {
    if (!player.Ready() || player.m_hidden) return;
    const int32_t listed = ReceivePlayerPositions::m_lastNum;
    // Crowds draw idle other players without animation; the client has no
    // many-players option, so only the larger crowd counts.
    const bool lowDetail = other && listed > CROWD && player.m_moveAnim == player.m_readyAnim;
    // This must come before the tile is used: ClaimTile and the height lookup work from the
    // position, and ClaimTile does not check its index.
    if (!IsInsideScene(player.m_x, player.m_z)) return;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    const long long code = dash3d::MousePickingHelper::GetPackedTypeCode(player.m_x >> 7, player.m_z >> 7, level, 0,
                                                                         false, player.m_index);
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    if (player.IsMergedWithLocation(cycle)) {
        // Carrying a location's model, the player covers the location's
        // tiles and claims no tile centre: whoever stands there still shows.
        player.m_lowDetail = false;
        player.m_drawHeight = m_client.GetAvH(player.m_x, player.m_z, level);
        player.m_lastDrawnCycle = cycle;
        player.SetUnhidden();
        AddEntity(player, player.m_drawHeight, PLAYER_RADIUS, code, &player);
        return;
    }
    // Only a player exactly on a tile centre, 64 into both axes, competes for the tile. One
    // walking between centres is drawn without a claim, so movement does not make it vanish. When
    // the claim fails, the height and drawn cycle keep their earlier values.
    if ((player.m_x & 127) == 64 && (player.m_z & 127) == 64 && !ClaimTile(player, {0, player.m_index})) return;
    player.m_drawHeight = m_client.GetAvH(player.m_x, player.m_z, level);
    player.m_lastDrawnCycle = cycle;
    player.SetUnhidden();
    // AddEntity reads m_animFlag from the entity, so it is switched off just for that call and put
    // back after. m_lowDetail stays as set, because FrameModel asks the player itself for the
    // model whenever it is called.
    const bool animFlag = player.m_animFlag;
    player.m_lowDetail = lowDetail;
    if (lowDetail) player.m_animFlag = false;
    AddEntity(player, player.m_drawHeight, PLAYER_RADIUS, code);
    player.m_animFlag = animFlag;
}

void SceneDraw::GdmAddSelfPlayerToWorld() {
    if (!m_renderSelf) return;
    if (ClientPlayer* self = m_client.GetPlayerTable().GetLocalPlayer()) GdmAddPlayerToWorld(*self, false);
}

// A negative index means there is no priority player. Adding this player ahead of the NPCs and the
// other players lets it win a shared tile against them.
void SceneDraw::GdmAddPriorityPlayerToWorld() {
    if (m_priorityPlayer < 0) return;
    if (ClientPlayer* player = m_client.GetPlayerTable().GetPlayer(m_priorityPlayer)) GdmAddPlayerToWorld(*player, true);
}

// Walks the high-resolution list left by the last player update, passing over the two players that
// GameDrawMain has already added on their own.
void SceneDraw::GdmAddOtherPlayersToWorld() {
    const PlayerTable& players = m_client.GetPlayerTable();
    const int32_t local = players.GetLocalPlayerIndex();
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(k)];
        if (index == local || index == m_priorityPlayer) continue;
        if (ClientPlayer* player = players.GetPlayer(index)) GdmAddPlayerToWorld(*player, true);
    }
}

// Called twice a frame, each time taking only the NPCs whose type's draw priority equals the
// argument. Those with priority are added before the other players and win a shared tile from
// them; the rest come last and lose it.
void SceneDraw::GdmAddNPCs(bool drawFirst) {
    const NpcTable& npcs = m_client.GetNpcTable();
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    for (int32_t k = 0; k < npcs.GetCount(); ++k) {
        const int32_t slot = npcs.GetLastNpcId(k);
        const shared_ptr<ClientNpc> npc = npcs.GetNpc(slot);
        // Ready is tested before the type is looked at, and the order of the conditions keeps it
        // so.
        if (!npc || !npc->Ready() || npc->m_type->m_drawPriority != drawFirst || !npc->m_type->IsMultiNpcVisible())
            continue;
        if (!IsInsideScene(npc->m_x, npc->m_z)) continue;
        // Larger NPCs cover more than one tile and neither claim a tile nor give way to a claim.
        if (npc->m_size == 1 && (npc->m_x & 127) == 64 && (npc->m_z & 127) == 64 && !ClaimTile(*npc, {1, slot}))
            continue;
        npc->SetUnhidden();
        const long long code = dash3d::MousePickingHelper::GetPackedTypeCode(npc->m_x >> 7, npc->m_z >> 7, level, 1,
                                                                             !npc->m_type->m_active, slot);
        npc->m_lastDrawnCycle = m_client.GetGameSession().GetLoopCycle();
        // Both values grow with the footprint. For size 1 the offset is 0 and the radius 60; for
        // size 3 the height is taken 128 units further along both axes and the radius is 188.
        const int32_t offset = npc->m_size * 64 - 64;
        npc->m_drawHeight = m_client.GetAvH(npc->m_x + offset, npc->m_z + offset, level);
        AddEntity(*npc, npc->m_drawHeight, npc->m_size * 64 - 4, code);
    }
}

// ---- Camera ----

int32_t SceneDraw::GdmRoofCheck() const {
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    if (m_client.GetGameOptions().GetRemoveRoof()) return level;
    const CameraState& cs = m_client.GetCameraState();
    const CameraPlace& cam = cs.GetCamera();
    const ClientPlayer* self = m_client.GetPlayerTable().GetLocalPlayer();
    auto roof = [&](int32_t x, int32_t z) {
        return (ClientBuildGround::GetTileSettings(level, x, z) & ClientBuildGround::MAPL_ROOF) != 0;
    };
    int32_t result = 3;
    if (cam.pitch <= 309) {
        int32_t tx = cs.GetFollowFocusX(), tz = cs.GetFollowFocusZ();
        // Unless the camera is free, the line ends at the local player and not at the focus point.
        if (cs.GetFollowCameraMode() != shared::FOLLOW_CAMERA_FREE && self != nullptr) tx = self->m_x, tz = self->m_z;
        if (!IsInsideScene(cam.x, cam.z) || !IsInsideScene(tx, tz)) return level;
        int32_t cx = cam.x >> 7, cz = cam.z >> 7;
        tx >>= 7, tz >>= 7;
        result = roof(cx, cz) ? level : 3;
        const int32_t dx = std::abs(tx - cx), dz = std::abs(tz - cz);
        const int32_t sx = tx > cx ? 1 : -1, sz = tz > cz ? 1 : -1;
        if (dx > dz) {
            // Walks one tile at a time along the longer axis and steps the shorter one when the
            // 16-bit fraction overflows, starting from a half to round evenly. For 4 tiles by 2,
            // frac is 32768, so the first and third steps also move sideways and the walk ends
            // exactly on the target.
            int32_t frac = dz * 65536 / std::max(dx, 1), acc = 32768;
            while (cx != tx) {
                cx += sx;
                acc += frac;
                if (acc >= 65536) acc -= 65536, cz += sz;
                if (roof(cx, cz)) result = level;
            }
        } else if (dz > 0) {
            // Also takes the even diagonal, where frac is 65536 and each step moves both axes.
            // When camera and target share a tile neither branch runs, and dz is never zero as a
            // divisor.
            int32_t frac = dx * 65536 / dz, acc = 32768;
            while (cz != tz) {
                cz += sz;
                acc += frac;
                if (acc >= 65536) acc -= 65536, cx += sx;
                if (roof(cx, cz)) result = level;
            }
        }
    }
    // Whatever the walk found, a roof over the player's own tile hides the upper levels, as does
    // having no player inside the scene to look for.
    if (self == nullptr || !IsInsideScene(self->m_x, self->m_z) || roof(self->m_x >> 7, self->m_z >> 7)) return level;
    return result;
}

// The cinematic camera need not look at the player, so only its own place counts. Heights grow
// downwards, so ground minus camera is how far it is above the ground: from 800 up all levels are
// drawn, and below that a roof on the camera's tile hides them.
int32_t SceneDraw::GdmRoofCheck2() const {
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    if (m_client.GetGameOptions().GetRemoveRoof()) return level;
    const CameraPlace& cam = m_client.GetCameraState().GetCamera();
    if (!IsInsideScene(cam.x, cam.z)) return level;
    if (m_client.GetAvH(cam.x, cam.z, level) - cam.y >= 800) return 3;
    if ((ClientBuildGround::GetTileSettings(level, cam.x >> 7, cam.z >> 7) & ClientBuildGround::MAPL_ROOF) == 0)
        return 3;
    return level;
}

// Returns a shaken copy and leaves the given camera alone. Each active shake adds a sine wave plus
// random jitter to one axis.
CameraPlace SceneDraw::ApplyShake(const CameraPlace& camera, const CameraState& state, std::mt19937& rng) {
    CameraPlace out = camera;
    // The order ties each shake index to its axis, and GameDrawMain relies on index 4 being the
    // pitch.
    std::array<int32_t*, 5> axes {&out.x, &out.y, &out.z, &out.yaw, &out.pitch};
    for (int32_t i = 0; i < CameraState::SHAKE_AXES; ++i) {
        const CameraShake& s = state.GetCameraShake(i);
        if (!s.active) continue;
        // Subtracting random centres the jitter: with random 2 it runs from -2 to just under 3. It
        // joins the wave before the cast, so the fraction is cut only once.
        std::uniform_real_distribution<float> uniform(0.0f, float(2 * s.random + 1));
        const double wave = std::sin(double(s.cycle) * 0.01 * s.rate) * s.amplitude;
        const int32_t delta = int32_t(wave + (uniform(rng) - float(s.random)));
        *axes[size_t(i)] += delta;
    }
    // The yaw wraps round the 2048 steps of a full turn, while the pitch must not wrap and is
    // clamped.
    out.yaw &= 2047;
    out.pitch = dash3d::world::ClampPitchAngle(out.pitch);
    return out;
}

// ---- The frame ----

void SceneDraw::GameDrawMain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    // Frees all tile claims of the last frame at once, so it must happen before the first entity
    // is added.
    ++m_drawFrame;
    CameraState& cs = m_client.GetCameraState();
    // Comes before entities enter the scene; the same condition is asked again at the end for the
    // loading message.
    if (UrgentDownloadsInProgress()) BlockForUrgentDownloads();

    // The destination flag goes once the player stands on it.
    const WorldEffects& effects = m_client.GetWorldEffects();
    if (const ClientPlayer* self = m_client.GetPlayerTable().GetLocalPlayer()) {
        // An x of 0 means no flag is set, which is also how the flag is cleared here.
        if (effects.GetDestinationFlagX() != 0 && (self->m_x >> 7) == effects.GetDestinationFlagX() &&
            (self->m_z >> 7) == effects.GetDestinationFlagZ())
            m_client.GetWorldEffects().SetPlayerDestination(0, 0);
    }

    dash3d::world& scene = m_client.GetBuildArea().GetScene();
    // This order is a ranking for shared tiles: the local player, the priority player, NPCs with
    // draw priority, other players, then the remaining NPCs. Reordering the calls changes who
    // stays visible.
    GdmAddSelfPlayerToWorld();
    GdmAddPriorityPlayerToWorld();
    GdmAddNPCs(true);
    GdmAddOtherPlayersToWorld();
    GdmAddNPCs(false);
    {
        WorldSink sink(scene);
        m_client.GetWorldEffects().GdmAddProjectiles(m_client.GetBuildArea().GetCurrentLevel(), sink);
        m_client.GetWorldEffects().GdmAddMapAnim(m_client.GetBuildArea().GetCurrentLevel(), sink);
    }

    GdmCalcWindowSize(x, y, width, height, true);
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    const float uiZoom = ClampedUiZoom();
    const int32_t canvasW = target ? target->GetWidth() : 0, canvasH = target ? target->GetHeight() : 0;
    // The viewport is in interface units and the canvas in real pixels, so the edges are scaled
    // and then cut to the canvas. Edges are rounded rather than sizes, so neighbouring areas meet
    // without a gap. With no target, or a view wholly off the canvas, the size becomes 0 and the
    // render branches are skipped.
    const int32_t left = std::max(0, RoundAway(float(m_viewport.x) * uiZoom));
    const int32_t top = std::max(0, RoundAway(float(m_viewport.y) * uiZoom));
    const int32_t right = std::min(canvasW, RoundAway(float(m_viewport.x + m_viewport.width) * uiZoom));
    const int32_t bottom = std::min(canvasH, RoundAway(float(m_viewport.y + m_viewport.height) * uiZoom));
    const int32_t sw = std::max(0, right - left), sh = std::max(0, bottom - top);
    // Keeps the same picture at any pixel height: 668 pixels with zoom 512 give 1024, twice the
    // zoom for twice the 334.
    m_viewportScaledZoom = sh * m_viewport.zoom / VIEW_HEIGHT;
    // The visibility of tiles depends on the scaled size, so it is worked out again only when that
    // changes.
    if (sw != m_lastScaledWidth || sh != m_lastScaledHeight) {
        cs.RecalcCameraFrustumTileVisibility(sw, sh);
        m_lastScaledWidth = sw;
        m_lastScaledHeight = sh;
    }

    // The camera follows the focus; the cinematic camera only keeps its
    // return record up to date.
    const float tickFraction = m_client.GetFrameComposer().GetTickFraction();
    int32_t pitch = std::max(cs.GetTweenedPlayerCameraAngleX(tickFraction), cs.GetPitchFloor() / 256);
    // Index 4 is the pitch. The camera is lifted by the shake's full swing, so an amplitude of 100
    // demands at least 228 and the lowest point of the wave still leaves 128.
    if (cs.GetCameraShake(4).active) pitch = std::max(pitch, cs.GetCameraShake(4).amplitude + 128);
    const int32_t yaw = cs.GetTweenedPlayerCameraAngleY(tickFraction) & 2047;
    m_client.CamFollow(cs.GetFollowFocusX(), cs.GetFollowFocusY(), cs.GetFollowFocusZ(), pitch, yaw,
                       CameraState::GetFollowCameraDistance(pitch), m_viewport.height);
    // Has to follow CamFollow, whose result it reads, and precede the shake, so a trembling camera
    // cannot make roofs flicker in and out.
    const int32_t topLevel = cs.IsCinemaCamera() ? GdmRoofCheck2() : GdmRoofCheck();
    // The unshaken camera is kept and set again at the end of the frame. Without that, each
    // frame's shake would be added to the one before and the camera would drift.
    const CameraPlace saved = cs.GetCamera();
    m_frameCamera = ApplyShake(saved, cs, m_shakeRandom);
    cs.SetCamera(m_frameCamera);

    // Picking: the pointer relative to the viewport.
    if (m_client.GetGameSession().IsFrozen()) {
        dash3d::MousePickingHelper::SetMouseCoords(-1, -1, false);
    } else {
        const auto pos = m_client.GetInputHandler().GetHoverPosition();
        const int32_t mx = int32_t(float(pos.x) * uiZoom), my = int32_t(float(pos.y) * uiZoom);
        // The pointer is scaled to canvas pixels like the view's edges before they are compared.
        // An open menu counts as being outside, so the scene beneath it is not picked.
        const bool inside = !m_client.GetMinimenu().IsOpen() && pos.x >= 0 && mx >= left && mx < right && my >= top &&
                            my < bottom;
        dash3d::MousePickingHelper::SetMouseCoords(mx - left, my - top, inside);
    }

    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit();
    if (!m_worldDrawn) {
        // Switched off: the view keeps only what was cleared, transparent on
        // the GPU path (its background shows) and black in software.
        if (target != nullptr && sw > 0 && sh > 0) {
            target->ResetClipping();
            target->ClearRect(left, top, sw, sh);
        }
    } else if (UsesClassicGpuRenderer() && toolkit != nullptr && sw > 0 && sh > 0) {
        // The interface is laid over the GPU scene with its alpha: the game
        // view's pixels are cleared to transparent so the scene shows.
        if (target != nullptr) {
            target->ResetClipping();
            target->ClearRect(left, top, sw, sh);
        }
        dash3d::VYRWorldRenderer& renderer = toolkit->getWorldRenderer();
        dash3d::VYRPix3D& pix3D = *toolkit->GetPix3D();
        pix3D.PrepareRender();
        // The scene was built without a rasteriser of its own: the GPU one
        // draws as far as the scene reaches.
        pix3D.CalculateRenderDepth(dash3d::world::GetDrawDistance());
        pix3D.SetMaxViewport(toolkit->GetViewportX(), 0, left, top, right, bottom);
        pix3D.SetClipping(left, top, right, bottom);
        pix3D.SetRenderClipping();
        const int32_t savedZoom = pix3D.GetZoom();
        // A very small view can round the scaled zoom down to 0: one pixel of height with zoom 256
        // gives 256 / 334. The renderer is given at least 1.
        const int32_t zoom = std::max(m_viewportScaledZoom, 1);
        pix3D.SetRenderZoom(zoom, zoom);
        // The version-7 picking sees the view as the render thread paints
        // it: the pointer is relative to the view, and the zoom over the
        // view's size gives the classic projection.
        dash3d::MousePickingHelper::SetViewportDimensions(math::Rect<int>(0, 0, sw, sh), zoom);
        dash3d::ModelLitRenderer_lastModelLitUploadTotal = 0;
        dash3d::ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
        dash3d::ModelLitRenderer_lastModelLitWorldRenderTotalNanos = 0;
        renderer.PrepareRender(cycle);
        const CameraPlace& c = m_frameCamera;
        // The version-7 engine draws the scene from this camera, and only
        // in a frame that says a scene was drawn.
        QuellRenderCore_LogicThread& core = QuellRenderCore_LogicThread::Instance();
        core.SetCameraPos(c.x, c.y, c.z, c.pitch, c.yaw, topLevel);
        core.GetLogicRenderState().m_sceneDrawn = true;
        scene.PrepRender(c.x, c.y, c.z, c.pitch, c.yaw, topLevel);
        scene.Render(renderer, c.x, c.y, c.z, c.pitch, c.yaw, topLevel, cycle);
        scene.RenderAlwaysOnTopHighlights(cycle);
        // The second zoom stays the scene's: the version-7 paint takes it at
        // the flip, after the rest of the frame.
        pix3D.SetRenderZoom(savedZoom, zoom);
    } else if (target != nullptr && sw > 0 && sh > 0) {
        dash3d::SceneWorldRenderer& renderer = Renderer();
        SharedArray<unsigned int> pixels;
        pixels.ref_assign(target->GetPixels());
        // The destination is the whole canvas, not the view, so the clipping set below is in
        // canvas coordinates and is what keeps the scene inside its window.
        renderer.SetDestination(pixels, canvasW, canvasH);
        dash3d::SoftwarePix3D& pix3D = *renderer.GetPix3D();
        // As on the GPU: without a render depth every model would lie
        // beyond it and only the ground be drawn (and picked).
        pix3D.CalculateRenderDepth(dash3d::world::GetDrawDistance());
        pix3D.SetClipping(left, top, right, bottom);
        pix3D.SetRenderClipping();
        pix3D.SetZoom(std::max(m_viewportScaledZoom, 1));
        const CameraPlace& c = m_frameCamera;
        scene.PrepRender(c.x, c.y, c.z, c.pitch, c.yaw, topLevel);
        scene.Render(renderer, c.x, c.y, c.z, c.pitch, c.yaw, topLevel, cycle);
        scene.RenderAlwaysOnTopHighlights(cycle);
    }
    if (const ClientPlayer* self = m_client.GetPlayerTable().GetLocalPlayer()) {
        const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
        GdmDrawSkybox(level, self->m_x >> 7, self->m_z >> 7, startNs);
        GdmDrawFog(level, self->m_x >> 7, self->m_z >> 7, startNs);
    }
    // Ends the life of the frame's wrappers. It has to wait until the scene is rendered and must
    // not be skipped, as they hold references to entities that may be gone by the next frame.
    scene.RemoveSprites();

    GdmEntityOverlays(m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height, flags);
    GdmCoordArrow(m_viewport.x, m_viewport.y);
    RunTextureAnimations(cycle);
    // The other overlays: where the local player now stands decides whether
    // other players' chat is held back.
    m_client.GdmGetSpecialArea();
    cs.SetCamera(saved);
    GdmLoadingMessage(x, y, width, height, UrgentDownloadsInProgress());
}

bool SceneDraw::UrgentDownloadsInProgress() const {
    torvik3::CaskLoader* loader = m_client.GetAssetLoader().GetClassicStore().GetCaskLoader();
    return loader != nullptr && loader->HasUrgentInProgress();
}

void SceneDraw::GdmLoadingMessage(int32_t x, int32_t y, int32_t width, int32_t height, bool urgentInProgress) {
    // The flag falls as soon as nothing urgent is loading, so the message cannot outlast the
    // download. While it is up, the window is painted black over the finished frame.
    if (!urgentInProgress) m_loadingMessage = false;
    if (!m_loadingMessage) return;
    if (graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget()) {
        target->ResetClipping();
        target->FillRect(x, y, width, height, BLACK);
    }
    m_client.MessageBox(LOADING_TEXT, true);
}

// Animated textures scroll by the client cycles that passed since the last
// drawn frame, so a slow frame rate does not slow them down.
void SceneDraw::RunTextureAnimations(int32_t cycle) {
    const shared_ptr<dash3d::TextureCache>& textures = m_client.GetAssetLoader().GetAssets().GetTextureCache();
    if (!textures) return;
    // A negative stored cycle marks the first call, which only records the time. After that the
    // difference is run: from 1000 to 1003 the textures move 3 cycles. Should the counter go back,
    // nothing moves and counting resumes from the new value.
    if (m_textureCycle >= 0 && cycle > m_textureCycle) textures->RunAnims(cycle - m_textureCycle);
    m_textureCycle = cycle;
}

// ---- Sky and fog ----

void SceneDraw::GdmDrawSkybox(int32_t level, int32_t x, int32_t z, int64_t timeNs) {
    if (!m_skybox.IsShown()) return;
    // A colour set by command wins over both other sources. Otherwise the sky is black where the
    // area has no environment data, or takes the colour of the player's tile. The size check keeps
    // the tile from being read out of an array that is not filled.
    if (m_client.GetBuildArea().HasNoEnvironmentData()) {
        if (!m_skyboxOverride) m_skybox.SetSkyboxColour(0, 0, 0, timeNs);
    } else if (!m_skyboxOverride && ClientBuildGround::m_skyboxColour.size() == ClientBuildGround::TILE_ENTRIES) {
        const std::array<float, 4> c = ClientBuildGround::Read3DArray(ClientBuildGround::m_skyboxColour, level, x, z);
        const int32_t r = int32_t(c[0]), g = int32_t(c[1]), b = int32_t(c[2]);
        if (m_skybox.IsNewColour(r, g, b)) m_skybox.SetSkyboxColour(r, g, b, timeNs);
    }
    m_skybox.RenderSkybox(timeNs);
}

void SceneDraw::GdmDrawFog(int32_t level, int32_t x, int32_t z, int64_t timeNs) {
    const uint64_t nowMs = uint64_t(std::max<int64_t>(timeNs, 0) / 1000000);
    if (!m_fogDistanceOverride) {
        int32_t distance = int32_t(Fog::DEFAULT_DISTANCE);
        if (!m_client.GetBuildArea().HasNoEnvironmentData() &&
            ClientBuildGround::m_fogStartDistance.size() == ClientBuildGround::TILE_ENTRIES)
            distance = ClientBuildGround::Read3DArray(ClientBuildGround::m_fogStartDistance, level, x, z);
        // The target is set only when it differs, so standing on tiles of equal distance does not
        // set it anew in every frame.
        if (float(distance) != m_fog.GetDistanceTarget()) m_fog.SetFogDistance(distance, nowMs);
    }
    if (!m_fogIntensityOverride) m_fog.UpdateFogViaDrawDistance(dash3d::world::GetDrawDistance(), nowMs);
    // The classic path draws no fog: the toolkit's parameters are cleared.
    if (graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit()) toolkit->SetFogParams(0.0f, 0.0f);
}

void SceneDraw::ToggleSkybox() {
    m_client.AddChat(99, m_skyboxDrawn ? "Turning off Skybox" : "Turning on Skybox");
    m_skyboxDrawn = !m_skyboxDrawn;
    m_skybox.DrawSkybox(m_skyboxDrawn);
}

// The override holds until DefaultSkybox. That method only drops the flag; the colour itself
// changes when GdmDrawSkybox next runs with the sky shown.
void SceneDraw::SetSkyboxColour(int32_t r, int32_t g, int32_t b) {
    m_skyboxOverride = true;
    m_skybox.SetSkyboxColour(r, g, b, int64_t(NowMs()) * 1000000);
}

void SceneDraw::DefaultSkybox() {
    m_skyboxOverride = false;
    m_client.AddChat(99, "Resetting Skybox Colour");
}

void SceneDraw::ToggleFog() {
    // The message below is picked after the switch and so names the new state, whereas
    // ToggleSkybox picks its text before flipping the flag.
    m_fog.SetEnabled(!m_fog.IsEnabled(), NowMs());
    m_client.AddChat(99, m_fog.IsEnabled() ? "Turning on Fog Effect" : "Turning off Fog Effect");
}

void SceneDraw::SetFogIntensity(float intensity) {
    m_fogIntensityOverride = true;
    m_fog.SetFogIntensity(intensity, NowMs());
}

void SceneDraw::SetFogDistance(float distance) {
    m_fogDistanceOverride = true;
    m_fog.SetFogDistance(distance, NowMs());
}

// Only releases both overrides; the next GdmDrawFog sets distance and intensity again from the
// tile and the draw distance.
void SceneDraw::DefaultFogSettings() {
    m_fogDistanceOverride = false;
    m_fogIntensityOverride = false;
    m_client.AddChat(99, "Resetting Fog Settings");
}

// ---- Overlays ----

bool SceneDraw::GetOverlayPos(int32_t level, int32_t fx, int32_t fz, int32_t height, int32_t& sx, int32_t& sy) const {
    sx = sy = -1;
    // Leaves out the border: 128 is one tile in and 13056 is tile 102 of 104.
    if (fx < 128 || fx > 13056 || fz < 128 || fz > 13056) return false;
    const CameraPlace& c = m_frameCamera;
    const auto& sine = dash3d::Pix3D::GetSinTable();
    const auto& cosine = dash3d::Pix3D::GetCosTable();
    const int32_t dx = fx - c.x, dz = fz - c.z;
    const int32_t dy = m_client.GetAvH(fx, fz, level) - (height + c.y);
    const int32_t sP = sine[size_t(c.pitch & 2047)], cP = cosine[size_t(c.pitch & 2047)];
    const int32_t sY = sine[size_t(c.yaw & 2047)], cY = cosine[size_t(c.yaw & 2047)];
    // The tables hold sines scaled by 65536, so each product is shifted back by 16. The point is
    // turned by the yaw first, then by the pitch, which gives its depth and its offsets across and
    // down.
    const int32_t t = int32_t((int64_t(cY) * dz - int64_t(sY) * dx) >> 16);
    int64_t depth = int64_t(cP) * t + int64_t(sP) * dy;
    if (depth < (int64_t(NEAR_DEPTH) << 16)) return false;
    depth >>= 16;
    const int32_t vx = int32_t((int64_t(sY) * dz + int64_t(cY) * dx) >> 16);
    const int32_t vy = int32_t((int64_t(cP) * dy - int64_t(sP) * t) >> 16);
    const float uiZoom = ClampedUiZoom();
    // The scaled zoom includes the interface zoom, so that is divided out again. An offset of 128
    // at depth 512 gives 128 units from the centre, with scaled zoom 512 at interface zoom 1 as
    // well as with 1024 at 2.
    const double k = 1.0 / (double(uiZoom) * double(depth));
    sx = m_viewport.width / 2 + int32_t(double(vx) * m_viewportScaledZoom * k);
    sy = m_viewport.height / 2 + int32_t(double(vy) * m_viewportScaledZoom * k);
    return true;
}

OverlayPos SceneDraw::GetAllOverlayPositions(const ClientEntity& entity, int32_t height) const {
    OverlayPos p;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    const bool top = GetOverlayPos(level, entity.m_x, entity.m_z, height, p.x0, p.y0);
    // The three points are at the given height, half of it, and 15 below the ground. Only the
    // first decides whether the result is valid, so either of the others can still be -1 when
    // valid is true.
    GetOverlayPos(level, entity.m_x, entity.m_z, height / 2, p.x1, p.y1);
    GetOverlayPos(level, entity.m_x, entity.m_z, -15, p.x2, p.y2);
    p.valid = top;
    return p;
}

void SceneDraw::GdmEntityOverlays(int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
    m_overheadChat.Clear();
    m_overlayOrder.clear();
    const PlayerTable& players = m_client.GetPlayerTable();
    const NpcTable& npcs = m_client.GetNpcTable();
    const int32_t local = players.GetLocalPlayerIndex();
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    m_overlayDraw.BeginPass(cycle);

    // Overlays that scripts put on tiles and locations, under those of the
    // moving entities.
    const EntityOverlays& overlays = m_client.GetEntityOverlays();
    for (int32_t level = 0; level < ClientConstants::LEVELS; ++level)
        for (int32_t tx = 0; tx < ClientConstants::BUILD_AREA_SIZE; ++tx)
            for (int32_t tz = 0; tz < ClientConstants::BUILD_AREA_SIZE; ++tz) {
                if (!overlays.AnyOverlaysOnTile(vd2lib::CoordGrid(level, tx, tz))) continue;
                m_overlayDraw.GdmEntityOverlayTile(level, tx, tz, x, y, width, height, cycle);
                for (const LocLayer layer : {LocLayer::WALL, LocLayer::DECOR, LocLayer::SCENERY, LocLayer::GROUNDDECOR})
                    m_overlayDraw.GdmEntityOverlayLoc(level, tx, tz, layer, x, y, width, height, cycle);
            }

    // Entities hidden below another, by the one that hides them.
    std::vector<std::pair<ClientEntityID, ClientEntityID>> hidden;
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(k)];
        if (const ClientPlayer* p = players.GetPlayer(index); p && p->IsHiddenBelowOtherEntity())
            hidden.push_back({p->GetHiddenBy(), {0, index}});
    }
    for (int32_t k = 0; k < npcs.GetCount(); ++k) {
        const int32_t slot = npcs.GetLastNpcId(k);
        if (const shared_ptr<ClientNpc> n = npcs.GetNpc(slot); n && n->IsHiddenBelowOtherEntity())
            hidden.push_back({n->GetHiddenBy(), {1, slot}});
    }

    auto entityOf = [&](const ClientEntityID& id) -> ClientEntity* {
        if (id.kind == 0) return players.GetPlayer(id.index);
        if (id.kind == 1) return npcs.GetNpc(id.index).get();
        return nullptr;
    };
    // One entity's overlays, in the per-entity order.
    auto drawOne = [&](const ClientEntityID& id) {
        if (entityOf(id) == nullptr) return;
        m_overlayOrder.push_back(id);
        if (id.kind == 0)
            m_overlayDraw.GdmEntityOverlayPlayer(id.index, x, y, width, height, cycle);
        else
            m_overlayDraw.GdmEntityOverlayNPC(id.index, x, y, width, height, cycle);
    };
    auto drawWithHidden = [&](const ClientEntityID& id) {
        // Hidden entities go first, so the overlays of the one standing visibly on the tile end up
        // over theirs.
        for (const auto& [by, who] : hidden)
            if (by == id) drawOne(who);
        drawOne(id);
    };

    const dash3d::world& scene = m_client.GetBuildArea().GetScene();
    for (const long long code : scene.GetLastEntityDrawOrder()) {
        // The packed code holds the type in bits 16 to 18 and the index from bit 20: NPC slot 5
        // gives 5308416, which unpacks to type 1 and index 5. Types 0 and 1 match the kinds of
        // ClientEntityID; anything else in the draw order has no overlays here.
        const int32_t type = int32_t((code >> 16) & 7);
        const int32_t index = int32_t((uint64_t(code) >> 20) & 0xffffffffu);
        if (type != 0 && type != 1) continue;
        const ClientEntity* e = entityOf({type, index});
        if (e == nullptr || e->IsHiddenBelowOtherEntity()) continue;
        if (type == 0 && (index == local || index == m_priorityPlayer)) {
            // Kept for last, with what they hide.
            continue;
        }
        drawWithHidden({type, index});
    }
    // Drawing these two after all others keeps their overlays on top, the priority player's
    // uppermost. If both are the same player, it is drawn once.
    if (local >= 0 && players.GetPlayer(local) != nullptr) drawWithHidden({0, local});
    if (m_priorityPlayer >= 0 && m_priorityPlayer != local && players.GetPlayer(m_priorityPlayer) != nullptr)
        drawWithHidden({0, m_priorityPlayer});

    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    const shared_ptr<jstring::PixfontGeneric>& font = m_client.GetAssetLoader().GetAssets().GetFontB12();
    // Chat is drawn after the last entity, so no health bar or icon covers it.
    if (target != nullptr && font) m_overheadChat.Draw(*target, *font, x, y, width, height, cycle, m_chatEffectsOff);
}

void SceneDraw::GdmCoordArrow(int32_t x, int32_t y) {
    const messages::HintArrow& hint = m_client.GetWorldEffects().GetHintArrow();
    // Only kind 2 points at a coordinate, and the arrow is left out in the blink's off phase.
    if (hint.kind != 2 || !HintArrowBlinkOn(m_client.GetGameSession().GetLoopCycle())) return;
    const BuildArea& area = m_client.GetBuildArea();
    int32_t sx = 0, sy = 0;
    // The hint's place is in world tiles and becomes a scene position: tile 3222 with origin 3168
    // is 54, or 6912 units, and an offset of 64 puts it at the tile's centre.
    if (!GetOverlayPos(m_client.GetBuildArea().GetCurrentLevel(), (hint.x - area.GetOriginX()) * 128 + hint.offsetX,
                       (hint.z - area.GetOriginZ()) * 128 + hint.offsetZ, hint.height * 2, sx, sy))
        return;
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    const Array<graphics::Pix32>& arrows = m_overlayDraw.GetMarkers().GetSprites().hintArrows;
    if (target == nullptr || arrows.empty()) return;
    target->PlotSprite(arrows[0], x + sx - 12, y + sy - 28);
}

// ---- Game tick ----

void SceneDraw::GlUpdateMouseOverTile() {
    const int32_t level = dash3d::world::m_mouseoverGroundY;
    // A level of -1 means the pointer is over no tile. The last tile is kept then, so leaving and
    // returning to the same tile does not run the trigger again.
    if (level == -1) return;
    const BuildArea& area = m_client.GetBuildArea();
    // Tiles are compared in world coordinates, so when the build area moves, a pointer at the same
    // scene tile still counts as being on a new one.
    const int32_t x = dash3d::world::m_mouseoverGroundX + area.GetOriginX();
    const int32_t z = dash3d::world::m_mouseoverGroundZ + area.GetOriginZ();
    if (level == m_mouseOverLevel && x == m_mouseOverX && z == m_mouseOverZ) return;
    // The script works on the active player and tile, so both must be set before it is run.
    ScriptRunner::SetActivePlayer(m_client.GetPlayerTable().GetLocalPlayerIndex());
    ScriptRunner::SetActiveTile(level, x, z);
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::MOUSE_TILE_CHANGED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
    m_mouseOverLevel = level;
    m_mouseOverX = x;
    m_mouseOverZ = z;
}

}  // namespace tvk::quellmark
