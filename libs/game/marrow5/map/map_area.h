#pragma once
// The engine's world-map area: its details (names, origin, colour, whether
// the player's tile finds it, sub-areas mapping source tile rectangles onto
// target ones), its composite map (the squares and zones it is made of) and,
// loaded on request, its static map elements, composite texture and the
// zone grid of its composite map. "dummyarea" is a placeholder around a
// tile for places no area covers.
#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "constants/constants.h"
#include "game/shared/coord.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class MapArea {
public:
    // Both ends inclusive; an empty rectangle has its maximum below its minimum.
    struct Rect {
        int32_t minX = 0, minZ = 0, maxX = -1, maxZ = -1;
        static Rect Empty(int32_t minimum) { return {minimum, minimum, 0, 0}; }
        int32_t GetExtentX() const { return maxX - minX; }
        int32_t GetExtentZ() const { return maxZ - minZ; }
        bool Contains(int32_t x, int32_t z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
        void Union(const Rect& o);
    };
    struct Subarea {
        int32_t firstLevel = 0;
        Rect source;
        Rect target;
    };
    struct CompositeSquare {
        int32_t sourceLevel = 0, levelCount = 0, sourceX = 0, sourceZ = 0, targetLevel = 0, targetX = 0, targetZ = 0;
    };
    struct CompositeZone {
        int32_t sourceLevel = 0, levelCount = 0, sourceX = 0, sourceZ = 0, sourceZoneX = 0, sourceZoneZ = 0;
        int32_t targetLevel = 0, targetX = 0, targetZ = 0, targetZoneX = 0, targetZoneZ = 0;
    };
    struct StaticMapElement {
        CoordGrid coord;
        int32_t typeId = -1;
        bool flag = false;
    };
    // Per target level, cells of the zone rectangle row by row: source zone
    // x << 14 | source zone z << 3 | source level << 24, or -1.
    struct CompositeMap {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<int32_t> levels[4];
    };
    struct CompositeTexture {
        shared_ptr<RGBAImage> image;
        float scaleX = 0.0f;
        float scaleZ = 0.0f;
    };

    // The tile (x, z) on a level; the coordinates are whole tiles, not
    // squares and offsets.
    static CoordGrid Tile(int32_t level, int32_t x, int32_t z) {
        CoordGrid c;
        c.level = level;
        c.x = uint32_t(x);
        c.z = uint32_t(z);
        return c;
    }

    // Reads both files; a short file leaves the fields read so far (check
    // IsValid).
    MapArea(CaskResourceProvider* provider, int32_t id, PacketView& details, PacketView& compositeMap);
    // The placeholder "dummyarea" of size tiles around (x, z).
    MapArea(CaskResourceProvider* provider, int32_t x, int32_t z, int32_t size);

    bool IsValid() const { return m_valid; }
    int32_t GetMapID() const { return m_id; }
    const std::string& GetUniqueName() const { return m_uniqueName; }
    const std::string& GetName() const { return m_name; }
    const CoordGrid& GetOrigin() const { return m_origin; }
    uint32_t GetBackgroundRGBA() const { return m_backgroundRGBA; }
    bool ShouldAutoFind() const { return m_autoFind; }
    int32_t GetAdvisedZoom() const { return m_advisedZoom; }
    const std::vector<Subarea>& GetSubareas() const { return m_subareas; }
    const std::vector<CompositeSquare>& GetCompositeSquares() const { return m_squares; }
    const std::vector<CompositeZone>& GetCompositeZones() const { return m_zones; }
    int32_t GetHorizontalDivisor() const { return m_horizontalDivisor; }
    int32_t GetVerticalDivisor() const { return m_verticalDivisor; }

    void CalculateBounds();
    const Rect& GetSourceBounds() const { return m_sourceBounds; }
    const Rect& GetTargetTileBoundsOfSubareas() const { return m_targetUnion; }
    int32_t GetSourceCentreX() const { return m_sourceCentreX; }
    int32_t GetSourceCentreZ() const { return m_sourceCentreZ; }
    const Rect& GetZoneBounds() const { return m_zoneBounds; }
    const Rect& GetTargetBounds() const { return m_targetBounds; }

    bool ContainsSource(const CoordGrid& coord) const;
    bool GetTargetCoord(CoordGrid& out, const CoordGrid& source) const;
    bool GetSourceCoord(CoordGrid& out, const CoordGrid& target) const;
    // Flags of the window's zones (index (x - x0) + (z - z0) * width) that a
    // sub-area's target covers.
    void GetValidZones(std::vector<bool>& flags, int32_t x0, int32_t z0, int32_t width, int32_t height) const;

    // Once; false while the labels archive or file is not downloaded. A
    // missing group counts as loaded, with no elements.
    bool LoadStaticMapElements();
    // The labels file body: a count, then per element the packed tile, the
    // type id and a flag. False for a short file (what read stays).
    bool UnpackStaticMapElements(PacketView& packet);
    bool AreStaticMapElementsLoaded() const { return m_staticElementsLoaded; }
    const std::vector<StaticMapElement>& GetStaticMapElements() const { return m_staticElements; }

    // READY with the texture, NOTLOADED while the file is pending, MISSING
    // when there is none (or for the placeholder).
    const DataStatus* GetCompositeTextureMeta(CompositeTexture& out);
    // The largest composite picture there is a use for: it becomes one 2-D
    // texture, so no side past the device's largest (the decoder's own
    // limit before there is a device).
    static PNGBound CompositeTextureBound();
    void ReleaseCompositeTextureMeta() { m_texture = {}; }
    // Empty (0 x 0) when the squares placed span more than
    // MAX_COMPOSITE_MAP_SIDE zones either way (logged once).
    const CompositeMap& GetCompositeMap();
    // Tile coordinates have 14 bits: the whole world is 2048 zones a side.
    static constexpr int32_t MAX_COMPOSITE_MAP_SIDE = 2048;

private:
    void ReadDetails(PacketView& packet);
    void ReadCompositeMap(PacketView& packet);

    CaskResourceProvider* m_provider;
    int32_t m_id = -1;
    bool m_valid = true;
    std::string m_uniqueName;
    std::string m_name;
    CoordGrid m_origin;
    uint32_t m_backgroundRGBA = 255;
    bool m_autoFind = true;
    int32_t m_advisedZoom = -1;
    std::vector<Subarea> m_subareas;
    std::vector<CompositeSquare> m_squares;
    std::vector<CompositeZone> m_zones;
    int32_t m_horizontalDivisor = 1;
    int32_t m_verticalDivisor = 1;
    Rect m_sourceBounds = Rect::Empty(12800);
    Rect m_targetUnion = Rect::Empty(12800);
    int32_t m_sourceCentreX = 0;
    int32_t m_sourceCentreZ = 0;
    Rect m_zoneBounds = Rect::Empty(1600);
    Rect m_targetBounds = Rect::Empty(12800);
    bool m_staticElementsLoaded = false;
    std::vector<StaticMapElement> m_staticElements;
    CompositeTexture m_texture;
    bool m_compositeMapBuilt = false;
    CompositeMap m_compositeMap;
};

}  // namespace tvk::game
