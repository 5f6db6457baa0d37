/*
 * Turns two binary files, the details and the composite map, into a world-map area and answers
 * questions about it. The constructor fills the sub-areas, squares and zones and then derives the
 * bounds from them; the coordinate mappings walk the sub-areas, while the zone grid is laid out
 * inside the zone bounds. Labels, the composite texture and the zone grid are made on first
 * request and kept in the object. The loaders for labels and texture never wait: they report that
 * data is not there yet and expect to be called again.
 */
#include "game/marrow5/map/map_area.h"

#include <algorithm>
#include <atomic>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "image/png_decoder.h"
#include "logger/logger.h"

namespace tvk::game {


// Grows this rectangle to cover the other. A start of Empty(12800), with minimum 12800 and maximum
// 0, takes on the first ordinary rectangle whole: 3200..3263 gives min(12800, 3200) = 3200 and
// max(0, 3263) = 3263.
void MapArea::Rect::Union(const Rect& o) {
    minX = std::min(minX, o.minX);
    minZ = std::min(minZ, o.minZ);
    maxX = std::max(maxX, o.maxX);
    maxZ = std::max(maxZ, o.maxZ);
}

// The object is completed even when a file is short, so the caller has to ask IsValid before using
// it. The bounds come last because they are worked out from the lists that both readers fill.
MapArea::MapArea(CaskResourceProvider* provider, int32_t id, PacketView& details, PacketView& compositeMap)
    : m_provider(provider), m_id(id) {
    ReadDetails(details);
    ReadCompositeMap(compositeMap);
    m_valid = details.Ok() && compositeMap.Ok();
    CalculateBounds();
}

// The id stays -1, which GetCompositeTextureMeta answers with MISSING, and the area counts as
// valid. A size of 64 around x 3200 gives 3168..3232, and since target equals source the mappings
// leave x and z as they are.
MapArea::MapArea(CaskResourceProvider* provider, int32_t x, int32_t z, int32_t size)
    : m_provider(provider), m_uniqueName("dummyarea"), m_name("Dummy Area"), m_advisedZoom(0) {
    m_origin = Tile(0, x, z);
    Subarea subarea;
    subarea.source = {x - size / 2, z - size / 2, x + size / 2, z + size / 2};
    subarea.target = subarea.source;
    m_subareas.push_back(subarea);
    CalculateBounds();
}

void MapArea::ReadDetails(PacketView& p) {
    m_uniqueName = p.gStringCP1252ToUTF8(false);
    m_name = p.gStringCP1252ToUTF8(false);
    m_origin = CoordGrid(p.g4s());
    const int32_t colour = p.g4s();
    // Shifts the colour up one byte and fills the low byte with 255: 0x102030 becomes 0x102030FF.
    // The arithmetic is unsigned so that a large colour wraps instead of overflowing a signed int.
    // For -1 the default of 255 stays.
    if (colour != -1) m_backgroundRGBA = uint32_t(colour) * 256u + 255u;
    m_autoFind = p.g1() == 1;
    m_advisedZoom = p.g1();
    // This byte is not kept, but it has to be read for the sub-area count after it to line up.
    p.g1();
    const int32_t count = p.g1();
    for (int32_t i = 0; i < count && p.Ok(); ++i) {
        Subarea s;
        s.firstLevel = p.g1();
        s.source.minX = p.g2();
        s.source.minZ = p.g2();
        s.source.maxX = p.g2();
        s.source.maxZ = p.g2();
        s.target.minX = p.g2();
        s.target.minZ = p.g2();
        s.target.maxX = p.g2();
        s.target.maxZ = p.g2();
        // A sub-area cut off by the end of the file is dropped, so the list holds complete entries
        // only.
        if (p.Ok()) m_subareas.push_back(s);
    }
}

void MapArea::ReadCompositeMap(PacketView& p) {
    const int32_t squares = p.g2();
    for (int32_t i = 0; i < squares && p.Ok(); ++i) {
        CompositeSquare s;
        s.sourceLevel = p.g1();
        s.levelCount = p.g1();
        s.sourceX = p.g2();
        s.sourceZ = p.g2();
        s.targetLevel = p.g1();
        s.targetX = p.g2();
        s.targetZ = p.g2();
        if (p.Ok()) m_squares.push_back(s);
    }
    const int32_t zones = p.g2();
    for (int32_t i = 0; i < zones && p.Ok(); ++i) {
        CompositeZone z;
        z.sourceLevel = p.g1();
        z.levelCount = p.g1();
        z.sourceX = p.g2();
        z.sourceZ = p.g2();
        z.sourceZoneX = p.g1();
        z.sourceZoneZ = p.g1();
        z.targetLevel = p.g1();
        z.targetX = p.g2();
        z.targetZ = p.g2();
        z.targetZoneX = p.g1();
        z.targetZoneZ = p.g1();
        if (p.Ok()) m_zones.push_back(z);
    }
    // The two divisors are optional: a file that ends after its zones is still valid and keeps 1
    // for both. Testing the remaining size first keeps the reads from failing the packet.
    if (p.Ok() && p.GetPos() + 2 <= p.GetSize()) {
        // A divisor of 0 would divide the texture scale by zero.
        m_horizontalDivisor = std::max<int32_t>(1, p.g1());
        m_verticalDivisor = std::max<int32_t>(1, p.g1());
    }
}

// Starts each rectangle from empty again, so calling it twice gives the same result.
void MapArea::CalculateBounds() {
    m_sourceBounds = Rect::Empty(12800);
    m_targetUnion = Rect::Empty(12800);
    for (const Subarea& s : m_subareas) {
        m_sourceBounds.Union(s.source);
        m_targetUnion.Union(s.target);
    }
    m_sourceCentreX = (m_sourceBounds.minX + m_sourceBounds.maxX) / 2;
    m_sourceCentreZ = (m_sourceBounds.minZ + m_sourceBounds.maxZ) / 2;
    // These bounds are in zones, 8 to a map square and 8 tiles each, hence 1600 where the tile
    // bounds start from 12800. Square (0, 0) covers zones 0..7, and a single zone 4 in square 1 is
    // 1 * 8 + 4 = 12, which widens x to 0..12.
    m_zoneBounds = Rect::Empty(1600);
    for (const CompositeSquare& s : m_squares)
        m_zoneBounds.Union({s.targetX * 8, s.targetZ * 8, s.targetX * 8 + 7, s.targetZ * 8 + 7});
    for (const CompositeZone& z : m_zones) {
        const int32_t x = z.targetX * 8 + z.targetZoneX;
        const int32_t zz = z.targetZ * 8 + z.targetZoneZ;
        m_zoneBounds.Union({x, zz, x, zz});
    }
    // From zones back to tiles, with the last tile of the last zone included: zones 0..12 become
    // tiles 0..12 * 8 + 7 = 103.
    m_targetBounds = {m_zoneBounds.minX * 8, m_zoneBounds.minZ * 8, m_zoneBounds.maxX * 8 + 7,
                      m_zoneBounds.maxZ * 8 + 7};
}

// The level is ignored here, unlike in GetTargetCoord, so a tile can be contained and still have
// no target.
bool MapArea::ContainsSource(const CoordGrid& coord) const {
    for (const Subarea& s : m_subareas)
        if (s.source.Contains(int32_t(coord.x), int32_t(coord.z))) return true;
    return false;
}

// The first sub-area in file order that holds the tile and starts at or below its level wins.
// Without a match, out is left untouched.
bool MapArea::GetTargetCoord(CoordGrid& out, const CoordGrid& source) const {
    const int32_t x = int32_t(source.x);
    const int32_t z = int32_t(source.z);
    for (const Subarea& s : m_subareas) {
        if (source.level < s.firstLevel || !s.source.Contains(x, z)) continue;
        // Moves the tile by the distance between the two minimum corners, without scaling: x 3210
        // with source minimum 3200 and target minimum 0 gives 10. The result is put on level 0
        // whatever the source level was.
        out = Tile(0, x + s.target.minX - s.source.minX, z + s.target.minZ - s.source.minZ);
        return true;
    }
    return false;
}

// Reverses GetTargetCoord for x and z, but the level cannot be recovered: a tile from level 3 of a
// sub-area starting at level 1 comes back on level 1. The target's own level is not looked at.
bool MapArea::GetSourceCoord(CoordGrid& out, const CoordGrid& target) const {
    const int32_t x = int32_t(target.x);
    const int32_t z = int32_t(target.z);
    for (const Subarea& s : m_subareas) {
        if (!s.target.Contains(x, z)) continue;
        out = Tile(s.firstLevel, x + s.source.minX - s.target.minX, z + s.source.minZ - s.target.minZ);
        return true;
    }
    return false;
}

void MapArea::GetValidZones(std::vector<bool>& flags, int32_t x0, int32_t z0, int32_t width, int32_t height) const {
    flags.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)), false);
    for (const Subarea& s : m_subareas) {
        // Tiles to zones: a target of 64..79 starts at zone 8 and has (15 + 1) / 8 = 2 zones. The
        // 1 is needed because both ends are inclusive.
        const int32_t firstX = s.target.minX / 8;
        const int32_t firstZ = s.target.minZ / 8;
        const int32_t countX = (s.target.GetExtentX() + 1) / 8;
        const int32_t countZ = (s.target.GetExtentZ() + 1) / 8;
        // Clipping to the window keeps each index inside flags. A negative width or height gives
        // no cells and no passes of the loops.
        for (int32_t x = std::max(firstX, x0); x < std::min(firstX + countX, x0 + width); ++x)
            for (int32_t z = std::max(firstZ, z0); z < std::min(firstZ + countZ, z0 + height); ++z)
                flags[size_t(x - x0) + size_t(z - z0) * size_t(width)] = true;
    }
}

