#pragma once
// Reads the water patches of a map square (file 8 of its group): rotated
// rectangles of water at a height, each with a water type and a flow; for a
// square assembled from zones of others, the patches of every source square
// moved to the zones that copy them. Each patch takes its look from its
// water type. Load never blocks: it answers NOTLOADED until the files and
// the types are in, keeping what it has read. A cut file is logged and read
// as missing.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class ConfigProvider;
class WaterType;
struct ClientCompositeData;

class WaterLoader {
public:
    using Patches = std::vector<graphics::WaterPatchConfig>;

    WaterLoader(uint32_t mapSquareX, uint32_t mapSquareZ, shared_ptr<ClientCompositeData> compositeData);

    bool IsLoaded() const { return m_status == &DataStatus::READY; }
    bool HasWaterPatches() const { return !m_patches->empty(); }
    // READY once every file is read and every patch has its water type.
    const DataStatus* Load(CaskResourceProvider* provider, const ConfigProvider* configProvider);
    bool LoadPatchData(CaskResourceProvider* provider);
    // One square's patches appended to both lists: true when done (read,
    // missing or cut), false while the file is coming.
    static bool LoadMapSquare(Patches& patches, std::vector<uint16_t>& typeIds, CaskResourceProvider* provider,
                              int32_t mapSquareX, int32_t mapSquareZ, const math::Vector3T<float>& defaultFlowDirection);
    // The records of one file appended; false, with nothing appended, when
    // the bytes end inside a record.
    static bool ParseWaterPatches(Patches& patches, std::vector<uint16_t>& typeIds, Packet& packet,
                                  const math::Vector3T<float>& defaultFlowDirection);
    // One patch of the map defaults' water type, for a square whose ground
    // has water but whose file has none; false when that type is not in.
    bool SetDefaultWaterPatch(const ConfigProvider* configProvider);

    const shared_ptr<Patches>& GetPatches() const { return m_patches; }
    const std::vector<uint16_t>& GetTypeIds() const { return m_typeIds; }

private:
    const shared_ptr<WaterType>& DefaultWaterType(const ConfigProvider* configProvider);
    void PlaceSourcePatches(size_t source, size_t first);

    uint32_t m_mapSquareX;
    uint32_t m_mapSquareZ;
    shared_ptr<ClientCompositeData> m_compositeData;
    const DataStatus* m_status = &DataStatus::NOTLOADED;
    std::vector<bool> m_sourceSquareDone;
    std::vector<uint16_t> m_typeIds;
    shared_ptr<Patches> m_patches;
    shared_ptr<WaterType> m_defaultWaterType;
    math::Vector3T<float> m_defaultFlowDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace tvk::game
