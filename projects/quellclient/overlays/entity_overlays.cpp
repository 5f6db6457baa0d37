/*
 * Keeps a pool of overlays addressed by index, and a table that registers some of them by tile,
 * type and identifier. Creating a static overlay takes a pool index and records it with that
 * slot's generation; later lookups and removals go through IsLive, which compares the two. The
 * pool and the generation list must keep the same length, since one index is used for both. A
 * tile's block of maps is made when its first static overlay is created and freed once a removal
 * leaves its maps empty.
 */
#include "quellclient/overlays/entity_overlays.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::quellmark {

namespace {
constexpr size_t POOL_RESERVED = 64;
}

// The static table gets its full size here, one null pointer per tile and level, and is not
// resized afterwards. TileIndex relies on that size, and references returned by Block stay good
// for the same reason.
EntityOverlays::EntityOverlays()
    : m_staticOverlays(static_cast<size_t>(ClientConstants::LEVELS) * AREA * AREA) {
    // The starting size must be above zero, because the pool grows by doubling.
    m_pool.resize(POOL_RESERVED);
    m_generations.resize(POOL_RESERVED, 0);
}

EntityOverlays::~EntityOverlays() = default;

const char* EntityOverlays::GetTypeName(StaticEntityOverlayType type) {
    // The names are indexed by the enum's value, so their order has to follow
    // StaticEntityOverlayType.
    static const char* const NAMES[STATIC_OVERLAY_TYPES] = {"WALL", "DECOR", "GROUNDDECOR", "SCENERY", "TILE"};
    return IsValid(type) ? NAMES[static_cast<int32_t>(type)] : nullptr;
}

int32_t EntityOverlays::CreateOverlay() {
    // Slots after the last one taken first, then from the start, then more
    // room: indices are reused, but not at once.
    const auto capacity = static_cast<int32_t>(m_pool.size());
    int32_t index = -1;
    // With the last index taken at 10 and 64 slots, this looks through 10 to 63 and the next loop
    // through 0 to 9.
    for (int32_t i = m_lastTaken; i < capacity && index < 0; ++i)
        if (!m_pool[static_cast<size_t>(i)]) index = i;
    for (int32_t i = 0; i < std::min(m_lastTaken, capacity) && index < 0; ++i)
        if (!m_pool[static_cast<size_t>(i)]) index = i;
    // With all 64 slots in use, the new overlay gets index 64 and the pool grows to 128. Existing
    // indices keep their meaning.
    if (index < 0) {
        index = capacity;
        m_pool.resize(static_cast<size_t>(capacity) * 2);
        m_generations.resize(m_pool.size(), 0);
    }
    // The count goes up each time a slot is taken, so a registration made for an earlier overlay
    // in this slot no longer matches.
    ++m_generations[static_cast<size_t>(index)];
    auto root = std::make_shared<vd2lib::IfType>(index);
    root->m_if3 = true;
    root->m_type = vd2lib::IfType::TYPE_LAYER;
    root->m_layer = -1;
    root->m_isEntityOverlay = true;
    m_pool[static_cast<size_t>(index)] = std::make_unique<Overlay>(Overlay {std::move(root)});
    m_lastTaken = index;
    return index;
}

bool EntityOverlays::OverlayExistsAtIndex(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(m_pool.size()) && m_pool[static_cast<size_t>(index)] != nullptr;
}

// Empties the slot but leaves any static registration in its map. IsLive then rejects that entry,
// first because the slot is empty and later because the generation differs.
void EntityOverlays::DestroyOverlay(int32_t index) {
    TVK_ASSERT_MSG(OverlayExistsAtIndex(index), "OverlayExistsAtIndex(%d)", index);
    if (OverlayExistsAtIndex(index)) m_pool[static_cast<size_t>(index)].reset();
}

// The pool owns each overlay through its own pointer, so the result stays valid when the pool
// grows, until that overlay is destroyed.
EntityOverlays::Overlay* EntityOverlays::GetOverlay(int32_t index) {
    return OverlayExistsAtIndex(index) ? m_pool[static_cast<size_t>(index)].get() : nullptr;
}

std::shared_ptr<const vd2lib::IfType> EntityOverlays::GetLayer(int32_t index) const {
    if (!OverlayExistsAtIndex(index)) return vd2lib::NullIfType();
    const Overlay& overlay = *m_pool[static_cast<size_t>(index)];
    if (overlay.empty() || !overlay.front()) return vd2lib::NullIfType();
    return overlay.front();
}

// Goes by index and reads the size again at each step, so the function may create overlays while
// this runs. It must not destroy the overlay it was handed and then go on using it.
void EntityOverlays::ForEachOverlay(const std::function<void(Overlay&)>& function) {
    for (size_t i = 0; i < m_pool.size(); ++i)
        if (m_pool[i]) function(*m_pool[i]);
}

