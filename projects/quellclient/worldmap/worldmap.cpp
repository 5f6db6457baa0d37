/*
 * Holds the state behind a zoomable, draggable map view and turns it into drawing, hover scripts
 * and click messages. Init reads the area descriptions and picks a default, after which GlWorldMap
 * follows the local player from area to area and drives the loader. The centre tile is stored
 * relative to the lowest map square of the current area, so it means nothing once the area changes
 * without a Reset. The logic loop advances the zoom and the glide, and RenderWorldmap draws from
 * them. Drawing also records where the view sits and how many tiles it spans, which the click code
 * needs to turn a mouse position into a tile.
 */
#include "quellclient/worldmap/worldmap.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/constants/text.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::worldmap {

namespace {

constexpr uint32_t LOADING_RED = 0xffff0000;
constexpr int32_t COORD_COLOUR = 0xffff00;

// Every map-element type id of the category.
template <class F>
void ForEachTypeOfCategory(int32_t category, F&& f) {
    using configdecoder::MapElementType;
    for (int32_t id = 0; id < MapElementType::m_num; ++id)
        if (MapElementType::List(id).m_category == category) f(id);
}

}  // namespace

// May run again with new casks: the areas are rebuilt as new objects, so the pointer comparison in
// SwitchToMap sees a change even if the default area has the same name. A null details cask leaves
// the area list empty.
void Worldmap::Init(torvik3::Cask* details, torvik3::Cask* renderer1, torvik3::Cask* renderer2) {
    m_details = details;
    m_geography = renderer1;
    m_ground = renderer2;
    m_loader = std::make_unique<WorldmapLoader>(details);
    m_areas.clear();
    m_defaultArea.reset();
    if (details != nullptr) {
        const torvik3::CaskGroupId group = details->GetGroupId("details");
        std::vector<int> files;
        if (group != -1) details->GetFileList(files, group);
        for (int file : files) {
            torvik3::CaskPacketPtr bytes;
            // A file that is not ready is passed over and this loop does not return to it, so the
            // details group has to be on hand before Init runs.
            if (details->GetFile(bytes, group, file) != torvik3::StatusReady() || !bytes) continue;
            PacketView view(bytes->GetDataPtr(), bytes->GetSize());
            auto area = std::make_shared<WorldmapAreaMetadata>();
            ErrorCapture error(true);
            area->Unpack(view, file, error);
            // One bad file costs only its own area; the rest are still read.
            if (error.IsRaised()) {
                const std::string message = error.Messages().empty() ? std::string() : error.Messages().back();
                LOG_ERROR("Failed to unpack worldmap area metadata: %s", message.c_str());
                continue;
            }
            // The debug name is also what the loader and ExtractData are given to find the area. A
            // later file with the same name replaces the earlier one here, and the last area
            // marked as default wins.
            m_areas[area->GetDebugName()] = area;
            if (area->IsDefaultMap()) m_defaultArea = area;
        }
    }
    SwitchToMap(m_defaultArea);
    // With no player area remembered, the next UpdateMaparea that finds an area counts as a change
    // and moves the map to the player.
    m_playerArea.reset();
}

// Takes the first area in container order that holds the tile, or null when none does.
AreaPtr Worldmap::FindMapareaForSourceTile(int32_t level, int32_t x, int32_t z) const {
    for (const auto& [name, area] : m_areas)
        if (area->ContainsSourceTile(level, x, z)) return area;
    return nullptr;
}

AreaPtr Worldmap::GetMapareaById(int32_t id) const {
    for (const auto& [name, area] : m_areas)
        if (area->GetId() == id) return area;
    return nullptr;
}

AreaPtr Worldmap::GetMapareaByName(const std::string& name) const {
    const auto it = m_areas.find(name);
    return it == m_areas.end() ? nullptr : it->second;
}

// Choosing the area already shown keeps its position and zoom. A null area is let through and
// leaves the map with no current area; Reset then does nothing. If the -1 coordinates map to no
// tile, Reset centres on the area's origin.
void Worldmap::SwitchToMap(const AreaPtr& area) {
    if (area == m_currentArea) return;
    MapSwitch(area);
    Reset(-1, -1, -1);
}

