/*
 * Holds a map piece's floors and locations in per-level arrays indexed by x * SIZE + z, fills them
 * from raw files or from a packed geography record, and writes that record. When packing,
 * GetColumnSettings sums up the levels of a tile and PackColumn picks the empty, simple or complex
 * form; UnpackColumn tells them apart by the flag byte. LoadGround should run before
 * LoadLocations, which consults the tile settings. The composite metadata must be read before
 * UnpackAreaGeography, as it supplies the file ids and level count. Floor ids are stored plus one,
 * so 0 means none.
 */
#include "quellmark/vd2lib/worldmap/packable_area.h"

#include <algorithm>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/constants/loc_shape.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// GetLocations returns a reference, so the null list it gives for a tile out of range has to
// outlive the call.
const LocationList kNoLocations;

bool IsWallLike(int32_t shape) { return shape == 0 || shape == 2 || shape == 3 || shape == 9; }

// Both -1 and MAP_SCENE_NONE count as having no scene.
bool HasMapScene(const configdecoder::LocType& type) {
    return type.m_mapScene != -1 && type.m_mapScene != PackableArea::MAP_SCENE_NONE;
}

}  // namespace

PackableArea::PackableArea(int32_t baseLevel, int32_t levelCount, int32_t sourceX, int32_t sourceZ, int32_t targetX,
                           int32_t targetZ)
    : m_sourceX(sourceX), m_sourceZ(sourceZ), m_baseLevel(baseLevel), m_targetX(targetX), m_targetZ(targetZ) {
    SetLevelCount(levelCount);
}

void PackableArea::SetLevelCount(int32_t count) {
    m_levelCount = count;
    // Level 3 is the highest, so base 1 with four levels ends at 3, not 4. A count of 0 puts the
    // top below the base, and loops from base to top then do nothing.
    m_topLevel = std::min(m_baseLevel + m_levelCount - 1, 3);
}

const LocationList& PackableArea::GetLocations(int32_t level, int32_t x, int32_t z) const {
    if (level < 0 || size_t(level) >= m_locations.size() || x < 0 || x >= SIZE || z < 0 || z >= SIZE)
        return kNoLocations;
    return m_locations[size_t(level)][size_t(x * SIZE + z)];
}

// Starts each read from zeroed arrays, which lets the column readers skip writing absent values.
// The level count comes from a packet byte and is clamped before it sizes anything. One underlay
// level is enough because a packed column carries a single underlay.
void PackableArea::PrepareGeography() {
    SetLevelCount(std::clamp(m_levelCount, 0, MAX_LEVELS));
    const size_t levels = size_t(m_levelCount);
    m_underlays.assign(1, std::vector<uint16_t>(TILES, 0));
    m_overlays.assign(levels, std::vector<uint16_t>(TILES, 0));
    m_shapes.assign(levels, std::vector<uint8_t>(TILES, 0));
    m_rotations.assign(levels, std::vector<uint8_t>(TILES, 0));
    m_settings.clear();
    m_locations.assign(levels, std::vector<LocationList>(TILES));
}

// Returns false when entries were left out as invalid; their bytes are still consumed, so the next
// column can be read. A flag byte of 0 is an empty column, and bit 0 selects the simple form.
bool PackableArea::UnpackColumn(int32_t x, int32_t z, PacketView& packet) {
    const int32_t flags = packet.g1();
    if (flags == 0) return true;
    const int32_t tile = x * SIZE + z;
    if (flags & 1) {
        UnpackColumnSimple(tile, flags, packet);
        return true;
    }
    return UnpackColumnComplex(tile, flags, packet);
}

