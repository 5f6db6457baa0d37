#pragma once
// The scene draw pass of the game screen: one frame of the 3-D world into a
// rectangle of the frame. It puts the frame's players and NPCs into the world
// scene (one entity per tile centre, crowds without animation), fits the
// viewport with the zoom rules and black bars, places the camera with this
// frame's shake, removes roofs that hide the player, draws the scene, the sky
// and the fog, then the overlays over the entities (overhead chat on top) and
// the coordinate hint arrow. It also owns the sky box and the fog with their
// developer overrides, and the mouse-over tile trigger of the game tick. The
// client owns one; logic thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "quellclient/camera/camera_state.h"
#include "quellclient/overlays/entity_overlay_draw.h"
#include "quellclient/overlays/overhead_chat.h"
#include "quellclient/overlays/overlay_pos.h"
#include "quellclient/scene/client_entity.h"
#include "quellclient/scene/fog.h"
#include "quellclient/scene/skybox.h"

namespace tvk::quellmark {

class Client;
class ClientPlayer;
class ClientNpc;
namespace dash3d {
class SceneWorldRenderer;
class world;
}  // namespace dash3d

class SceneDraw {
public:
    static constexpr int32_t AREA_FINE = 13311;
    static constexpr int32_t PLAYER_RADIUS = 60;
    // Idle other players lose their animation beyond these many listed.
    static constexpr int32_t CROWD = 200;
    static constexpr int32_t CROWD_WITH_OPTION = 50;

    // The zoom rules of the viewport (scripts set them).
    struct ZoomRules {
        int16_t small = 256;
        int16_t large = 205;
        int16_t min = 1;
        int16_t max = 32767;
        int16_t ratioMin = 1;
        int16_t ratioMax = 32767;
    };
    // Where the view goes inside the rectangle, its zoom, and the black bars
    // (width each, at both sides or at top and bottom) that fill the rest.
    struct Viewport {
        int32_t zoom = 0;
        int32_t x = 0, y = 0, width = 0, height = 0;
        int32_t barLeftRight = 0;
        int32_t barTopBottom = 0;
    };

    explicit SceneDraw(Client& client);
    ~SceneDraw();
    SceneDraw(const SceneDraw&) = delete;
    SceneDraw& operator=(const SceneDraw&) = delete;

    // ---- The frame ----
    void GameDrawMain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
    // The viewport for a rectangle; the bars are drawn into the frame target
    // when drawBars is set.
    void GdmCalcWindowSize(int32_t x, int32_t y, int32_t width, int32_t height, bool drawBars);
    static Viewport CalcWindowSize(const ZoomRules& rules, int32_t x, int32_t y, int32_t width, int32_t height);
    const Viewport& GetViewport() const { return m_viewport; }
    ZoomRules& GetZoomRules() { return m_zoomRules; }
    int32_t GetViewportScaledZoom() const { return m_viewportScaledZoom; }

    // ---- Entities into the scene ----
    void GdmAddSelfPlayerToWorld();
    void GdmAddPriorityPlayerToWorld();
    void GdmAddOtherPlayersToWorld();
    void GdmAddPlayerToWorld(ClientPlayer& player, bool other);
    void GdmAddNPCs(bool drawFirst);
    // A claim on a tile centre for this frame; false (and the entity hidden
    // behind the first claimant) when one was made already.
    bool ClaimTile(ClientEntity& entity, const ClientEntityID& id);
    int32_t GetDrawFrame() const { return m_drawFrame; }
    void SetRenderSelf(bool on) { m_renderSelf = on; }
    bool GetRenderSelf() const { return m_renderSelf; }
    // Whether the main game draw pass draws the world scene (a developer
    // switch, on by default); off, the game view shows the cleared canvas.
    void SetWorldDrawn(bool on) { m_worldDrawn = on; }
    bool IsWorldDrawn() const { return m_worldDrawn; }
    void SetPriorityPlayer(int32_t index) { m_priorityPlayer = index; }
    int32_t GetPriorityPlayer() const { return m_priorityPlayer; }

    // ---- Camera ----
    // The top level drawn: the client level hides the roofs above it.
    int32_t GdmRoofCheck() const;
    int32_t GdmRoofCheck2() const;
    // This frame's shake over a camera (never stored); random draws from rng.
    static CameraPlace ApplyShake(const CameraPlace& camera, const CameraState& state, std::mt19937& rng);

    // ---- Sky and fog ----
    void GdmDrawSkybox(int32_t level, int32_t x, int32_t z, int64_t timeNs);
    void GdmDrawFog(int32_t level, int32_t x, int32_t z, int64_t timeNs);
    Fog& GetFog() { return m_fog; }
    Skybox& GetSkybox() { return m_skybox; }
    // The developer controls; each prints what it did where it says so.
    void ToggleSkybox();
    void SetSkyboxColour(int32_t r, int32_t g, int32_t b);
    void DefaultSkybox();
    void ToggleFog();
    void SetFogIntensity(float intensity);
    void SetFogDistance(float distance);
    void DefaultFogSettings();
    bool IsSkyboxDrawn() const { return m_skyboxDrawn; }