// Unlike the overload above, this resets position and zoom even when the area is already current.
// The preferred tile is used if the area contains it, while force goes straight to the fallback.
void Worldmap::SwitchToMap(const AreaPtr& area, const CoordGrid& preferred, const CoordGrid& fallback, bool force) {
    if (!area) return;
    if (area != m_currentArea) MapSwitch(area);
    if (!force && m_currentArea->ContainsSourceTile(preferred.GetLevel(), preferred.GetX(), preferred.GetZ()))
        Reset(preferred.GetLevel(), preferred.GetX(), preferred.GetZ());
    else
        Reset(fallback.GetLevel(), fallback.GetX(), fallback.GetZ());
}

// The renderer is replaced, not refilled, so nothing drawn from the old area survives. It is given
// the sprites and label fonts held at this moment, and RendererReady fills it with the area's data
// later.
void Worldmap::MapSwitch(const AreaPtr& area) {
    m_currentArea = area;
    m_renderer = std::make_unique<vd2lib::worldmap::WorldmapRenderer>(m_mapSceneSprites, m_labelFonts, m_geography,
                                                                      m_ground);
    if (m_loader && area) m_loader->SwitchMapArea(area->GetDebugName());
}

void Worldmap::Reset(int32_t level, int32_t x, int32_t z) {
    if (!m_currentArea) return;
    auto target = m_currentArea->SourceToTargetTile(level, x, z);
    // The asked tile is not in this area, so try the area's own origin, where the Y value is the
    // level. If that maps nowhere either, the centre stays as it was.
    if (!target)
        target = m_currentArea->SourceToTargetTile(m_currentArea->GetOriginY(), m_currentArea->GetOriginX(),
                                                   m_currentArea->GetOriginZ());
    // Map squares are 64 tiles wide. With a lowest square of 40, target tile 3210 becomes 3210 -
    // 2560 = 650.
    if (target)
        UpdateTile(target->first - m_currentArea->GetMinMapX() * 64, target->second - m_currentArea->GetMinMapZ() * 64,
                   true);
    // -1 in both means no glide; a glide left over from before would pull the view away from the
    // new centre.
    m_glideX = m_glideZ = -1;
    // Start, current and target are set together, so the advised zoom applies at once and Zoom has
    // nothing to animate.
    m_zoom = m_targetZoom = m_zoomStart = ZoomPercentToScale(m_currentArea->GetAdvisedZoom());
    m_iteration.clear();
    m_iterationPos = 0;
    if (m_renderer) m_renderer->Reset();
}

// Compares with the player's last area, not the one on show, so a map the user has opened by hand
// stays up until the player crosses into another area. A player outside every area changes nothing
// unless force is set, which falls back to the default.
void Worldmap::UpdateMaparea(int32_t level, int32_t x, int32_t z, bool force) {
    AreaPtr area = FindMapareaForSourceTile(level, x, z);
    if (!area) {
        if (!force) return;
        area = m_defaultArea;
    }
    if (force || area != m_playerArea) {
        m_playerArea = area;
        SwitchToMap(area);
        // Needed after SwitchToMap, which either returned early or centred without regard to the
        // player.
        Reset(level, x, z);
    }
}

int32_t Worldmap::Load() { return m_loader ? m_loader->Load() : 0; }

// Coordinates are relative to the area. A drag in progress passes false, because clearing its
// anchor would end it at the first movement.
void Worldmap::UpdateTile(int32_t x, int32_t z, bool resetDrag) {
    m_centreX = x;
    m_centreZ = z;
    if (resetDrag) ResetDrag();
}

// The scale is pixels per tile. Percentages not listed get 8, the same as 200.
float Worldmap::ZoomPercentToScale(int32_t percent) {
    switch (percent) {
        case 25: return 1.0f;
        case 37: return 1.5f;
        case 50: return 2.0f;
        case 75: return 3.0f;
        case 100: return 4.0f;
        default: return 8.0f;
    }
}

// Exact float comparison works because the scales come from ZoomPercentToScale and each is exactly
// representable. It reads the target, so the answer changes as soon as a zoom is asked for, before
// the view has caught up.
int32_t Worldmap::GetZoomPercent() const {
    if (m_targetZoom == 1.0f) return 25;
    if (m_targetZoom == 1.5f) return 37;
    if (m_targetZoom == 2.0f) return 50;
    if (m_targetZoom == 3.0f) return 75;
    if (m_targetZoom == 4.0f) return 100;
    return 200;
}