void PackableArea::UnpackColumnSimple(int32_t tile, int32_t flags, PacketView& packet) {
    int32_t overlay = 0;
    if (flags & 2) overlay = packet.g2();
    // The overlay precedes the underlay in this form, while the complex form puts the underlay
    // first.
    const int32_t underlay = packet.g2();
    m_underlays[0][size_t(tile)] = uint16_t(underlay);
    // With no levels the overlay array is empty, so the value is read to keep the packet in step
    // and then dropped.
    if (overlay != 0 && !m_overlays.empty()) m_overlays[0][size_t(tile)] = uint16_t(overlay);
}

bool PackableArea::UnpackColumnComplex(int32_t tile, int32_t flags, PacketView& packet) {
    bool valid = true;
    m_underlays[0][size_t(tile)] = uint16_t(packet.g2());
    if (flags & 2) {
        const int32_t count = packet.g1();
        for (int32_t level = 0; level < count && packet.Ok(); ++level) {
            const int32_t overlay = packet.g2();
            // An overlay of 0 has no attribute byte after it, matching PackColumnComplex.
            if (overlay == 0) continue;
            const int32_t attributes = packet.g1();
            // Shape sits above two rotation bits: 23 gives shape 5 and rotation 3.
            const int32_t shape = attributes >> 2 & 63;
            // Levels past the piece's and shapes without a mask are read over
            // so the columns after them stay in step, and left out.
            if (level >= m_levelCount || shape > 11) {
                valid = false;
                continue;
            }
            m_overlays[size_t(level)][size_t(tile)] = uint16_t(overlay);
            m_shapes[size_t(level)][size_t(tile)] = uint8_t(shape);
            m_rotations[size_t(level)][size_t(tile)] = uint8_t(attributes & 3);
        }
    }
    if (flags & 4) {
        // Bits 3 and 4 hold the number of location sets less one; flags 14 mean overlays,
        // locations and two sets.
        const int32_t sets = (flags >> 3 & 3) + 1;
        for (int32_t level = 0; level < sets && packet.Ok(); ++level) {
            const int32_t count = packet.g1();
            LocationList list;
            for (int32_t i = 0; i < count && packet.Ok(); ++i) {
                LocationData location;
                location.m_type = packet.gSmart2or4s();
                const int32_t attributes = packet.g1();
                location.m_shape = attributes >> 2 & 63;
                location.m_rotation = attributes & 3;
                if (level >= m_levelCount || location.m_shape >= int32_t(LocShapeID::NUM_SHAPES)) {
                    valid = false;
                    continue;
                }
                if (!list) list = tvk::make_shared<std::vector<LocationData>>();
                list->push_back(location);
            }
            // A level past the piece's has had every location refused, so its list is still null
            // and this test also keeps the index in range.
            if (list) m_locations[size_t(level)][size_t(tile)] = list;
        }
    }
    return valid;
}

// Does nothing if geography is present. A file that is not ready leaves the piece as it was,
// without an error raised here, so the call can be repeated. An error already raised by earlier
// work also keeps the piece from being marked as loaded.
void PackableArea::UnpackAreaGeography(torvik3::Cask& archive, ErrorCapture& error) {
    if (HasGeography()) return;
    torvik3::CaskPacketPtr bytes;
    if (archive.GetFile(bytes, m_geographyGroup, m_geographyFile) != torvik3::StatusReady() || !bytes) return;
    PacketView view(bytes->GetDataPtr(), bytes->GetSize());
    if (DeserialiseAreaGeography(view, error) && !error.IsRaised()) MarkGeographyLoaded();
}

void PackableArea::ResetAreaGeography() {
    m_underlays.clear();
    m_overlays.clear();
    m_shapes.clear();
    m_rotations.clear();
    m_settings.clear();
    m_locations.clear();
    // Clearing the flags lets LoadGround and LoadLocations read again rather than return early.
    m_groundLoaded = m_locationsLoaded = false;
}

int32_t PackableArea::GetFluId(int32_t x, int32_t z) const {
    if (x < 0 || x >= SIZE || z < 0 || z >= SIZE || m_underlays.empty()) return -1;
    // Looks at level 0 of the array alone; a stored 0 becomes -1, the same answer as for a tile
    // out of range.
    return int32_t(m_underlays[0][size_t(x * SIZE + z)]) - 1;
}