// Replaces what an earlier call read. After a short file the complete elements before the cut
// remain.
bool MapArea::UnpackStaticMapElements(PacketView& packet) {
    m_staticElements.clear();
    const int32_t count = packet.g2();
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        StaticMapElement e;
        e.coord = CoordGrid(packet.g4s());
        e.typeId = packet.g2();
        e.flag = packet.g1() == 1;
        if (packet.Ok()) m_staticElements.push_back(e);
    }
    return packet.Ok();
}

bool MapArea::LoadStaticMapElements() {
    if (m_staticElementsLoaded) return true;
    if (m_provider == nullptr) return false;
    const CaskArchiveSettings& archive = *CaskArchive::CASK_WORLDMAPLABELS;
    const CaskIndex* index = nullptr;
    // Nothing is recorded here, so a later call asks for the index again.
    if (m_provider->GetIndex(&index, archive) != &DataStatus::READY || index == nullptr) return false;
    uint32_t group = 0;
    if (index->GetGroupIDFromHash(group, CaskIndex::NameHash(m_uniqueName.c_str())) != &DataStatus::READY) {
        m_staticElementsLoaded = true;
        return true;
    }
    shared_ptr<Packet> file;
    const DataStatus* status = m_provider->GetFile(file, archive, group, 0, &Priority::HIGH, false, true, false);
    // Only a pending file is worth another call. Any other outcome, a failed or short file
    // included, falls through and marks the labels loaded with whatever was read.
    if (status == &DataStatus::NOTLOADED) return false;
    if (status == &DataStatus::READY && file) {
        PacketView view(file->GetDataPtr(), file->GetSize());
        if (!UnpackStaticMapElements(view))
            LOG_WARN("MapArea: labels of map area %s are cut short", m_uniqueName.c_str());
    }
    LOG_DEBUG("MapArea: Loaded %u static map elements in map area: %s", unsigned(m_staticElements.size()),
              m_uniqueName.c_str());
    m_staticElementsLoaded = true;
    return true;
}