void Worldmap::SetZoomPercent(int32_t percent, uint64_t now) {
    const float scale = ZoomPercentToScale(percent);
    if (scale == m_targetZoom) return;
    m_targetZoom = scale;
    m_zoomStartTime = now;
    // Starting from the zoom reached so far keeps the view from jumping when a change interrupts
    // another.
    m_zoomStart = m_zoom;
}

void Worldmap::Zoom(uint64_t now) {
    if (m_zoom == m_targetZoom) return;
    // A 32-bit difference, so a clock that wrapped still gives a short step.
    const uint32_t elapsed = static_cast<uint32_t>(now - m_zoomStartTime);
    // The factor is 1/512. Going from 2 to 4, 256 ms gives 2 + 2 * 256 / 512 = 3. Past the time
    // limit the target is assigned exactly, so the equality test above ends the animation.
    if (elapsed <= ZOOM_MS)
        m_zoom = m_zoomStart + (m_targetZoom - m_zoomStart) * static_cast<float>(elapsed) * 0.001953125f;
    else
        m_zoom = m_targetZoom;
}

void Worldmap::Move() {
    if (!Moving()) return;
    // Capping the divisor at the distance makes the step at least one tile and never past the
    // goal. With a divisor of 10, a distance of 55 moves 5 tiles and a distance of 7 moves 7 / 7 =
    // 1. A distance of zero is caught first, as it would divide by zero.
    const auto step = [this](int32_t d) { return d == 0 ? 0 : d / std::min(m_glideDivisor, std::abs(d)); };
    UpdateTile(m_centreX + step(m_glideX - m_centreX), m_centreZ + step(m_glideZ - m_centreZ), true);
    if (m_centreX == m_glideX && m_centreZ == m_glideZ) m_glideX = m_glideZ = -1;
}

void Worldmap::LogicLoop(uint64_t now) {
    if (!IsLoaded()) return;
    Zoom(now);
    Move();
}

// The view is advanced before the elements are looked up, so hovering is judged against this
// tick's zoom and centre.
void Worldmap::LogicLoop(int32_t mouseX, int32_t mouseY, bool mouseOver, int32_t viewX, int32_t viewY,
                         int32_t viewWidth, int32_t viewHeight) {
    if (!IsLoaded()) return;
    LogicLoop(static_cast<uint64_t>(core::SafeTime::CurrentTimeMillis()));
    if (!mouseOver) return;
    RunHoverHooks(GetMapElementsUnderMouse(viewX, viewY, viewWidth, viewHeight, mouseX, mouseY), mouseX, mouseY);
}

// Hovering is tracked by element type, not by single element. Passing straight from one icon to
// another of the same type therefore runs the repeat trigger, with no leave and no new over.
void Worldmap::RunHoverHooks(const std::vector<MapElementPtr>& under, int32_t mouseX, int32_t mouseY) {
    const auto run = [&](vd2lib::ClientTriggerType::ID trigger, const vd2lib::worldmap::MapElement& element) {
        HookReq request;
        request.m_triggerType = trigger;
        request.m_args = {HookArg(element.GetMelTypeId(), element.m_source, element.m_target), HookArg(mouseX),
                          HookArg(mouseY)};
        ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    };
    std::unordered_map<int32_t, MapElementPtr> hovered;
    for (const MapElementPtr& element : under) {
        const int32_t type = element->GetMelTypeId();
        hovered[type] = element;
        run(m_hovered.count(type) != 0 ? vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSEREPEAT
                                       : vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSEOVER,
            *element);
    }
    for (const auto& [type, element] : m_hovered)
        if (hovered.count(type) == 0) run(vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSELEAVE, *element);
    // Replaced only at the end, since both loops compare against the previous tick's set.
    m_hovered = std::move(hovered);
}

