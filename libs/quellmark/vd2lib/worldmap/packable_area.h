#pragma once
// One piece of a world-map area, a map square or a zone, with what the map
// painter needs of its tiles: underlay and overlay ids (id + 1, 0 none), the
// overlay shapes and rotations, the tile settings and the drawable
// locations. The reader side unpacks a piece's packed geography column by
// column; the writer side loads raw ground and location files, picks the
// smallest packed form per tile column and writes the records back.
//
// Tile index inside a level is x * 64 + z. A column lists only the levels
// it holds, counted from 0, so a record's levels are the piece's levels
// from its base level up.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "tvl/diagnostics/error_capture.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::graphics {
class Pix32;
}
namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::vd2lib::worldmap {

struct LocationData {
    int32_t m_type = -1;
    int32_t m_shape = 0;     // 0-63
    int32_t m_rotation = 0;  // 0-3
};
using LocationList = shared_ptr<std::vector<LocationData>>;

// What a column of the writer holds: whether it packs simply, the level its
// ground comes from (4 = none), which levels it keeps and what it carries.
struct ColumnData {
    bool m_simple = true;
    int32_t m_chosenLevel = 4;
    bool m_included[4] = {false, false, false, false};
    int32_t m_includedCount = 0;
    bool m_hasOverlay = false;
    bool m_hasLocations = false;
};

class PackableArea {
public:
    static constexpr int32_t SIZE = 64;
    static constexpr int32_t TILES = SIZE * SIZE;
    static constexpr int32_t MAX_LEVELS = 4;
    // Tile settings bits.
    static constexpr int32_t LINK_BELOW = 2;
    static constexpr int32_t VISIBLE_BELOW = 8;
    // Location shapes that mark a map-scene icon and the shapes drawn as walls.
    static constexpr int32_t SHAPE_GROUND_DECOR = 22;
    static constexpr int32_t MAP_SCENE_NONE = 22;

    PackableArea() = default;
    PackableArea(int32_t baseLevel, int32_t levelCount, int32_t sourceX, int32_t sourceZ, int32_t targetX,
                 int32_t targetZ);
    virtual ~PackableArea() = default;

    // ---- Reader side ----
    // False (the capture raised) for an entry of the other kind.
    virtual bool DeserialiseCompositeMetaData(PacketView& packet, ErrorCapture& error) = 0;
    virtual bool DeserialiseAreaGeography(PacketView& packet, ErrorCapture& error) = 0;
    virtual int32_t GetZoneX() const = 0;
    virtual int32_t GetZoneZ() const = 0;
    // ---- Writer side ----
    virtual bool SerialiseCompositeMetaData(Packet& packet) const = 0;
    virtual bool SerialiseAreaGeography(Packet& packet) const = 0;
    virtual void GeneratePreviewInner(graphics::Pix32& image, int32_t x0, int32_t z0) const = 0;

    // Reads one column into tile (x, z); false (with a warning) for a column
    // listing more levels than the piece holds.
    bool UnpackColumn(int32_t x, int32_t z, PacketView& packet);
    // Fetches and unpacks the geography once; a file not downloaded yet is no
    // error and is asked for again on the next call.
    void UnpackAreaGeography(torvik3::Cask& archive, ErrorCapture& error);
    void ResetAreaGeography();
    int32_t GetFluId(int32_t x, int32_t z) const;
    virtual uint32_t HashCode() const = 0;

    void SetAreaGeographyPackID(int32_t group, int32_t file) {
        m_geographyGroup = group;
        m_geographyFile = file;
    }
    // The raw map-square files, once each.
    void LoadGround(PacketView& packet);
    void LoadLocations(PacketView& packet);
    ColumnData GetColumnSettings(int32_t x, int32_t z) const;
    bool IsGroundVisible(int32_t x, int32_t z, int32_t level) const;
    void PackColumn(int32_t x, int32_t z, Packet& packet) const;
    bool PackAreaGeography(Packet& packet) const;
    bool PackCompositeMetaData(Packet& packet) const;
    // An upper bound of the geography record's size, for sizing the packet.
    uint64_t GeographySizeBound() const;
    static constexpr uint64_t COMPOSITE_ENTRY_BOUND = 32;
    uint32_t GetGroundColour(int32_t x, int32_t z) const;
    void GeneratePreview(graphics::Pix32& image, int32_t x0, int32_t z0) const {
        if (HasGeography()) GeneratePreviewInner(image, x0, z0);
    }

    bool HasGeography() const { return m_groundLoaded && m_locationsLoaded; }
    int32_t GetBaseLevel() const { return m_baseLevel; }
    int32_t GetMaxLevels() const { return m_levelCount; }
    int32_t GetTopLevel() const { return m_topLevel; }
    int32_t GetSourceMapSquareX() const { return m_sourceX; }
    int32_t GetSourceMapSquareZ() const { return m_sourceZ; }
    int32_t GetTargetMapSquareX() const { return m_targetX; }
    int32_t GetTargetMapSquareZ() const { return m_targetZ; }
    int32_t GetGeographyGroup() const { return m_geographyGroup; }
    int32_t GetGeographyFile() const { return m_geographyFile; }
    // Level k of the arrays; empty arrays outside what is loaded.
    int32_t GetUnderlay(int32_t level, int32_t x, int32_t z) const { return Get(m_underlays, level, x, z); }
    int32_t GetOverlay(int32_t level, int32_t x, int32_t z) const { return Get(m_overlays, level, x, z); }
    int32_t GetOverlayShape(int32_t level, int32_t x, int32_t z) const { return Get(m_shapes, level, x, z); }
    int32_t GetOverlayRotation(int32_t level, int32_t x, int32_t z) const { return Get(m_rotations, level, x, z); }
    int32_t GetSettings(int32_t level, int32_t x, int32_t z) const { return Get(m_settings, level, x, z); }
    const LocationList& GetLocations(int32_t level, int32_t x, int32_t z) const;
    int32_t GetLoadedLevels() const { return int32_t(m_overlays.size()); }

protected:
    template <class T>
    static int32_t Get(const std::vector<std::vector<T>>& levels, int32_t level, int32_t x, int32_t z) {
        if (level < 0 || size_t(level) >= levels.size() || x < 0 || x >= SIZE || z < 0 || z >= SIZE) return 0;
        return int32_t(levels[size_t(level)][size_t(x * SIZE + z)]);
    }
    void SetLevelCount(int32_t count);
    // Sizes the arrays for unpacking geography of the level count.
    void PrepareGeography();
    void UnpackColumnSimple(int32_t tile, int32_t flags, PacketView& packet);
    bool UnpackColumnComplex(int32_t tile, int32_t flags, PacketView& packet);
    void PackColumnEmpty(Packet& packet) const { packet.p1(0); }
    void PackColumnSimple(int32_t tile, const ColumnData& column, Packet& packet) const;
    void PackColumnComplex(int32_t x, int32_t z, const ColumnData& column, Packet& packet) const;
    void MarkGeographyLoaded() { m_groundLoaded = m_locationsLoaded = true; }
    // The writer's form of a signed two-or-four-byte smart: -1 as 32767.
    static void pSmartInt2(Packet& packet, int32_t v);
    // The head both kinds of composite entry open with: the kind, the base
    // level, the level count and the source square. Unpacking an entry of
    // another kind logs and raises wrongKind and gives false.
    bool UnpackCompositeHead(PacketView& packet, ErrorCapture& error, int32_t kind, const char* wrongKind);
    void PackCompositeHead(Packet& packet, int32_t kind) const;
    // The geography of a square or zone: the size x size columns whose
    // tiles start at (x, z). Unpacking reports the columns it skipped and a
    // packet cut short, naming the record kind; false for the latter.
    bool UnpackColumns(PacketView& packet, ErrorCapture& error, const char* kind, int32_t x, int32_t z, int32_t size);
    void PackColumns(Packet& packet, int32_t x, int32_t z, int32_t size) const;
    // The geography entry's head: its kind and the target square, false
    // (logged) when the square does not fit a byte each.
    bool PackGeographyHead(Packet& packet, const char* kind, int32_t kindByte) const;
    // The ground colours of those columns, source tile (x, z) drawn at target
    // tile (targetX, targetZ) less (x0, z0), north up; pixels off the image
    // are left out.
    void PreviewColumns(graphics::Pix32& image, int32_t x0, int32_t z0, int32_t x, int32_t z, int32_t targetX,
                        int32_t targetZ, int32_t size) const;

    std::vector<std::vector<uint16_t>> m_underlays;
    std::vector<std::vector<uint16_t>> m_overlays;
    std::vector<std::vector<uint8_t>> m_shapes;
    std::vector<std::vector<uint8_t>> m_rotations;
    std::vector<std::vector<uint8_t>> m_settings;
    int32_t m_geographyGroup = -1;
    int32_t m_geographyFile = -1;
    std::vector<std::vector<LocationList>> m_locations;
    int32_t m_sourceX = 0;
    int32_t m_sourceZ = 0;
    int32_t m_baseLevel = 0;
    bool m_groundLoaded = false;
    bool m_locationsLoaded = false;
    int32_t m_targetX = 0;
    int32_t m_targetZ = 0;
    int32_t m_levelCount = 0;
    int32_t m_topLevel = 0;
};

using PackableAreaPtr = shared_ptr<PackableArea>;

}  // namespace tvk::quellmark::vd2lib::worldmap