PNGBound MapArea::CompositeTextureBound() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    const int32_t side = device != nullptr ? device->GetDeviceCaps().m_MaxTextureSize : 0;
    if (side <= 0) return PNGBound();
    return PNGBound::Size(uint32_t(side), uint32_t(side));
}

const DataStatus* MapArea::GetCompositeTextureMeta(CompositeTexture& out) {
    if (m_id == -1 || m_provider == nullptr) return &DataStatus::MISSING;
    // Only a decoded picture is kept, so after a failure, or after ReleaseCompositeTextureMeta,
    // the next call goes through the archive again.
    if (!m_texture.image) {
        const CaskArchiveSettings& archive = *CaskArchive::CASK_WORLDMAPDATA;
        const CaskIndex* index = nullptr;
        const DataStatus* indexStatus = m_provider->GetIndex(&index, archive);
        // The index is expected to be ready by now, since MapAreaList::LoadData builds its areas
        // from this same archive.
        TVK_ASSERT_MSG(indexStatus == &DataStatus::READY, "indexStatus == DataStatus::READY");
        if (indexStatus != &DataStatus::READY || index == nullptr) return &DataStatus::NOTLOADED;
        uint32_t group = 0;
        if (index->GetGroupIDFromHash(group, CaskIndex::NameHash("compositetexture")) != &DataStatus::READY)
            return &DataStatus::MISSING;
        shared_ptr<Packet> file;
        // Within the group, the picture's file id is the area's id.
        const DataStatus* status =
            m_provider->GetFile(file, archive, group, uint32_t(m_id), &Priority::HIGH, false, true, false);
        if (status != &DataStatus::READY) return status;
        auto image = tvk::make_shared<RGBAImage>();
        if (!file) return &DataStatus::MISSING;
        PacketView view(file->GetDataPtr(), file->GetSize());
        const PNGDecoder::Result decoded = PNGDecoder::Decode(*image, view, CompositeTextureBound());
        if (decoded != PNGDecoder::Result::OK) {
            // A refused picture has had its one line from the decoder.
            if (decoded == PNGDecoder::Result::BROKEN)
                LOG_WARN("MapArea: composite texture of map area %s is not a picture", m_uniqueName.c_str());
            return &DataStatus::MISSING;
        }
        m_texture.image = image;
        m_texture.scaleX = 32767.0f / float(m_horizontalDivisor);
        m_texture.scaleZ = 32767.0f / float(m_verticalDivisor);
    }
    out = m_texture;
    return &DataStatus::READY;
}