void Worldmap::BuildMinimenu(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight, int32_t mouseX,
                             int32_t mouseY) {
    if (!IsLoaded()) return;
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    for (const MapElementPtr& element : GetMapElementsUnderMouse(viewX, viewY, viewWidth, viewHeight, mouseX, mouseY)) {
        const configdecoder::MapElementType* type = element->GetType();
        if (type == nullptr) continue;
        bool added = false;
        // Options are added from last to first. The option index is added to the first op value,
        // so the five map element ops must stay consecutive.
        for (int32_t i = configdecoder::MapElementType::OP_COUNT - 1; i >= 0; --i) {
            const std::string& text = type->m_ops[size_t(i)];
            if (text.empty()) continue;
            added |= menu.AddEntry(
                text,
                minimenu::MinimenuSubject::CreateSubject(type->m_text, minimenu::MinimenuSubjType::MAP_ELEMENT, -1, 0,
                                                         -1),
                static_cast<minimenu::MinimenuOps::Value>(minimenu::MinimenuOps::OP_MAP_ELEMENT1 + i), false,
                element->GetMelTypeId(), element->m_source.ToBitPacked(), element->m_target.ToBitPacked(), 0);
        }
        // The first element that puts in an entry has the menu to itself. One with no option
        // texts, or whose entries are all refused, lets the next element under the mouse try.
        if (added) break;
    }
}

// Ops outside the five element options are dropped, which keeps the subtraction below within the
// op triggers: the first option is 1008, and 1008 - 998 = 10.
void Worldmap::OpMapElement(int32_t op, int32_t typeId, const CoordGrid& source, const CoordGrid& map) {
    if (op < minimenu::MinimenuOps::OP_MAP_ELEMENT1 || op > minimenu::MinimenuOps::OP_MAP_ELEMENT5) return;
    HookReq request;
    // Options 1 to 5 run the element's op triggers 10 to 14.
    request.m_triggerType = static_cast<vd2lib::ClientTriggerType::ID>(op - 998);
    request.m_args = {HookArg(typeId, source, map)};
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
}

// Both the given tile and the result are target tiles, that is, places on the drawn map. The null
// coordinate is returned when the map is not ready, the tile is outside the area or the type has
// no elements.
CoordGrid Worldmap::FindNearestMapElement(int32_t typeId, const CoordGrid& tile) {
    if (!IsLoaded() || !m_renderer || !m_renderer->IsValid() || !m_currentArea ||
        !m_currentArea->ContainsTargetTile(tile.GetX(), tile.GetZ()))
        return CoordGrid::CoordGridNull;
    const auto& elements = m_renderer->GetMapElements();
    const auto it = elements.find(typeId);
    if (it == elements.end()) return CoordGrid::CoordGridNull;
    CoordGrid nearest = CoordGrid::CoordGridNull;
    int64_t best = -1;
    for (const MapElementPtr& element : it->second) {
        const int64_t dx = element->m_target.GetX() - tile.GetX();
        const int64_t dz = element->m_target.GetZ() - tile.GetZ();
        // Squared distances order the same as real ones, and 64 bits keep the squares from
        // overflowing. An element 3 and 4 tiles off scores 25 and beats one 6 tiles off at 36; on
        // a tie the earlier one stays.
        const int64_t d = dx * dx + dz * dz;
        if (d == 0) return element->m_target;
        if (best < 0 || d < best) {
            best = d;
            nearest = element->m_target;
        }
    }
    return nearest;
}

// Copies the renderer's elements into one flat list, so that IterateMapElementsNext only has to
// keep a position. Reset empties the list, which ends a walk in progress.
const vd2lib::worldmap::MapElement* Worldmap::IterateMapElementsStart() {
    if (!IsLoaded() || !m_renderer || !m_renderer->IsValid()) return nullptr;
    m_iteration.clear();
    for (const auto& [type, list] : m_renderer->GetMapElements())
        m_iteration.insert(m_iteration.end(), list.begin(), list.end());
    m_iterationPos = 0;
    return IterateMapElementsNext();
}

const vd2lib::worldmap::MapElement* Worldmap::IterateMapElementsNext() {
    while (m_iterationPos < m_iteration.size()) {
        const MapElementPtr& element = m_iteration[m_iterationPos++];
        // Elements without a type are stepped over, so callers get null only at the end of the
        // list.
        if (element->GetMelTypeId() != -1) return element.get();
    }
    return nullptr;
}