    // ---- Overlays ----
    void GdmEntityOverlays(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
    OverheadChat& GetOverheadChat() { return m_overheadChat; }
    EntityOverlayDraw& GetEntityOverlayDraw() { return m_overlayDraw; }
    // The camera, viewport and scale the overlay projection uses, as a
    // frame would leave them (tests and benchmarks project without drawing).
    void SetOverlayProjection(const CameraPlace& camera, const Viewport& viewport, int32_t scaledZoom) {
        m_frameCamera = camera;
        m_viewport = viewport;
        m_viewportScaledZoom = scaledZoom;
    }
    // Follows the player variable of client code 6: plain unmoving chat.
    void SetChatEffectsOff(bool off) { m_chatEffectsOff = off; }
    bool GetChatEffectsOff() const { return m_chatEffectsOff; }
    // The order the last overlay pass drew the entities' overlays in, each
    // as (kind, index): the local player and the priority player come last.
    const std::vector<ClientEntityID>& GetLastOverlayOrder() const { return m_overlayOrder; }
    // The screen point of a fine position raised by height on a level,
    // relative to the viewport; false off screen.
    bool GetOverlayPos(int32_t level, int32_t fineX, int32_t fineZ, int32_t height, int32_t& sx, int32_t& sy) const;
    OverlayPos GetAllOverlayPositions(const ClientEntity& entity, int32_t height) const;
    // Hint kind 2: the arrow over its tile, shown 10 ticks of every 20.
    void GdmCoordArrow(int32_t x, int32_t y);
    static bool HintArrowBlinkOn(int32_t cycle) { return cycle % 20 <= 9; }

    // ---- Loading message ----
    // Urgent downloads block the scene: the view shows the loading message
    // until the loader has none in progress.
    void BlockForUrgentDownloads() { m_loadingMessage = true; }
    bool IsLoadingMessageShown() const { return m_loadingMessage; }
    // The frame's last step: the flag clears once no urgent request is in
    // progress; while it stays set the rectangle is black under the box.
    void GdmLoadingMessage(int32_t x, int32_t y, int32_t width, int32_t height, bool urgentInProgress);
    // Whether the client's loader has an urgent request in progress (false
    // before the loader exists).
    bool UrgentDownloadsInProgress() const;

    // ---- Game tick ----
    // Trigger 48 once for every new ground tile under the mouse.
    void GlUpdateMouseOverTile();
    // Pending key-frame downloads: dropped once their set is no longer missing.
    void AddPendingKeyFrameSet(int32_t seq) { m_pendingKeyFrameSets.push_back(seq); }
    // A key-framed sequence whose key-frame set the store does not hold yet
    // joins the list of sets to fetch; any other is left alone.
    void PreloadKeyFrameSet(int32_t seq);
    const std::vector<int32_t>& GetPendingKeyFrameSets() const { return m_pendingKeyFrameSets; }
    void ServicePendingKeyFrameSets();

    // The scene through the classic GPU renderer (the toolkit's world
    // renderer) when the toolkit has a render core to send to, as it does by
    // default; otherwise, and while this is off, through the software
    // renderer into the frame's pixels.
    void SetClassicGpuRenderer(bool on) { m_classicGpu = on; }
    bool UsesClassicGpuRenderer() const;

private:
    // A player merged with a location covers the merge's stored tiles.
    void AddEntity(ClientEntity& entity, int32_t height, int32_t radius, long long typeCode,
                   const ClientPlayer* merged = nullptr);
    void RunTextureAnimations(int32_t cycle);
    dash3d::SceneWorldRenderer& Renderer();
    uint64_t NowMs() const;
    // The interface's zoom the scene's pixels are scaled by (1 without a toolkit).
    float ClampedUiZoom() const;

    Client& m_client;
    std::unique_ptr<dash3d::SceneWorldRenderer> m_renderer;
    ZoomRules m_zoomRules;
    Viewport m_viewport;
    int32_t m_viewportScaledZoom = 0;
    int32_t m_lastScaledWidth = -1;
    int32_t m_lastScaledHeight = -1;
    int32_t m_drawFrame = 0;
    // The client cycle the animated textures were last scrolled to; -1
    // before the first frame.
    int32_t m_textureCycle = -1;
    std::vector<int32_t> m_tileStamp;
    std::vector<ClientEntityID> m_tileOwner;
    bool m_renderSelf = true;
    bool m_worldDrawn = true;
    bool m_classicGpu = true;
    int32_t m_priorityPlayer = -1;
    std::mt19937 m_shakeRandom {0x5eed};
    // The camera of this frame, after shake, for the overlay projection.
    CameraPlace m_frameCamera;

    Fog m_fog;
    Skybox m_skybox;
    bool m_skyboxDrawn = true;
    bool m_skyboxOverride = false;
    bool m_fogDistanceOverride = false;
    bool m_fogIntensityOverride = false;

    OverheadChat m_overheadChat;
    EntityOverlayDraw m_overlayDraw;
    bool m_chatEffectsOff = false;
    bool m_loadingMessage = false;
    std::vector<ClientEntityID> m_overlayOrder;

    int32_t m_mouseOverLevel = -1;
    int32_t m_mouseOverX = -1;
    int32_t m_mouseOverZ = -1;
    std::vector<int32_t> m_pendingKeyFrameSets;
};

}  // namespace tvk::quellmark
