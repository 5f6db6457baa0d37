// Commands 7200 to 7299: overlay layers scripts attach to the active NPC,
// player, location or a tile, found again and removed; and the minimap's
// zoom, dot styles and switches. None raises: a missing subject is logged
// by the creation commands and answered with -1 or ignored by the rest.
#include <memory>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_entity.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

// Exclusive upper bounds for the active indices: player slots run from 0 to 2047 and NPC indices
// from 0 to 65535.
constexpr int32_t MAX_PLAYERS = 2048;
constexpr int32_t MAX_NPCS = 65536;

// What a creation command pops above its subject: the layer's settings.
struct LayerSettings {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Writes the script's settings into the root component of an overlay, element 0 of its list.
void SetLayer(EntityOverlays& overlays, int32_t index, const LayerSettings& settings) {
    EntityOverlays::Overlay* overlay = overlays.GetOverlay(index);
    // Does nothing if the overlay, its list or its first component is missing. Creation still
    // returns its index in that case.
    if (overlay == nullptr || overlay->empty() || !(*overlay)[0]) return;
    vd2lib::IfType& layer = *(*overlay)[0];
    layer.m_width = settings.width;
    layer.m_height = settings.height;
    layer.m_overlayType = settings.type;
}

// A slot's overlay on a moving entity, replacing (and freeing) one made
// earlier under the same slot.
int32_t CreateEntityOverlay(EntityOverlays& overlays, ClientEntity& entity, int32_t slot,
                            const LayerSettings& settings) {
    // The new one is made first, so the slot's index always changes and a
    // script holding the old index never reaches the new overlay through it.
    const int32_t old = entity.GetScriptedOverlayIndex(slot);
    const int32_t index = overlays.CreateOverlay();
    // The old overlay may have been destroyed by other means while the entity still held its
    // index, hence the existence test. If slot 3 held overlay 12 and the new one is 13, 12 is
    // destroyed and slot 3 then points to 13.
    if (old >= 0 && old != index && overlays.OverlayExistsAtIndex(old)) overlays.DestroyOverlay(old);
    entity.SetScriptedOverlay(slot, index);
    SetLayer(overlays, index, settings);
    return index;
}

// Undoes CreateEntityOverlay for one slot. A null entity is accepted, so the caller can pass the
// result of activeNpc or activePlayer untested.
void RemoveEntityOverlay(EntityOverlays& overlays, ClientEntity* entity, int32_t slot) {
    if (entity == nullptr) return;
    const int32_t index = entity->GetScriptedOverlayIndex(slot);
    // A negative index means that nothing is recorded under this slot.
    if (index < 0) return;
    if (overlays.OverlayExistsAtIndex(index)) overlays.DestroyOverlay(index);
    // The slot is cleared even when the overlay itself is already gone; otherwise the entity would
    // keep an index that could later belong to another overlay.
    entity->RemoveScriptedOverlay(slot);
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand7200To7299(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;

    auto activeNpc = [&]() -> ClientEntity* {
        // The range is checked before the table is asked, because the active index can be unset or
        // come from a script. A non-null result also proves that the client exists.
        if (client == nullptr || m_activeNpc < 0 || m_activeNpc >= MAX_NPCS) return nullptr;
        // The raw pointer does not keep the NPC alive, so it is used only within the command that
        // asked for it.
        return client->GetNpcTable().GetNpc(m_activeNpc).get();
    };
    auto activePlayer = [&]() -> ClientEntity* {
        if (client == nullptr || m_activePlayer < 0 || m_activePlayer >= MAX_PLAYERS) return nullptr;
        return client->GetPlayerTable().GetPlayer(m_activePlayer);
    };
    // A packed world coordinate in build-area tiles.
    auto buildCoord = [&](int32_t packed) {
        // Subtracts the build area's origin: with an origin x of 3200, world x 3222 becomes tile
        // 22. A coordinate outside the area gives a negative or too large tile, which is not
        // caught here. The client is dereferenced, so callers must test it first.
        const vd2lib::CoordGrid world(packed);
        const BuildArea& area = client->GetBuildArea();
        return vd2lib::CoordGrid(world.GetLevel(), world.GetX() - area.GetOriginX(), world.GetZ() - area.GetOriginZ());
    };
    auto activeLocTile = [&] {
        // The active location already holds build-area tiles, so no origin is subtracted here.
        return vd2lib::CoordGrid(m_activeLoc.GetLevel(), m_activeLoc.GetX(), m_activeLoc.GetZ());
    };
    // Takes the four operands that lie above the subject. A script pushes type, width, height and
    // then the ignored value, so they come off the other way round, and that last one must be
    // popped although it is dropped.
    auto popSettings = [&] {
        PopInt();  // not used
        LayerSettings s;
        s.height = PopInt();
        s.width = PopInt();
        s.type = PopInt();
        return s;
    };
    // Null when there is no client; the minimap commands below test it instead of the client.
    minimap::Minimap* minimap = client != nullptr ? &client->GetMinimap() : nullptr;

    switch (number) {
        case 7200:
        case 7203: {
            // The settings must be popped before the slot because they lie on top of it.
            const LayerSettings settings = popSettings();
            const int32_t slot = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // NPCs and players share the code from here on, since both are handled as ClientEntity
            // with slots of their own.
            ClientEntity* entity = number == 7200 ? activeNpc() : activePlayer();
            if (entity == nullptr) {
                if (number == 7200)
                    LOG_ERROR("Could not create NPC overlay (Overlay ID: %d)", slot);
                else
                    LOG_ERROR("Could not create Player overlay (Overlay ID: %d)", slot);
                // -1 is the answer for "no overlay", the same value 7205 and 7208 give when there
                // is no entity.
                PushInt(-1);
                return DONE;
            }
            // client needs no test here: a non-null entity can only have come from an existing
            // client.
            PushInt(CreateEntityOverlay(client->GetEntityOverlays(), *entity, slot, settings));
            return DONE;
        }
        case 7201: {
            const LayerSettings settings = popSettings();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr || !m_activeLoc.IsSet()) {
                LOG_ERROR("Could not create Loc overlay (Overlay ID: %d)", id);
                PushInt(-1);
                return DONE;
            }
            const vd2lib::CoordGrid tile = activeLocTile();
            EntityOverlays& overlays = client->GetEntityOverlays();
            // A location's overlay is identified by id, tile and layer together. 7206 and 7211
            // must use the same three values to reach it again.
            const int32_t index = overlays.CreateStaticOverlay(id, tile, m_activeLoc.GetLayer());
            // A negative index means the overlay was refused. There is then no layer to set up,
            // and the negative value itself goes to the script.
            if (index < 0)
                LOG_ERROR("Could not create Loc overlay (Invalid coord: %s)", tile.ToString().c_str());
            else
                SetLayer(overlays, index, settings);
            PushInt(index);
            return DONE;
        }
        case 7204: {
            const LayerSettings settings = popSettings();
            const int32_t id = PopInt();
            // The coordinate lies below the id, so it is popped last; 7209 and 7214 take the two
            // in the same order.
            const int32_t coordinate = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr || !m_activeTile.IsSet()) {
                LOG_ERROR("Could not create Coord overlay (No active tile, Overlay ID: %d)", id);
                PushInt(-1);
                return DONE;
            }
            // The script gives a packed world coordinate, while overlays are kept by build-area
            // tile. The same world tile therefore converts differently once the area's origin
            // moves.
            const vd2lib::CoordGrid tile = buildCoord(coordinate);
            EntityOverlays& overlays = client->GetEntityOverlays();
            const int32_t index = overlays.CreateStaticOverlay(id, tile, StaticEntityOverlayType::TILE);
            if (index < 0)
                LOG_ERROR("Could not create Coord overlay (Invalid coord: %s)", tile.ToString().c_str());
            else
                SetLayer(overlays, index, settings);
            PushInt(index);
            return DONE;
        }
        case 7205:
        case 7208: {
            const int32_t slot = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            ClientEntity* entity = number == 7205 ? activeNpc() : activePlayer();
            // The index comes from the entity's own record. The overlay is not checked to exist
            // still.
            PushInt(entity != nullptr ? entity->GetScriptedOverlayIndex(slot) : -1);
            return DONE;
        }
        case 7206: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The client and the location are tested first because activeLocTile reads
            // m_activeLoc, which means nothing while unset.
            PushInt(client != nullptr && m_activeLoc.IsSet()
                        ? client->GetEntityOverlays().GetStaticOverlayIndex(id, activeLocTile(), m_activeLoc.GetLayer())
                        : -1);
            return DONE;
        }
        case 7209: {
            const int32_t id = PopInt();
            const int32_t coordinate = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // buildCoord runs only in the branch where the client exists. The TILE type keeps
            // these overlays apart from those of locations on the same tile.
            PushInt(client != nullptr ? client->GetEntityOverlays().GetStaticOverlayIndex(
                                            id, buildCoord(coordinate), StaticEntityOverlayType::TILE)
                                      : -1);
            return DONE;
        }
        case 7210:
        case 7213: {
            const int32_t slot = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Without a client there is nothing to remove, but the slot has been popped already,
            // so the stack stays level. A missing entity is left to RemoveEntityOverlay.
            if (client != nullptr)
                RemoveEntityOverlay(client->GetEntityOverlays(), number == 7210 ? activeNpc() : activePlayer(), slot);
            return DONE;
        }
        case 7211: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Silent when no location is active: removal logs nothing and pushes no result.
            if (client != nullptr && m_activeLoc.IsSet())
                client->GetEntityOverlays().DestroyStaticOverlay(id, activeLocTile(), m_activeLoc.GetLayer());
            return DONE;
        }
        case 7214: {
            const int32_t id = PopInt();
            const int32_t coordinate = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr)
                client->GetEntityOverlays().DestroyStaticOverlay(id, buildCoord(coordinate),
                                                                 StaticEntityOverlayType::TILE);
            return DONE;
        }

        case 7250: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Only 1 switches zooming on; 2 or -1 switch it off. The switches 7259, 7261 and 7263
            // differ, taking any non-zero value as on.
            if (minimap != nullptr) minimap->SetZoomable(v == 1);
            return DONE;
        }
        case 7251: PushInt(minimap != nullptr && minimap->GetZoomable() ? 1 : 0); return DONE;
        case 7252: {
            const int32_t zoom = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The zoom is set through the client rather than on the minimap directly, whereas 7253
            // reads it from the minimap.
            if (client != nullptr) client->SetMinimapZoom(zoom);
            return DONE;
        }
        case 7253: PushInt(minimap != nullptr ? minimap->GetZoom() : 0); return DONE;
        case 7254: {
            const int32_t limit = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (minimap != nullptr) minimap->SetIconZoomLimit(limit);
            return DONE;
        }
        case 7255: PushInt(minimap != nullptr ? minimap->GetIconZoomLimit() : 0); return DONE;
        case 7256:
            if (client != nullptr) client->GetMinimap().Redraw();
            return DONE;
        case 7257: {
            // Popped in reverse: a script pushes category, colour, outline colour and then outline
            // width.
            const int32_t outlineWidth = PopInt();
            const int32_t outline = PopInt();
            const int32_t colour = PopInt();
            const int32_t category = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (minimap != nullptr)
                minimap->SetDotStyle(category, static_cast<uint32_t>(colour), static_cast<uint32_t>(outline),
                                     outlineWidth);
            return DONE;
        }
        case 7258: {
            const int32_t category = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Outside the categories the minimap answers its neutral style.
            const minimap::MiniDotStyle style =
                minimap != nullptr ? minimap->GetDotStyle(category) : minimap::MiniDotStyle {0, 0, 2, false, false};
            // Three ints are pushed, leaving the outline width on top; the style's two flags have
            // queries of their own. Without a client the script gets 0, 0 and 2. The casts keep
            // the bits, so a colour set through 7257 as a negative int reads back as the same int.
            PushInt(static_cast<int32_t>(style.colour));
            PushInt(static_cast<int32_t>(style.outlineColour));
            PushInt(style.outlineWidth);
            return DONE;
        }
        case 7259:
        case 7263: {
            // The value lies above the category. Both are popped before the minimap test, so
            // returning early leaves no operands behind.
            const int32_t v = PopInt();
            const int32_t category = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (minimap == nullptr) return DONE;
            if (number == 7259)
                minimap->SetDotVisible(category, v != 0);
            else
                minimap->SetDrawDisplayname(category, v != 0);
            return DONE;
        }
        case 7260:
        case 7264: {
            const int32_t category = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The test for null comes first and short-circuits, so without a client the answer is
            // 0 and the minimap is not touched.
            const bool on = minimap != nullptr &&
                            (number == 7260 ? minimap->GetDotVisible(category) : minimap->GetDrawDisplayname(category));
            PushInt(on ? 1 : 0);
            return DONE;
        }
        case 7261: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (minimap != nullptr) minimap->SetShowIgnoredPlayers(v != 0);
            return DONE;
        }
        case 7262: PushInt(minimap != nullptr && minimap->GetShowIgnoredPlayers() ? 1 : 0); return DONE;
        // Reached for the numbers in the range that have no case, with nothing popped or pushed by
        // then.
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