// Only sets the goal; Move carries the centre there over the following ticks. A tile outside the
// area is ignored.
void Worldmap::JumpToTargetTile(int32_t x, int32_t z) {
    if (!m_currentArea || !m_currentArea->ContainsTargetTile(x, z)) return;
    m_glideX = x - m_currentArea->GetMinMapX() * 64;
    m_glideZ = z - m_currentArea->GetMinMapZ() * 64;
}

// Moves the centre in one step and cancels any glide, which would otherwise drag the view back
// towards its old goal. The tile is not checked against the area.
void Worldmap::JumpToTargetTileInstant(int32_t x, int32_t z) {
    if (!m_currentArea) return;
    UpdateTile(x - m_currentArea->GetMinMapX() * 64, z - m_currentArea->GetMinMapZ() * 64, true);
    m_glideX = m_glideZ = -1;
}

// A source tile is a position in the game world, which the area maps to its place on the drawn
// map. One the area does not cover leaves the view alone.
void Worldmap::JumpToSourceTile(int32_t level, int32_t x, int32_t z) {
    if (!m_currentArea) return;
    if (const auto target = m_currentArea->SourceToTargetTile(level, x, z))
        JumpToTargetTile(target->first, target->second);
}

void Worldmap::JumpToSourceTileInstant(int32_t level, int32_t x, int32_t z) {
    if (!m_currentArea) return;
    if (const auto target = m_currentArea->SourceToTargetTile(level, x, z))
        JumpToTargetTileInstant(target->first, target->second);
}

int32_t Worldmap::GetAbsoluteTileX() const {
    return m_currentArea ? m_centreX + m_currentArea->GetMinMapX() * 64 : -1;
}

int32_t Worldmap::GetAbsoluteTileZ() const {
    return m_currentArea ? m_centreZ + m_currentArea->GetMinMapZ() * 64 : -1;
}

CoordGrid Worldmap::GetSourcePosition() const {
    if (!m_currentArea) return CoordGrid::CoordGridNull;
    return m_currentArea->TargetToSourceTile(GetAbsoluteTileX(), GetAbsoluteTileZ());
}

void Worldmap::HandleMouse(int32_t mouseX, int32_t mouseY, bool held, bool pressed) {
    ClientInputHandler& input = m_client.GetInputHandler();
    const ClientInputHandler::Position press = input.GetPressPosition(0);
    const ClientInputHandler::Position current = input.GetCurrentPosition(0);
    // Both keys must be down for a teleport. The staff flag only decides what the client offers;
    // the world decides for itself and refuses a player without the rights.
    const ClickModifiers modifiers {m_client.IsPlayerAdmin(),
                                    input.KeyHeld(KEY_COMMAND) && input.KeyHeld(KEY_SHIFT)};
    HandleMouse(mouseX, mouseY, held, pressed, core::SafeTime::CurrentTimeMillis(), press.x, press.y, current.x,
                current.y, input.IsDragging(), modifiers);
}

void Worldmap::HandleMouse(int32_t mouseX, int32_t mouseY, bool held, bool pressed, int64_t now, int32_t pressX,
                           int32_t pressY, int32_t currentX, int32_t currentY, bool interfaceDrag,
                           const ClickModifiers& modifiers) {
    // Has to come before the press is recorded below. Otherwise each press would be compared with
    // itself and pass as a double click.
    HandleClickLogic(mouseX, mouseY, pressed, now, modifiers);
    // No dragging during a glide, with the button up or while an interface is being dragged. The
    // press is still noted, so that a second one can complete a double click.
    if (Moving() || (!held && !pressed) || interfaceDrag) {
        ResetDrag();
        if (pressed) {
            m_lastPressTime = now;
            m_lastPressX = mouseX;
            m_lastPressY = mouseY;
        }
        return;
    }
    if (pressed) {
        m_dragX = m_centreX;
        m_dragZ = m_centreZ;
    }
    if (m_dragX != -1 && m_dragZ != -1) {
        // The offset is measured from the press and applied to the centre saved at that time, so
        // rounding does not build up over a long drag. At scale 4, pulling 40 pixels right moves
        // the centre 10 tiles left. The z sign is the other way round because z grows up the
        // screen and mouse y grows down.
        const int32_t dx = currentX - pressX;
        const int32_t dy = currentY - pressY;
        UpdateTile(m_dragX - static_cast<int32_t>(static_cast<float>(dx) / m_targetZoom),
                   m_dragZ + static_cast<int32_t>(static_cast<float>(dy) / m_targetZoom), false);
    }
    if (pressed) {
        m_lastPressTime = now;
        m_lastPressX = currentX;
        m_lastPressY = currentY;
    }
}