// Reads a run of codes for each tile, level by level. Code 0 ends the tile, 1 ends it after one
// more byte, 2 to 49 set an overlay, 50 to 81 the settings and higher ones the underlay.
void PackableArea::LoadGround(PacketView& packet) {
    if (m_groundLoaded) return;
    m_underlays.assign(MAX_LEVELS, std::vector<uint16_t>(TILES, 0));
    m_overlays.assign(MAX_LEVELS, std::vector<uint16_t>(TILES, 0));
    m_shapes.assign(MAX_LEVELS, std::vector<uint8_t>(TILES, 0));
    m_rotations.assign(MAX_LEVELS, std::vector<uint8_t>(TILES, 0));
    m_settings.assign(MAX_LEVELS, std::vector<uint8_t>(TILES, 0));
    for (size_t level = 0; level < size_t(MAX_LEVELS); ++level) {
        for (size_t tile = 0; tile < size_t(TILES) && packet.Ok(); ++tile) {
            while (packet.Ok()) {
                const int32_t code = packet.g2();
                if (code == 0) break;
                if (code == 1) {
                    // The byte is not kept, but it must be consumed or the next tile would start
                    // one byte early.
                    packet.g1();
                    break;
                }
                if (code <= 49) {
                    m_overlays[level][tile] = uint16_t(packet.g2());
                    // Code 39 gives 37, which is shape 9 in rotation 1; the overlay id follows as
                    // its own two bytes.
                    m_shapes[level][tile] = uint8_t((code - 2) / 4);
                    m_rotations[level][tile] = uint8_t((code - 2) & 3);
                } else if (code <= 81) {
                    m_settings[level][tile] = uint8_t(code - 49);
                } else {
                    m_underlays[level][tile] = uint16_t(code - 81);
                }
            }
        }
    }
    m_groundLoaded = true;
}

// Ids and positions are coded as increments, with 0 ending each run. It keeps just the locations
// that can matter to the map, so most filtering is done before packing. Without the settings from
// LoadGround, the link-below shift cannot take effect.
void PackableArea::LoadLocations(PacketView& packet) {
    if (m_locationsLoaded) return;
    m_locations.assign(MAX_LEVELS, std::vector<LocationList>(TILES));
    int32_t id = -1;
    int32_t skipped = 0;
    while (packet.Ok()) {
        const int32_t idDelta = packet.gSmart1or2();
        if (idDelta == 0 || !packet.Ok()) break;
        id += idDelta;
        int32_t position = 0;
        while (packet.Ok()) {
            const int32_t positionDelta = packet.gSmart1or2();
            if (positionDelta == 0 || !packet.Ok()) break;
            // The increment is stored plus one because 0 ends the run; a 1 therefore places
            // another location on the same tile.
            position += positionDelta - 1;
            const int32_t attributes = packet.g1();
            // Position 5000 unpacks to level 1, x 14, z 8.
            const int32_t level = position >> 12 & 3;
            const int32_t x = position >> 6 & 63;
            const int32_t z = position & 63;
            LocationData location{id, attributes >> 2 & 63, attributes & 3};
            if (location.m_shape >= int32_t(LocShapeID::NUM_SHAPES)) {
                ++skipped;
                continue;
            }
            if (level < m_baseLevel) continue;
            const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(id);
            if (!type || type->m_mapScene == MAP_SCENE_NONE) continue;
            // A location with a map element is kept on any level from the base up; the others must
            // be on the effective base level.
            bool store = type->m_mapElement != -1;
            int32_t effectiveBase = m_baseLevel;
            // Where the level above the base is marked LINK_BELOW, it stands in for the base on
            // this tile. The size test covers base 3, which has no level above it.
            if (m_baseLevel + 1 < int32_t(m_settings.size()) &&
                (m_settings[size_t(m_baseLevel + 1)][size_t(x * SIZE + z)] & LINK_BELOW))
                effectiveBase = m_baseLevel + 1;
            if (level == effectiveBase) {
                if (IsWallLike(location.m_shape)) store = true;
                const bool centreOrDecor = location.m_shape == 10 || location.m_shape == 11 ||
                                           location.m_shape == SHAPE_GROUND_DECOR;
                if (centreOrDecor && type->m_mapScene != -1) store = true;
            }
            if (!store) continue;
            LocationList& list = m_locations[size_t(level)][size_t(x * SIZE + z)];
            if (!list) list = tvk::make_shared<std::vector<LocationData>>();
            list->push_back(location);
        }
    }
    if (skipped > 0) LOG_WARN("PackableArea: skipped %d locations with a shape outside 0-22", skipped);
    m_locationsLoaded = true;
}

