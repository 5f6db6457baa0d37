// A map square's terrain data record through the whole terrain worker:
// decode, tile building, roof areas, patches and water. Whatever the bytes,
// the worker answers READY with a result or MISSING without one; underlay 0,
// overlay 1 and the default water are known, every other id is not.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "tvl/memory/bucket_make_shared.h"

namespace {

template <class T>
tvk::shared_ptr<T> Config(int32_t id, std::vector<uint8_t> bytes) {
    tvk::shared_ptr<T> config = tvk::game::MakeRecord<T>(nullptr, id);
    tvk::Packet packet(bytes.data(), bytes.size());
    config->Decode(packet);
    return config;
}

}  // namespace

TVK_FUZZ_TARGET(terrain_data) {
    using namespace tvk::game;
    static const tvk::shared_ptr<FloorUnderlayType> underlay = Config<FloorUnderlayType>(0, {2, 0, 7, 0});
    static const tvk::shared_ptr<FloorOverlayType> overlay = Config<FloorOverlayType>(1, {1, 0x20, 0x50, 0xA0, 12, 0});
    tvk::shared_ptr<BuildTerrainRequestData> request = tvk::bucket_make_shared<BuildTerrainRequestData>();
    request->m_terrainData.push_back(tvk::make_shared<tvk::Packet>(data, size));
    request->m_underlays = {underlay};
    request->m_overlays = {overlay};
    request->m_waterPatchConfigs = tvk::make_shared<WaterPatchConfigs>();
    request->m_waterType = MakeRecord<WaterType>(nullptr, 2);
    BuildTerrainWorker worker;
    worker.SetRequestData(request);
    const tvk::DataStatus* status = worker.Service(0);
    FUZZ_CHECK(status == &tvk::DataStatus::READY || status == &tvk::DataStatus::MISSING);
    FUZZ_CHECK((status == &tvk::DataStatus::READY) == (worker.GetResult() != nullptr));
    return 0;
}