// Also runs without a press, to keep the hovered tile current for the coordinate text. It relies
// on the view origin and size stored by the last RenderWorldmap.
void Worldmap::HandleClickLogic(int32_t mouseX, int32_t mouseY, bool pressed, int64_t now,
                                const ClickModifiers& modifiers) {
    if (!m_currentArea) {
        m_hoveredTile = CoordGrid::CoordGridNull;
        return;
    }
    const float zoom = m_zoom;
    // Distance from the middle of the view in pixels, turned into tiles and added to the centre.
    // At zoom 4 with a view 200 tiles wide, the mouse 480 pixels in gives (480 - 400) / 4 = 20
    // tiles right of the centre.
    const int32_t tx = static_cast<int32_t>((static_cast<float>(mouseX - m_viewLeft) - m_viewWidth * 0.5f * zoom) / zoom +
                                            static_cast<float>(m_centreX)) +
                       m_currentArea->GetMinMapX() * 64;
    const int32_t tz = static_cast<int32_t>((m_viewHeight * 0.5f * zoom - static_cast<float>(mouseY - m_viewTop)) / zoom +
                                            static_cast<float>(m_centreZ)) +
                       m_currentArea->GetMinMapZ() * 64;
    m_hoveredTile = m_currentArea->TargetToSourceTile(tx, tz);
    // A spot on the drawn map with no world tile behind it cannot be clicked.
    if (!m_hoveredTile.IsSet() || !pressed) return;
    if (modifiers.staff && modifiers.teleportKeys) {
        m_client.TelePlayer(m_hoveredTile.GetX(), m_hoveredTile.GetZ(), m_hoveredTile.GetLevel(), false);
        return;
    }
    const int32_t dx = mouseX - m_lastPressX;
    const int32_t dy = mouseY - m_lastPressY;
    // Both limits are inclusive, and each axis is tested by itself, so the second press may land
    // anywhere in a square around the first.
    if (now - m_lastPressTime > DOUBLE_CLICK_MS || dx < -DOUBLE_CLICK_PIXELS || dx > DOUBLE_CLICK_PIXELS ||
        dy < -DOUBLE_CLICK_PIXELS || dy > DOUBLE_CLICK_PIXELS)
        return;
    SendDoubleClick(m_hoveredTile);
    m_lastPressTime = 0;
}

// The body is the tile packed into four bytes, and the walking is left to the world. Without a
// sink the click is dropped, not kept for later.
void Worldmap::SendDoubleClick(const CoordGrid& tile) {
    ClientMessageSink* const sink = m_client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return;
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::TILE_DOUBLECLICK, sink->GetOutgoingEncryption());
    message.p.p4(static_cast<uint32_t>(tile.ToBitPacked()));
    sink->SendClientMessage(std::move(message));
}

// Replaces whatever was flashing and starts the count afresh.
void Worldmap::FlashElement(int32_t typeId) {
    m_flashing.clear();
    m_flashing.insert(typeId);
    m_flashCyclesDone = 0;
    m_flashTicCounter = 0;
}

void Worldmap::FlashElementCategory(int32_t category) {
    m_flashing.clear();
    m_flashCyclesDone = 0;
    m_flashTicCounter = 0;
    ForEachTypeOfCategory(category, [this](int32_t id) { m_flashing.insert(id); });
}

// Runs once per drawn map frame, so the pace follows the frame rate. With 50 tics and a count of
// 3, flashing stops on the 150th call. A perpetual flash goes on counting cycles but is not
// cleared. The tic length must not be zero, as it is used as a divisor.
void Worldmap::AdvanceFlash() {
    if (m_flashing.empty()) return;
    if (++m_flashTicCounter % m_flashTics == 0) {
        m_flashTicCounter = 0;
        ++m_flashCyclesDone;
    }
    if (m_flashCyclesDone >= m_flashCount && !m_perpetualFlash) m_flashing.clear();
}