const MapArea::CompositeMap& MapArea::GetCompositeMap() {
    if (m_compositeMapBuilt) return m_compositeMap;
    // Set before the size check so that a refused grid is remembered too, and later calls return
    // the same empty map.
    m_compositeMapBuilt = true;
    // With no squares or zones the extent is 0 - 1600, and the clamp turns the negative width into
    // 0.
    const int32_t width = std::max(0, m_zoneBounds.GetExtentX() + 1);
    const int32_t height = std::max(0, m_zoneBounds.GetExtentZ() + 1);
    // The grid is sized by the squares the file places, which can lie
    // anywhere in 16 bits of map squares: past the world's own size it is
    // bad data, and no grid is made for it. One warning for the run: an
    // archive of such areas would otherwise give one for each.
    if (width > MAX_COMPOSITE_MAP_SIDE || height > MAX_COMPOSITE_MAP_SIDE) {
        // Shared by all areas; the exchange lets just one caller log, even across threads.
        static std::atomic<bool> s_warned {false};
        if (!s_warned.exchange(true)) {
            LOG_WARN("MapArea: composite map of map area %s spans %d x %d zones, past %d on a side; it is left empty",
                     m_uniqueName.c_str(), int(width), int(height), int(MAX_COMPOSITE_MAP_SIDE));
        }
        return m_compositeMap;
    }
    m_compositeMap.width = width;
    m_compositeMap.height = height;
    for (std::vector<int32_t>& level : m_compositeMap.levels) level.assign(size_t(width) * size_t(height), -1);
    // Takes target zones in world terms and makes them relative to the grid's corner. In a grid 13
    // wide starting at 0, zone (12, 5) lands in cell 12 + 5 * 13 = 77.
    const auto put = [&](int32_t level, int32_t targetZoneX, int32_t targetZoneZ, int32_t value) {
        const int32_t x = targetZoneX - m_zoneBounds.minX;
        const int32_t z = targetZoneZ - m_zoneBounds.minZ;
        // Levels past the fourth come from bad data and have no grid.
        if (level < 0 || level > 3 || x < 0 || x >= width || z < 0 || z >= height) return;
        m_compositeMap.levels[level][size_t(x) + size_t(z) * size_t(width)] = value;
    };
    // Source and target levels climb together, so a square with two levels from 0 fills grids 0
    // and 1. Source zone (407, 406) on level 1 packs to 407 << 14 | 406 << 3 | 1 << 24 = 23448752.
    for (const CompositeSquare& s : m_squares)
        for (int32_t i = 0; i < s.levelCount; ++i)
            for (int32_t zx = 0; zx < 8; ++zx)
                for (int32_t zz = 0; zz < 8; ++zz)
                    put(s.targetLevel + i, s.targetX * 8 + zx, s.targetZ * 8 + zz,
                        (s.sourceX * 8 + zx) << 14 | (s.sourceZ * 8 + zz) << 3 | (s.sourceLevel + i) << 24);
    // Placed after the squares, so a single zone overwrites the cell of a square beneath it.
    for (const CompositeZone& z : m_zones)
        for (int32_t i = 0; i < z.levelCount; ++i)
            put(z.targetLevel + i, z.targetX * 8 + z.targetZoneX, z.targetZ * 8 + z.targetZoneZ,
                (z.sourceX * 8 + z.sourceZoneX) << 14 | (z.sourceZ * 8 + z.sourceZoneZ) << 3 | (z.sourceLevel + i)
                                                                                                 << 24);
    return m_compositeMap;
}

}  // namespace tvk::game
