#pragma once
// A world-map area's record (its "details" file): names, origin, background
// colour, advised zoom, whether it is the default map, and the sub-areas
// that place parts of the game world onto the area's map plane. The four
// map-square bounds are derived from the sub-areas' targets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bytepacking/packet_view.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/worldmap/worldmap_subarea.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::vd2lib::worldmap {

class WorldmapAreaMetadata {
public:
    // Reads the record as file id; a short record or an unknown sub-area
    // type raises the capture and leaves the record unusable.
    void Unpack(PacketView& packet, int32_t id, ErrorCapture& error);
    std::unique_ptr<WorldmapSubarea> UnpackSubarea(PacketView& packet, ErrorCapture& error);
    void CalcBounding();

    bool ContainsSourceTile(int32_t level, int32_t x, int32_t z) const;
    bool ContainsTargetTile(int32_t x, int32_t z) const;
    // The first sub-area holding the tile maps it.
    std::optional<std::pair<int32_t, int32_t>> SourceToTargetTile(int32_t level, int32_t x, int32_t z) const;
    CoordGrid TargetToSourceTile(int32_t x, int32_t z) const;

    int32_t GetId() const { return m_id; }
    const std::string& GetDebugName() const { return m_debugName; }
    const std::string& GetNiceName() const { return m_niceName; }
    int32_t GetBackgroundColour() const { return m_backgroundColour; }
    int32_t GetAdvisedZoom() const { return m_advisedZoom; }
    const CoordGrid& GetOrigin() const { return m_origin; }
    int32_t GetOriginX() const { return m_origin.GetX(); }
    int32_t GetOriginY() const { return m_origin.GetLevel(); }
    int32_t GetOriginZ() const { return m_origin.GetZ(); }
    int32_t GetMinMapX() const { return m_minMapX; }
    int32_t GetMaxMapX() const { return m_maxMapX; }
    int32_t GetMinMapZ() const { return m_minMapZ; }
    int32_t GetMaxMapZ() const { return m_maxMapZ; }
    void SetMinMapX(int32_t v) { m_minMapX = v; }
    void SetMaxMapX(int32_t v) { m_maxMapX = v; }
    void SetMinMapZ(int32_t v) { m_minMapZ = v; }
    void SetMaxMapZ(int32_t v) { m_maxMapZ = v; }
    bool IsDefaultMap() const { return m_defaultMap; }
    const std::vector<std::unique_ptr<WorldmapSubarea>>& GetSubareas() const { return m_subareas; }

private:
    int32_t m_id = -1;
    std::string m_debugName;
    std::string m_niceName;
    int32_t m_backgroundColour = -1;
    int32_t m_advisedZoom = -1;
    CoordGrid m_origin;
    int32_t m_minMapX = 2147483647;
    int32_t m_maxMapX = 0;
    int32_t m_minMapZ = 2147483647;
    int32_t m_maxMapZ = 0;
    bool m_stored = true;
    bool m_defaultMap = false;
    std::vector<std::unique_ptr<WorldmapSubarea>> m_subareas;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