// Single and category hiding are kept in separate sets so that undoing one does not undo the
// other: an element hidden both ways stays hidden when its category is shown again.
void Worldmap::SetMapElementVisibility(int32_t typeId, bool visible) {
    if (visible)
        m_hiddenElements.erase(typeId);
    else
        m_hiddenElements.insert(typeId);
    RederiveExcludedMapElements();
}

void Worldmap::SetMapElementCategoryVisibility(int32_t category, bool visible) {
    if (visible)
        m_hiddenCategories.erase(category);
    else
        m_hiddenCategories.insert(category);
    ForEachTypeOfCategory(category, [&](int32_t id) {
        if (visible)
            m_categoryHiddenElements.erase(id);
        else
            m_categoryHiddenElements.insert(id);
    });
    RederiveExcludedMapElements();
}

// The union of both sets, which is what the renderer is given. It has to be rebuilt after each
// change to either.
void Worldmap::RederiveExcludedMapElements() {
    m_excluded = m_hiddenElements;
    m_excluded.insert(m_categoryHiddenElements.begin(), m_categoryHiddenElements.end());
}

void Worldmap::RenderProgress(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target) const {
    const int32_t cx = x + width / 2;
    const int32_t cy = y + height / 2;
    target.FillRect(x, y, width, height, 0);
    target.DrawRect(cx - 152, cy - 38, 304, 34, LOADING_RED);
    // Three pixels per percent, so 100 fills 300 pixels and leaves a 2 pixel gap inside the 304
    // pixel frame on either side.
    target.FillRect(cx - 150, cy - 36, m_loader ? m_loader->GetProgress() * 3 : 0, 30, LOADING_RED);
    if (m_defaultFont) m_defaultFont->CentreString(constants::text::loadingdotdotdot, cx, cy - 18, -1, -1, target);
}

// The caller's clipping is saved first and must be restored on each way out, the two early returns
// included.
void Worldmap::RenderWorldmap(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target) {
    graphics::ClipRecord saved;
    target.SaveClipping(saved);
    target.SetSubClipping(x, y, x + width, y + height);
    target.FillRect(x, y, width, height, 0);
    if (!m_loader || m_loader->GetProgress() < 100) {
        RenderProgress(x, y, width, height, target);
        target.RestoreClipping(saved);
        return;
    }
    if (!RendererReady()) {
        // Until the area's geography has come in, the view shows the area's
        // own background.
        if (m_currentArea && m_currentArea->GetBackgroundColour() != -1)
            target.FillRect(x, y, width, height, static_cast<uint32_t>(m_currentArea->GetBackgroundColour()));
        target.RestoreClipping(saved);
        return;
    }
    // Placed after the early returns, so a flash does not run out while the map is still loading.
    AdvanceFlash();
    const float scale = 1.0f / m_zoom;
    // Rounded up so that a partly visible tile counts. The sizes are members because
    // HandleClickLogic needs them between frames.
    m_viewWidth = static_cast<int32_t>(std::ceil(static_cast<float>(width) * scale));
    m_viewHeight = static_cast<int32_t>(std::ceil(static_cast<float>(height) * scale));
    const int32_t x0 = m_centreX - m_viewWidth / 2;
    const int32_t z0 = m_centreZ - m_viewHeight / 2;
    const int32_t x1 = m_centreX + m_viewWidth / 2;
    const int32_t z1 = m_centreZ + m_viewHeight / 2;
    m_renderer->RenderMap(x0, z0, x1, z1, x, y, x + width, y + height, target);
    if (!m_allHidden) {
        const int32_t cycle = m_client.GetInterfaceTree().GetInterfaceLoopCycle();
        // A refresh is asked for at most once every 101 interface cycles; other frames pass false.
        const bool refresh = cycle - m_lastElementRefresh >= 101;
        if (refresh) m_lastElementRefresh = cycle;
        m_renderer->RenderMapElements(x0, z0, x1, z1, x, y, x + width, y + height, m_excluded, m_flashing,
                                      m_flashTicCounter, m_flashTics, refresh, target);
    }
    // Kept for HandleClickLogic, which subtracts this corner from the mouse position.
    m_viewLeft = x;
    m_viewTop = y;
    if (m_showCoordinates && m_defaultFont && m_hoveredTile.IsSet() && m_client.IsPlayerAdmin())
        m_defaultFont->DrawString("Coord: " + m_hoveredTile.ToString(), x + 10, y + 20, COORD_COLOUR, -1, target);
    target.RestoreClipping(saved);
}

