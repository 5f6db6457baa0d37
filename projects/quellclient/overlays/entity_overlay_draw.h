#pragma once
// The per-entity half of the overlay pass: for a player, an NPC, a tile or a
// location it projects the three anchors and draws, in this order, the
// scripted overlays anchored at the bottom (stacking down) and the middle,
// the built-in markers, the scripted overlays anchored at the top (stacking
// up) and the hitsplats. Each scripted overlay's root is sized against the
// view, placed at its anchor and its children laid out; the keys of the
// overlays placed this pass are listed for the mouse handling. The scene
// draw pass decides the order of the entities and calls in; logic thread,
// during the redraw.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/overlays/overhead_markers.h"
#include "quellclient/overlays/overlay_pos.h"
#include "quellmark/vd2lib/constants/loc_layer.h"

namespace tvk::quellmark {

class Client;
class ClientEntity;
class ClientNpc;
class ClientPlayer;
class SceneDraw;

class EntityOverlayDraw {
public:
    // Root anchors of a scripted overlay.
    static constexpr int32_t ANCHOR_MIDDLE = 0, ANCHOR_TOP = 1, ANCHOR_BOTTOM = 2;
    static constexpr size_t DRAWN_INLINE = 64;

    // Draws a placed overlay's components as a layer of no parent, clipped
    // to the view. The interface drawing installs it; without one overlays
    // are placed and listed but not drawn.
    using LayerDrawer = std::function<void(EntityOverlays::Overlay& overlay, int32_t vx, int32_t vy, int32_t vw,
                                           int32_t vh, int32_t cycle)>;

    EntityOverlayDraw(Client& client, SceneDraw& scene);

    // At the start of the pass: the drawn list is emptied and the frame's
    // drawing inputs taken from the client.
    void BeginPass(int32_t cycle);
    const std::vector<int64_t>& GetDrawnOverlays() const { return m_drawn; }

    // ---- Anchors ----
    OverlayPos GetAllOverlayPositions(const ClientEntity& entity) const;
    OverlayPos GetAllOverlayPositionsTile(int32_t level, int32_t x, int32_t z) const;
    OverlayPos GetAllOverlayPositionsLoc(int32_t level, int32_t fineX, int32_t fineZ, int32_t height) const;
    static int32_t FineCentreCoordFromGridCoord(int32_t tile) { return tile * 128 | 64; }

    // ---- Per entity ----
    // The slot must hold an entity (an empty one is a programming error).
    void GdmEntityOverlayPlayer(int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh, int32_t cycle);
    void GdmEntityOverlayNPC(int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh, int32_t cycle);
    void GdmEntityOverlayTile(int32_t level, int32_t x, int32_t z, int32_t vx, int32_t vy, int32_t vw, int32_t vh,
                              int32_t cycle);
    void GdmEntityOverlayLoc(int32_t level, int32_t x, int32_t z, LocLayer layer, int32_t vx, int32_t vy, int32_t vw,
                             int32_t vh, int32_t cycle);

    // The overlays of a key list whose root has the anchor; overlays whose
    // index is gone are skipped.
    void GdmEntityOverlayScripted(const std::vector<int32_t>& keys, OverlayPos& positions, int32_t anchor, int32_t vx,
                                  int32_t vy, int32_t vw, int32_t vh, int32_t cycle);
    // Every overlay of a static entity's map.
    void GdmEntityOverlayScripted(const EntityOverlays::OverlayMap& map, OverlayPos& positions, int32_t vx, int32_t vy,
                                  int32_t vw, int32_t vh, int32_t cycle);
    void GdmEntityOverlayScriptedInner(EntityOverlays::Overlay& overlay, int32_t key, OverlayPos& positions,
                                       int32_t vx, int32_t vy, int32_t vw, int32_t vh, int32_t cycle);

    // Whether the pass has anything to draw for the entity.
    static bool HasAnyOverlays(const ClientPlayer& player, int32_t cycle, bool hinted);
    static bool HasAnyOverlays(const ClientNpc& npc, int32_t cycle, bool hinted);

    OverheadMarkers& GetMarkers() { return m_markers; }
    const OverheadMarkers::Frame& GetFrame() const { return m_frame; }
    void SetLayerDrawer(LayerDrawer drawer) { m_layerDrawer = std::move(drawer); }
    // The font of hitsplat types without their own; the client's bold 12
    // while none is set.
    void SetDefaultHitsplatFont(shared_ptr<jstring::PixfontGeneric> font) { m_hitsplatFont = std::move(font); }

private:
    void DrawEntity(ClientEntity& entity, bool isPlayer, int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh,
                    int32_t cycle);
    const jstring::PixfontGeneric* HitsplatFont() const;

    Client& m_client;
    SceneDraw& m_scene;
    OverheadMarkers m_markers;
    OverheadMarkers::Frame m_frame;
    std::vector<int64_t> m_drawn;
    LayerDrawer m_layerDrawer;
    shared_ptr<jstring::PixfontGeneric> m_hitsplatFont;
};

}  // namespace tvk::quellmark