// The bounds check is done here because Block indexes the table without one; the removal methods
// call this before they use Block.
const EntityOverlays::TileOverlays* EntityOverlays::FindBlock(vd2lib::CoordGrid tile) const {
    if (!ClientConstants::IsCoordInBuildArea(tile)) return nullptr;
    return m_staticOverlays[TileIndex(tile)].get();
}

int32_t EntityOverlays::CreateStaticOverlay(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type) {
    if (!IsValid(type) || !ClientConstants::IsCoordInBuildArea(tile)) return -1;
    LOG_INFO("Creating static entity overlay with id: %d, level: %d, x: %d, z: %d, type: %s", id, tile.GetLevel(), tile.GetX(),
             tile.GetZ(), GetTypeName(type));
    std::unique_ptr<TileOverlays>& block = Block(tile);
    if (!block) block = std::make_unique<TileOverlays>();
    OverlayMap& overlays = (*block)[static_cast<size_t>(type)];
    const auto found = overlays.find(id);
    if (found != overlays.end()) {
        LOG_WARN("Overlay with ID %d already exists for type %d at %d,%d,%d", id, static_cast<int32_t>(type),
                 tile.GetLevel(), tile.GetX(), tile.GetZ());
        // The old overlay is released before its entry is overwritten below, since the entry holds
        // the index needed to find it.
        DestroyIfLive(found->second);
    }
    const int32_t index = CreateOverlay();
    // The generation is read after CreateOverlay, which has just raised it for this index.
    overlays[id] = StaticEntry {index, m_generations[static_cast<size_t>(index)]};
    return index;
}

int32_t EntityOverlays::GetStaticOverlayIndex(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type) const {
    if (!IsValid(type)) return -1;
    const TileOverlays* block = FindBlock(tile);
    if (block == nullptr) return -1;
    const OverlayMap& overlays = (*block)[static_cast<size_t>(type)];
    const auto found = overlays.find(id);
    return found != overlays.end() && IsLive(found->second) ? found->second.index : -1;
}

// Freeing the block destroys its maps, so callers do this last and must not use a reference to one
// of them afterwards.
void EntityOverlays::FreeBlockIfEmpty(vd2lib::CoordGrid tile) {
    if (!AnyOverlaysOnTile(tile)) Block(tile).reset();
}

void EntityOverlays::DestroyStaticOverlay(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type) {
    if (!IsValid(type) || FindBlock(tile) == nullptr) return;
    OverlayMap& overlays = (*Block(tile))[static_cast<size_t>(type)];
    const auto found = overlays.find(id);
    if (found == overlays.end()) return;
    DestroyIfLive(found->second);
    overlays.erase(found);
    FreeBlockIfEmpty(tile);
}

void EntityOverlays::DestroyStaticOverlays(vd2lib::CoordGrid tile, StaticEntityOverlayType type) {
    if (!IsValid(type) || FindBlock(tile) == nullptr) return;
    OverlayMap& overlays = (*Block(tile))[static_cast<size_t>(type)];
    // The overlays are destroyed before the map is cleared, as its entries are the record of which
    // pool indices belong to this tile and type.
    for (const auto& [id, entry] : overlays) DestroyIfLive(entry);
    overlays.clear();
    FreeBlockIfEmpty(tile);
}

void EntityOverlays::DestroyAllStaticOverlays() {
    for (std::unique_ptr<TileOverlays>& block : m_staticOverlays) {
        if (!block) continue;
        for (OverlayMap& overlays : *block)
            for (const auto& [id, entry] : overlays) DestroyIfLive(entry);
        block.reset();
    }
}

// Counts registrations, not live overlays: an entry whose overlay was destroyed through its index
// still makes this true.
bool EntityOverlays::AnyOverlaysOnTile(vd2lib::CoordGrid tile) const {
    const TileOverlays* block = FindBlock(tile);
    if (block == nullptr) return false;
    for (const OverlayMap& overlays : *block)
        if (!overlays.empty()) return true;
    return false;
}

const EntityOverlays::TileOverlays* EntityOverlays::GetStaticEntityOverlays(vd2lib::CoordGrid tile) const {
    return FindBlock(tile);
}

// Callers need AnyOverlaysOnTile to be true first. That proves the tile is in the build area and
// has a block, though the map for the requested type may still be empty.
EntityOverlays::OverlayMap& EntityOverlays::GetOverlaysForEntityUnchecked(vd2lib::CoordGrid tile,
                                                                          StaticEntityOverlayType type) {
    std::unique_ptr<TileOverlays>& block = Block(tile);
    TVK_ASSERT_MSG(block != nullptr, "GetOverlaysForEntityUnchecked on a tile without overlays");
    return (*block)[static_cast<size_t>(type)];
}

}  // namespace tvk::quellmark