// Extraction is tried again on each call until the renderer is valid, so data that arrives late is
// picked up by a later frame.
bool Worldmap::RendererReady() {
    if (!m_renderer || !m_currentArea || m_details == nullptr) return false;
    if (!m_renderer->IsValid())
        m_renderer->ExtractData(*m_details, m_currentArea->GetDebugName(), m_client.GetSettings().IsMembersWorld());
    return m_renderer->IsValid();
}

// Does not touch a renderer that already exists; the new sprites and fonts are handed over at the
// next MapSwitch.
void Worldmap::SetRendererResources(MapSceneSprites sprites, MapFontMap labelFonts) {
    m_mapSceneSprites = std::move(sprites);
    m_labelFonts = std::move(labelFonts);
}

// Shows the same flash phase as the main map but does not advance it, or flashing would run at
// double speed with both on screen.
void Worldmap::RenderOverview(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target) {
    if (!IsLoaded() || !RendererReady()) return;
    m_renderer->RenderOverview(x, y, width, height, m_flashing, m_flashTicCounter, m_flashTics, target);
}

// Keyed by label size number. A font that is absent or null gets no entry, so lookups must allow
// for a missing size.
Worldmap::MapFontMap Worldmap::LabelFonts(const FontMap& fonts) {
    using vd2lib::worldmap::MapLabelSize;
    MapFontMap out;
    const auto put = [&](const MapLabelSize& size, Font font) {
        const auto it = fonts.find(font);
        if (it != fonts.end() && it->second) out[size.GetSize()] = it->second;
    };
    put(MapLabelSize::SMALL, Font::VERDANA_11);
    put(MapLabelSize::MEDIUM, Font::VERDANA_13);
    put(MapLabelSize::LARGE, Font::VERDANA_15);
    return out;
}

std::vector<Worldmap::MapElementPtr> Worldmap::GetMapElementsUnderMouse(int32_t viewX, int32_t viewY,
                                                                        int32_t viewWidth, int32_t viewHeight,
                                                                        int32_t mouseX, int32_t mouseY) const {
    // While the view glides or is dragged nothing counts as under the mouse, so hover triggers and
    // menu entries pause.
    if (Moving() || IsDragging() || !m_renderer) return {};
    const float scale = 1.0f / m_zoom;
    const int32_t w = static_cast<int32_t>(std::ceil(static_cast<float>(viewWidth) * scale));
    const int32_t h = static_cast<int32_t>(std::ceil(static_cast<float>(viewHeight) * scale));
    // One tile wider on each side than the view, which makes up for the halving that rounds down.
    // The size comes from the view passed in, not from the last drawn frame.
    return m_renderer->GetMapElementsAtScreenCoord(m_centreX - w / 2 - 1, m_centreZ - h / 2 - 1, m_centreX + w / 2 + 1,
                                                   m_centreZ + h / 2 + 1, viewX, viewY, viewWidth, viewHeight, mouseX,
                                                   mouseY);
}

}  // namespace tvk::quellmark::worldmap

namespace tvk::quellmark::worldmap {

// Without a local player the area is left alone but loading still goes on. Load comes last so that
// an area switched to in this call starts loading straight away.
void GlWorldMap(Client& client, Worldmap& map) {
    if (const ClientEntity* local =
            client.GetPlayerTable().GetPlayerEntity(client.GetPlayerTable().GetLocalPlayerIndex())) {
        const BuildArea& area = client.GetBuildArea();
        // Entity positions count 128 units to a tile, relative to the build area: 6464 >> 7 is 50,
        // and an origin of 3160 makes that world tile 3210.
        map.UpdateMaparea(client.GetBuildArea().GetCurrentLevel(), area.GetOriginX() + (local->m_x >> 7),
                          area.GetOriginZ() + (local->m_z >> 7), false);
    }
    map.Load();
}

}  // namespace tvk::quellmark::worldmap
