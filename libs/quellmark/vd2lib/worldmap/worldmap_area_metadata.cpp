/*
 * Decodes an area's record and maps tiles between the game world (source) and the area's own
 * layout (target). Unpack reads the fixed fields, then the sub-areas, and finishes with their
 * bounds, which the target lookup relies on. The lookups ask the sub-areas in stored order and the
 * first match wins, so that order decides where sub-areas overlap.
 */
#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"

#include "logger/logger.h"

namespace tvk::quellmark::vd2lib::worldmap {

void WorldmapAreaMetadata::Unpack(PacketView& packet, int32_t id, ErrorCapture& error) {
    m_id = id;
    m_debugName = packet.gStringCP1252ToUTF8(false);
    m_niceName = packet.gStringCP1252ToUTF8(false);
    m_origin.Set(packet.g4s());
    m_backgroundColour = packet.g4s();
    m_stored = packet.g1() == 1;
    m_defaultMap = packet.g1() == 1;
    m_advisedZoom = packet.g1();
    const int32_t count = packet.g1();
    m_subareas.clear();
    // A bad sub-area type does not stop the count: the record is dropped
    // by the caller anyway, and the reads stay inside the packet.
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        std::unique_ptr<WorldmapSubarea> subarea = UnpackSubarea(packet, error);
        if (subarea) m_subareas.push_back(std::move(subarea));
    }
    // A short packet is reported only if no sub-area type raised before it, so the first error is
    // the one kept.
    if (!packet.Ok() && !error.IsRaised())
        error.Raise("area %d \"%s\": %s", id, m_debugName.c_str(), packet.ErrorText());
    // Has to come after the loop, since it goes over the finished list.
    CalcBounding();
}

std::unique_ptr<WorldmapSubarea> WorldmapAreaMetadata::UnpackSubarea(PacketView& packet, ErrorCapture& error) {
    const int32_t type = packet.g1();
    // Past the end of the packet the type means nothing, so this returns without a warning and
    // leaves the error to Unpack.
    if (!packet.Ok()) return nullptr;
    std::unique_ptr<WorldmapSubarea> subarea = WorldmapSubarea::Create(type);
    if (!subarea) {
        LOG_WARN("WorldmapAreaMetadata.unpackSubarea - packet contains invalid subarea type enum value: %i", type);
        error.Raise("WorldmapAreaMetadata.unpackSubarea - packet contains invalid subarea type enum value: %i", type);
        return nullptr;
    }
    subarea->Unpack(packet);
    return subarea;
}

void WorldmapAreaMetadata::CalcBounding() {
    for (const std::unique_ptr<WorldmapSubarea>& subarea : m_subareas) subarea->CalcBounding(*this);
}

bool WorldmapAreaMetadata::ContainsSourceTile(int32_t level, int32_t x, int32_t z) const {
    for (const std::unique_ptr<WorldmapSubarea>& subarea : m_subareas)
        if (subarea->ContainsSourceTile(level, x, z)) return true;
    return false;
}

bool WorldmapAreaMetadata::ContainsTargetTile(int32_t x, int32_t z) const {
    const int32_t squareX = x / 64;
    const int32_t squareZ = z / 64;
    // Compares whole squares first, so a tile outside the area is turned down without asking the
    // sub-areas. Tile 700, for example, is in square 700 / 64 = 10.
    if (squareX < m_minMapX || squareX > m_maxMapX || squareZ < m_minMapZ || squareZ > m_maxMapZ) return false;
    for (const std::unique_ptr<WorldmapSubarea>& subarea : m_subareas)
        if (subarea->ContainsTargetTile(x, z)) return true;
    return false;
}

std::optional<std::pair<int32_t, int32_t>> WorldmapAreaMetadata::SourceToTargetTile(int32_t level, int32_t x,
                                                                                    int32_t z) const {
    for (const std::unique_ptr<WorldmapSubarea>& subarea : m_subareas)
        if (auto target = subarea->SourceToTargetTile(level, x, z)) return target;
    return std::nullopt;
}

CoordGrid WorldmapAreaMetadata::TargetToSourceTile(int32_t x, int32_t z) const {
    for (const std::unique_ptr<WorldmapSubarea>& subarea : m_subareas)
        if (subarea->ContainsTargetTile(x, z)) return subarea->TargetToSourceTile(x, z);
    // A target tile that no sub-area covers gives the null coordinate, which callers have to check
    // for.
    return CoordGrid::CoordGridNull;
}

}  // namespace tvk::quellmark::vd2lib::worldmap