// Decides whether a level's floor shows on the map of this base level. VISIBLE_BELOW is tested
// first and settles the answer even if LINK_BELOW is set too: such a level shows only with base 0.
bool PackableArea::IsGroundVisible(int32_t x, int32_t z, int32_t level) const {
    if (level == m_baseLevel) return true;
    const int32_t settings = GetSettings(level, x, z);
    if (settings & VISIBLE_BELOW) return m_baseLevel == 0;
    if (settings & LINK_BELOW) return level == m_baseLevel + 1;
    return false;
}

// Sums up one tile for packing; a chosen level of 4 means none was found. The highest visible
// underlay wins, and an overlay picks the level only while none is chosen. With underlays on
// visible levels 0 and 1, level 1 is chosen.
ColumnData PackableArea::GetColumnSettings(int32_t x, int32_t z) const {
    ColumnData column;
    for (int32_t level = m_baseLevel; level <= m_topLevel; ++level) {
        bool marked = false;
        const bool visible = IsGroundVisible(x, z, level);
        if (visible) {
            if (GetUnderlay(level, x, z) != 0) {
                column.m_chosenLevel = level;
                marked = true;
            }
            if (GetOverlay(level, x, z) != 0) {
                if (column.m_chosenLevel == 4) column.m_chosenLevel = level;
                column.m_hasOverlay = true;
                if (GetOverlayShape(level, x, z) != 0) column.m_simple = false;
                marked = true;
            }
        }
        if (const LocationList& list = GetLocations(level, x, z)) {
            for (const LocationData& location : *list) {
                // Walls count only where the floor is visible, while a map scene or element counts
                // on any level, which is why the type is looked up second.
                bool counts = visible && IsWallLike(location.m_shape);
                if (!counts) {
                    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(location.m_type);
                    counts = type && (HasMapScene(*type) || type->m_mapElement != -1);
                }
                if (counts) {
                    column.m_simple = false;
                    column.m_hasLocations = true;
                    marked = true;
                }
            }
        }
        if (marked) {
            column.m_included[level] = true;
            ++column.m_includedCount;
        }
    }
    // The simple form has no room for more than one level.
    if (column.m_includedCount > 1) column.m_simple = false;
    // A tile with locations but no floor would otherwise be packed as empty and lose them. Falling
    // back to the base level writes an underlay of 0 in the complex form.
    if (column.m_chosenLevel == 4 && !column.m_simple) column.m_chosenLevel = m_baseLevel;
    return column;
}

bool PackableArea::UnpackCompositeHead(PacketView& packet, ErrorCapture& error, int32_t kind,
                                       const char* wrongKind) {
    if (packet.g1() != kind) {
        LOG_WARN("%s", wrongKind);
        error.Raise("%s", wrongKind);
        return false;
    }
    m_baseLevel = packet.g1();
    // The base level has to be set before this call, since the top level is worked out from it.
    SetLevelCount(packet.g1());
    m_sourceX = packet.g2();
    m_sourceZ = packet.g2();
    return true;
}

