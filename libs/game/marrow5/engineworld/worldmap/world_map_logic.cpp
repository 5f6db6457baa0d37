// The world map's per-tick movement, flashing and render decisions, its
// filters and its answers to the host's input.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/worldmap/world_map.h"
#include "game/marrow5/vars/player_var_domain.h"

namespace tvk::game {

namespace {


}  // namespace

// Nothing moves, flashes or is re-evaluated until HandleLoading returns true.
void WorldMap::MainLogic(const CoordGrid& playerSource, const PlayerVarDomain* domain, bool a, bool b) {
    if (!HandleLoading(playerSource, domain, a, b)) return;
    UpdateMovement();
    UpdateFlashList(m_flashByType);
    UpdateFlashList(m_flashByCategory);
    UpdateShouldRenderMapElementsList(domain);
}

void WorldMap::UpdateMovement() {
    // The zoom changes by a tenth per tick and is pinned to the target once it reaches or passes
    // it, so the inequality test ends the motion exactly. From 4 to 8 takes eight ticks: the
    // seventh gives about 7.79 and the eighth would overshoot.
    if (m_currentZoom != m_targetZoom) {
        if (m_currentZoom > m_targetZoom) {
            m_currentZoom *= 0.9f;
            if (m_currentZoom <= m_targetZoom) m_currentZoom = m_targetZoom;
        } else {
            m_currentZoom *= 1.1f;
            if (m_currentZoom >= m_targetZoom) m_currentZoom = m_targetZoom;
        }
    }
    bool moved = false;
    for (auto [current, target] : {std::pair<int*, int*>{&m_currentX, &m_targetX}, {&m_currentZ, &m_targetZ}}) {
        if (*current == *target) continue;
        // Moves an eighth of the way while 8 or more tiles remain, then one tile a tick: 80 gives
        // 10, 5 gives 1 and -3 gives -1. The step is never 0, so the position does arrive, and the
        // divisor is not 0 because equal positions were skipped.
        const int distance = *target - *current;
        *current += distance / std::min(8, std::abs(distance));
        moved = true;
    }
    if (moved) CheckGridPosition();
}

// A flash lasts ticks calls per loop: 3 loops of 10 ticks end on the 30th call. While flashing is
// perpetual an entry is rewound instead of erased, whatever its loop count.
void WorldMap::UpdateFlashList(std::map<int, FlashState>& flashes) {
    for (auto it = flashes.begin(); it != flashes.end();) {
        FlashState& f = it->second;
        const int was = f.ticks--;
        if (was <= 1) {
            if (f.loops > 1 || m_flashPerpetual) {
                --f.loops;
                f.ticks = m_flashTicks;
            } else {
                // erase returns the following entry, so the increment at the bottom must be
                // skipped.
                it = flashes.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Uses the time set from outside if there is one, and otherwise a steady clock that does not run
// backwards. A set time may go back, and the code comparing stamps allows for that.
uint64_t WorldMap::NowMs() const {
    if (m_clockSet) return m_nowMs;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void WorldMap::UpdateShouldRenderMapElementsList(const PlayerVarDomain* domain) {
    const uint64_t now = NowMs();
    // The difference is unsigned, so a clock set back wraps to a huge age and causes a rebuild
    // instead of a long wait.
    if (m_renderCacheValid && now - m_renderCacheTimeMs < RENDER_CACHE_MS) return;
    std::fill(m_renderCache.begin(), m_renderCache.end(), nullptr);
    for (const MapElementInstance& e : m_elements) {
        if (e.typeId < 0 || size_t(e.typeId) >= m_renderCache.size()) continue;
        shared_ptr<MapElementType> type;
        // The slot is the placed type's id, but the stored type is the one it resolved to, which
        // can differ for a multi element. Slots left null mean hidden.
        if (ShouldRenderMapElementType(type, domain, e.typeId)) m_renderCache[size_t(e.typeId)] = type;
    }
    m_renderCacheTimeMs = now;
    m_renderCacheValid = true;
}

// A false return may leave a type in out, so callers must go by the result. The checks after the
// multi step, and the id and category filters with them, apply to the resolved type rather than to
// typeId.
bool WorldMap::ShouldRenderMapElementType(shared_ptr<MapElementType>& out, const PlayerVarDomain* domain,
                                          int typeId) const {
    out = m_config.GetConfig<MapElementType>(typeId);
    if (!out) return false;
    if (out->IsMultiME()) {
        out = out->GetMultiME(domain, &m_config);
        if (!out) return false;
    }
    if (!out->GetShowOnWorldMap()) return false;
    bool visible = false;
    // A test whose data is not ready counts as hidden, and is tried again at the next rebuild.
    if (out->VariableTest(visible, domain, &m_config) != &DataStatus::READY || !visible) return false;
    TVK_FATAL_IF(!(out->GetMyID() >= 0 && out->GetMyID() < int(m_disabledMapElements.size())),
                 "mapElementTypeOut->GetMyID() >= 0 && mapElementTypeOut->GetMyID() < (int)m_disabledMapElements.size()");
    if (m_disabledMapElements[size_t(out->GetMyID())]) return false;
    const auto category = m_disabledCategories.find(out->GetCategory());
    if (category != m_disabledCategories.end() && category->second) return false;
    const int size = out->GetTextSize();
    // The text size filter hides an element as a whole, but only if it has a label. Sizes outside
    // the known range cannot be filtered.
    return out->GetText() == nullptr || size < 0 || size >= FONT_SIZES || !m_textSizeDisabled[size];
}

// Shows nothing while locations are still pending, whatever the cache holds. Both the main view
// and the overview ask here.
bool WorldMap::ShouldRenderMapElementTypeCache(shared_ptr<MapElementType>& out, int typeId) const {
    out.reset();
    if (!m_pendingLocations.empty() || typeId < 0 || size_t(typeId) >= m_renderCache.size()) return false;
    out = m_renderCache[size_t(typeId)];
    return out != nullptr;
}

void WorldMap::SetZoomLevel(int content) {
    m_targetZoom = ContentZoomToEngineZoom(content);
    // A zoom change stops a pan in progress, so the zoom works around the place now in view.
    if (m_targetZoom != m_currentZoom) {
        m_targetX = m_currentX;
        m_targetZ = m_currentZ;
    }
}

// Reports the level being moved towards, not the one reached so far.
int WorldMap::GetZoomLevel() const { return EngineZoomToContentZoom(m_targetZoom); }

void WorldMap::CheckGridPosition() {
    const auto clamp = [](int& current, int& target, int limit) {
        // A position out of range takes its target along, which ends a pan at the map's edge. A
        // position in range leaves the target alone, even one that lies outside.
        if (current < 0 || current > limit) current = target = std::clamp(current, 0, limit);
    };
    clamp(m_currentX, m_targetX, m_mapWidth);
    clamp(m_currentZ, m_targetZ, m_mapHeight);
}

// Turns a world coordinate into tiles from the map's origin; the casts let it go negative for a
// place west or south of it. A gradual jump is not clamped here but by UpdateMovement as it pans.
void WorldMap::JumpToTargetCoord(const CoordGrid& target, bool instant) {
    m_targetX = int(target.x) - int(m_origin.x);
    m_targetZ = int(target.z) - int(m_origin.z);
    if (instant) {
        m_currentX = m_targetX;
        m_currentZ = m_targetZ;
        CheckGridPosition();
    }
}

// Must come before DoDrag, which measures from these values on each call instead of from the
// previous one, so rounding does not pile up during a drag.
void WorldMap::DoDragStart(int x, int y) {
    m_dragStartX = m_currentX;
    m_dragStartZ = m_currentZ;
    m_dragPointerX = x;
    m_dragPointerY = y;
}

void WorldMap::DoDrag(int x, int y) {
    // Tiles per pixel: half a tile at u 16. A drag of 20 pixels to the right moves the view 10
    // tiles west, so the map follows the pointer. Setting current and target together keeps
    // UpdateMovement from panning back.
    const float perPixel = 8.0f / float(ZonePixels());
    const int nx = m_dragStartX + int(std::floor(float(m_dragPointerX - x) * perPixel));
    const int nz = m_dragStartZ - int(std::floor(float(m_dragPointerY - y) * perPixel));
    m_currentX = m_targetX = std::clamp(nx, 0, std::max(0, m_mapWidth - 1));
    m_currentZ = m_targetZ = std::clamp(nz, 0, std::max(0, m_mapHeight - 1));
    CheckGridPosition();
}

void WorldMap::DoOverviewClick(float x, float y) {
    if (m_mapWidth <= 0 || m_mapHeight <= 0) return;
    const float q = float(m_mapWidth) / float(m_mapHeight);
    // The overview fits the picture into its rectangle keeping its shape:
    // a tall map spans q of the width, a wide one 1/q of the height, both
    // centred; the click is taken back through that fit.
    if (q < 1.0f) x = std::clamp((x - 0.5f) * (1.0f / q) + 0.5f, 0.0f, 1.0f);
    else if (q > 1.0f) y = std::clamp((y - 0.5f) * q + 0.5f, 0.0f, 1.0f);
    m_currentX = m_targetX = int(x * float(m_mapWidth));
    // The click's y runs down from the north and z runs up from the south, hence the flip. A click
    // at the very top gives m_mapHeight, which CheckGridPosition accepts.
    m_currentZ = m_targetZ = int((1.0f - y) * float(m_mapHeight));
    CheckGridPosition();
}

// Whole pixels let neighbouring zones meet without gaps. Rounding up keeps the size at 1 or more
// for a positive zoom, which the divisions by it depend on.
int WorldMap::ZonePixels() const { return int(std::ceil(m_currentZoom * 4.0f)); }

// Places the map so that the current position falls in the middle of the rectangle. With a width
// of 800, tile 40 and u 16, x0 is 400 - 80 = 320 past the left edge. The 0.0625 is half a tile, in
// zones.
void WorldMap::ScreenOrigin(const math::Rect<int>& rect, int u, int& x0, int& y0) const {
    x0 = rect.x + int(float(rect.width) / 2.0f - (float(m_currentX) / 8.0f) * float(u));
    y0 = rect.y + int((float(m_currentZ) / 8.0f + 0.0625f) * float(u) + float(rect.height) / 2.0f);
}

// The reverse of ScreenOrigin, so it needs the same rectangle as the draw. Points off the map are
// refused before out is touched.
bool WorldMap::GetSourceCoordAtScreenPosition(CoordGrid& out, int x, int y, math::Rect<int> rect) const {
    if (m_area == nullptr) return false;
    const int u = ZonePixels();
    int x0 = 0, y0 = 0;
    ScreenOrigin(rect, u, x0, y0);
    if (x < x0 || y > y0 || x > x0 + u * (m_mapWidth / 8) || y < y0 - u * (m_mapHeight / 8)) return false;
    // Rounds to the nearest tile: 25 pixels at u 16 is 12.5 tiles and becomes 13.
    const int tx = int(std::floor(float(x - x0) * 8.0f / float(u) + 0.5f)) + int(m_origin.x);
    const int tz = int(std::floor(float(y0 - y) * 8.0f / float(u) + 0.5f)) + int(m_origin.z);
    return m_area->GetSourceCoord(out, MapArea::Tile(0, tx, tz));
}

// Returns 0 with out filled, -1 if no such element is placed and -2 while the map is not loaded.
// The filters play no part. Distances are squared in 64 bits so that far places cannot overflow,
// and on a tie the earlier element stays.
int WorldMap::FindNearestMapElement(CoordGrid& out, int typeId, const CoordGrid& from) const {
    if (m_loadState != LOAD_STATE_LOADED) return -2;
    const int64_t fx = int64_t(from.x) - int64_t(m_origin.x);
    const int64_t fz = int64_t(from.z) - int64_t(m_origin.z);
    const MapElementInstance* nearest = nullptr;
    int64_t best = 0;
    for (const MapElementInstance& e : m_elements) {
        if (e.typeId != typeId) continue;
        const int64_t dx = int64_t(e.coord.x) - fx, dz = int64_t(e.coord.z) - fz;
        const int64_t d = dx * dx + dz * dz;
        if (nearest == nullptr || d < best) {
            nearest = &e;
            best = d;
        }
    }
    if (nearest == nullptr) return -1;
    out = nearest->coord;
    return 0;
}

// Restarts the walk that GetMapElementListNext continues. There is one cursor for the whole map,
// so two walks cannot be interleaved.
const WorldMap::MapElementInstance& WorldMap::GetMapElementListStart(const PlayerVarDomain& domain) {
    m_listCursor = -1;
    return GetMapElementListNext(domain);
}

const WorldMap::MapElementInstance& WorldMap::GetMapElementListNext(const PlayerVarDomain& domain) {
    while (++m_listCursor < int(m_elements.size())) {
        const MapElementInstance& e = m_elements[size_t(m_listCursor)];
        const shared_ptr<MapElementType>& type = m_config.GetConfig<MapElementType>(e.typeId);
        if (!type || !type->GetListable()) continue;
        bool visible = false;
        if (type->VariableTest(visible, &domain, &m_config) == &DataStatus::READY && visible) return e;
    }
    // Parks the cursor at the end, so further calls keep returning the dummy instance instead of
    // counting on upwards.
    m_listCursor = int(m_elements.size());
    return DUMMY_MEL_INSTANCE;
}

void WorldMap::SetMapElementDisabled(int typeId, bool disabled) {
    TVK_FATAL_IF(!(typeId >= 0 && typeId < int(m_disabledMapElements.size())),
                 "mapElementID >= 0 && mapElementID < (int)m_disabledMapElements.size()");
    m_disabledMapElements[size_t(typeId)] = disabled;
    // Makes the change show at the next update instead of after the cache's time has run out. The
    // other filter setters do the same.
    ClearRenderCacheTime();
}

void WorldMap::SetMapElementCategoryDisabled(int category, bool disabled) {
    // Any category number is accepted. Enabling one leaves a false entry behind, which is why the
    // filter tests the value as well as the presence.
    m_disabledCategories[category] = disabled;
    ClearRenderCacheTime();
}

bool WorldMap::SetTextSizeDisabled(int size, bool disabled) {
    if (size < 0 || size >= FONT_SIZES) return false;
    m_textSizeDisabled[size] = disabled;
    ClearRenderCacheTime();
    return true;
}

// An unknown size returns false and leaves out as it was.
bool WorldMap::GetTextSizeDisabled(bool& out, int size) const {
    if (size < 0 || size >= FONT_SIZES) return false;
    out = m_textSizeDisabled[size];
    return true;
}

// Kinds are the layers of the main view, such as lines, scene icons and map elements, and the
// drawing code reads these flags directly.
bool WorldMap::SetTypeDisabled(int kind, bool disabled) {
    if (kind < 0 || kind >= KIND_COUNT) return false;
    m_kindDisabled[kind] = disabled;
    ClearRenderCacheTime();
    return true;
}

bool WorldMap::GetTypeDisabled(bool& out, int kind) const {
    if (kind < 0 || kind >= KIND_COUNT) return false;
    out = m_kindDisabled[kind];
    return true;
}

// Flashing an element that already flashes starts its loops and ticks afresh.
void WorldMap::SetMapElementFlashing(int typeId) { m_flashByType[typeId] = {m_flashLoops, m_flashTicks}; }

void WorldMap::SetMapElementCategoryFlashing(int category) {
    m_flashByCategory[category] = {m_flashLoops, m_flashTicks};
}

void WorldMap::StopCurrentFlashes() {
    m_flashByType.clear();
    m_flashByCategory.clear();
}

// A flash set on the type wins over one set on its category. The pointer leads into the flash
// maps, so it must not be kept past UpdateFlashList or StopCurrentFlashes, which erase entries.
const WorldMap::FlashState* WorldMap::FlashOf(const MapElementType& type) const {
    const auto byType = m_flashByType.find(type.GetMyID());
    if (byType != m_flashByType.end()) return &byType->second;
    const auto byCategory = m_flashByCategory.find(type.GetCategory());
    return byCategory != m_flashByCategory.end() ? &byCategory->second : nullptr;
}

}  // namespace tvk::game