void PackableArea::PackCompositeHead(Packet& packet, int32_t kind) const {
    packet.p1(kind);
    packet.p1(m_baseLevel);
    packet.p1(m_levelCount);
    packet.p2(m_sourceX);
    packet.p2(m_sourceZ);
}

// Invalid entries only cause a warning, but a packet that runs short raises an error and fails the
// read. Columns stored before that point stay in the arrays.
bool PackableArea::UnpackColumns(PacketView& packet, ErrorCapture& error, const char* kind, int32_t x, int32_t z,
                                 int32_t size) {
    int32_t skipped = 0;
    for (int32_t i = 0; i < size && packet.Ok(); ++i)
        for (int32_t j = 0; j < size && packet.Ok(); ++j)
            if (!UnpackColumn(x + i, z + j, packet)) ++skipped;
    if (skipped > 0) LOG_WARN("%s.unpack - skipped invalid entries in %d columns", kind, skipped);
    if (!packet.Ok()) {
        error.Raise("%s.unpack - %s", kind, packet.ErrorText());
        return false;
    }
    return true;
}

// The record has no tile coordinates, so this order, x outside and z inside, must match
// UnpackColumns.
void PackableArea::PackColumns(Packet& packet, int32_t x, int32_t z, int32_t size) const {
    for (int32_t i = 0; i < size; ++i)
        for (int32_t j = 0; j < size; ++j) PackColumn(x + i, z + j, packet);
}

bool PackableArea::PackGeographyHead(Packet& packet, const char* kind, int32_t kindByte) const {
    // Checked before the first byte goes out, so a refusal leaves the packet untouched.
    if (m_targetX < 0 || m_targetX > 255 || m_targetZ < 0 || m_targetZ > 255) {
        LOG_WARN("%s.pack - target square %d, %d does not fit the record", kind, m_targetX, m_targetZ);
        return false;
    }
    packet.p1(kindByte);
    packet.p1(m_targetX);
    packet.p1(m_targetZ);
    return true;
}

void PackableArea::PreviewColumns(graphics::Pix32& image, int32_t x0, int32_t z0, int32_t x, int32_t z,
                                  int32_t targetX, int32_t targetZ, int32_t size) const {
    for (int32_t i = 0; i < size; ++i) {
        for (int32_t j = 0; j < size; ++j) {
            const int32_t column = targetX + i - x0;
            // Image rows run downwards while z runs upwards: in an image 64 high, a tile at z0
            // lands in row 63. Pixels outside the image are skipped.
            const int32_t row = image.m_height - 1 - (targetZ + j - z0);
            if (column < 0 || column >= image.m_width || row < 0 || row >= image.m_height) continue;
            image.m_pixels[size_t(row) * size_t(image.m_width) + size_t(column)] = GetGroundColour(x + i, z + j);
        }
    }
}

void PackableArea::PackColumn(int32_t x, int32_t z, Packet& packet) const {
    const ColumnData column = GetColumnSettings(x, z);
    if (column.m_chosenLevel == 4) {
        PackColumnEmpty(packet);
    } else if (column.m_simple) {
        PackColumnSimple(x * SIZE + z, column, packet);
    } else {
        PackColumnComplex(x, z, column, packet);
    }
}

void PackableArea::PackColumnSimple(int32_t tile, const ColumnData& column, Packet& packet) const {
    const int32_t x = tile / SIZE;
    const int32_t z = tile % SIZE;
    // Shape and rotation are not written: GetColumnSettings clears m_simple for an overlay with a
    // nonzero shape.
    packet.p1(column.m_hasOverlay ? 3 : 1);
    if (column.m_hasOverlay) packet.p2(GetOverlay(column.m_chosenLevel, x, z));
    packet.p2(GetUnderlay(column.m_chosenLevel, x, z));
}

void PackableArea::PackColumnComplex(int32_t x, int32_t z, const ColumnData& column, Packet& packet) const {
    // Overlays and locations on two included levels give 2 | 4 | 8, or 14.
    packet.p1((column.m_hasOverlay ? 2 : 0) | (column.m_hasLocations ? 4 : 0) |
              ((column.m_includedCount - 1) & 3) << 3);
    packet.p2(GetUnderlay(column.m_chosenLevel, x, z));
    if (column.m_hasOverlay) {
        // The overlay count is not known in advance, because included levels below the chosen one
        // are skipped; a 0 holds its place and is overwritten afterwards.
        const uint64_t countPos = packet.GetPos();
        packet.p1(0);
        int32_t written = 0;
        for (int32_t level = column.m_chosenLevel; level <= m_topLevel; ++level) {
            if (!column.m_included[level]) continue;
            const int32_t overlay = GetOverlay(level, x, z);
            packet.p2(overlay);
            if (overlay != 0) packet.p1(GetOverlayShape(level, x, z) << 2 | GetOverlayRotation(level, x, z));
            ++written;
        }
        const uint64_t end = packet.GetPos();
        packet.SetPos(countPos);
        packet.p1(written);
        packet.SetPos(end);
    }
    if (column.m_hasLocations) {
        for (int32_t level = m_baseLevel; level <= m_topLevel; ++level) {
            if (!column.m_included[level]) continue;
            const LocationList& list = GetLocations(level, x, z);
            // A level without locations still writes a 0, since the reader expects as many sets as
            // the flag byte announces.
            packet.p1(list ? int32_t(list->size()) : 0);
            if (!list) continue;
            for (const LocationData& location : *list) {
                pSmartInt2(packet, location.m_type);
                packet.p1(location.m_shape << 2 | location.m_rotation);
            }
        }
    }
}

// Two bytes hold 0 to 32766, with 32767 reserved for -1. Larger ids take four bytes with the top
// bit set, so 32767 itself becomes 0x80007FFF.
void PackableArea::pSmartInt2(Packet& packet, int32_t v) {
    if (v == -1) {
        packet.p2(32767);
    } else if (v >= 0 && v < 32767) {
        packet.p2(v);
    } else {
        packet.p4(int32_t(uint32_t(v) | 0x80000000u));
    }
}

uint64_t PackableArea::GeographySizeBound() const {
    uint64_t locations = 0;
    for (const std::vector<LocationList>& level : m_locations)
        for (const LocationList& list : level)
            if (list) locations += list->size();
    // The 20 bytes are a tile's worst case: flags 1, underlay 2, overlay count 1, four overlays of
    // 3 and four location counts. A location needs at most 4 for its type and 1 for its
    // attributes, and 8 covers the head.
    return 8 + uint64_t(TILES) * 20 + locations * 5;
}

bool PackableArea::PackAreaGeography(Packet& packet) const {
    return HasGeography() && SerialiseAreaGeography(packet);
}

bool PackableArea::PackCompositeMetaData(Packet& packet) const {
    return HasGeography() && SerialiseCompositeMetaData(packet);
}

// Scans upwards from the base and stops at the first visible level with a floor; on the same level
// the overlay goes before the underlay. Ids drop by one to undo the stored offset.
uint32_t PackableArea::GetGroundColour(int32_t x, int32_t z) const {
    for (int32_t level = m_baseLevel; level <= m_topLevel; ++level) {
        if (!IsGroundVisible(x, z, level)) continue;
        if (const int32_t overlay = GetOverlay(level, x, z); overlay != 0)
            return FloorColourUtils::GetFloColour(overlay - 1, 0);
        if (const int32_t underlay = GetUnderlay(level, x, z); underlay != 0)
            return FloorColourUtils::GetFluColour(underlay - 1, 0xFF000000u);
    }
    return 0xFF000000u;
}

}  // namespace tvk::quellmark::vd2lib::worldmap
