#pragma once
// The combined-location job (type 10): a location container's static
// locations merged into a few large models. The owner thread copies what
// the worker needs of every location whose model is built; the worker
// groups the combinable ones (one atlas, equal shadow and secondary flags,
// at most 300 locations and 65,535 indices a group), merges each group into
// one model and places every uncombinable one on its own copy, uploading
// where the device lets workers; the owner thread then uploads the rest and
// makes one CombinedLocation a group and one Location an uncombinable piece,
// raising the ground under locations that lift what stands on them.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/combined_location_sections.h"
#include "game/marrow5/scene/loc_data.h"
#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class CombinedLocation;
class Location;
class LocationContainer;
struct LocationContainerLocation;

// The worker's copy of one location (fine units: 128 a tile).
struct BuildCombinedLocationRequest_Location {
    struct Short3 {
        int16_t x = 0, y = 0, z = 0;
    };

    // Names the location's model and entity: level, tile in the container,
    // rotation, shape and whether it was merged.
    int32_t MakeExternalID() const;

    int32_t typeId = -1;
    int8_t level = 0;
    int8_t renderLevel = 0;  // one up where the tile is linked below
    int8_t xInContainer = 0, zInContainer = 0;
    int8_t containerX = 0, containerZ = 0;  // the container's minimum tile
    Short3 position;                        // footprint centre, ground height, plus the post offset
    Short3 postOffset;
    Short3 offset;
    int16_t tileX = 0, tileZ = 0;  // absolute
    int32_t fineX = 0, fineZ = 0;  // absolute footprint centre
    int16_t width = 0, length = 0;  // rotation applied
    int16_t raise = 0;
    int16_t height = 0;
    LocData locData;
    bool flagB = false;  // from the square's first location file
    bool notFlagB = false;
    int8_t maxRemoveRoofLevel = 0;
    bool interactive = false;
    bool hasAnimations = false;
    bool castsShadows = false;
    bool flagA = false;
    bool marrow5Only = false;
    int8_t lodLevel = 6;
    bool groundDecoration = false;
    int32_t hillChangeType = 0;
    int32_t hillChangeParam = 0;
    bool hillDone = false;
    Array<Array<int>> hillHeights;
    Array<Array<int>> hillHeights2;
    int16_t attachedWallWidth = 0;
    bool isWDDBothOffsetMember = false;
    int16_t gridWidth = 0, gridLength = 0;  // tiles
    // Sounds, from a type with sound data.
    int32_t backgroundSoundId = -1;
    int16_t volume = 255;
    int16_t range = 0;
    int16_t dropoffRange = 0;
    int32_t rateMin = 256, rateMax = 256;
    int8_t soundShape = 0;
    bool distanceFiltered = false;
    float filterHigh = 3000.0f, filterLow = 0.0f, filterQ = 1.0f;
    int32_t soundLevel = -1;
    Array<int32_t> randomSoundIds;
    int32_t randomMin = 0, randomMax = 0;
    int8_t randomShape = 0;
    bool randomDistanceFiltered = false;
    float randomFilterHigh = 3000.0f, randomFilterLow = 0.0f, randomFilterQ = 1.0f;
    bool combinable = false;  // set by the worker
};

// One distinct model of the request: locations of equal hash share it.
struct BuildCombinedLocationRequestData_PerModelData {
    shared_ptr<graphics::Model> m_model;
    uint32_t m_modelHash = 0;
    bool m_hasAtlasReference = false;
    bool m_multipleAtlases = false;
    int32_t m_atlasId = -1;  // with exactly one reference
};

struct BuildCombinedLocationRequestData {
    BuildCombinedLocationRequestData(const std::vector<LocationContainerLocation>& containerLocations, int mapSquareX,
                                     int mapSquareZ)
        : m_containerLocations(containerLocations), m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ) {}

    const std::vector<LocationContainerLocation>& m_containerLocations;
    int32_t m_mapSquareX, m_mapSquareZ;
    std::vector<BuildCombinedLocationRequest_Location> m_locations;
    std::unordered_map<uint32_t, BuildCombinedLocationRequestData_PerModelData> m_perModelData;
    std::mutex m_mutex;
    // Taken on the owner thread for the worker's merging.
    graphicutils::TextureAtlasSettings m_atlasSettings;
    bool m_useCompressedTextures = false;
};

struct BuildCombinedLocationResult_CombinableGroup {
    int32_t level = 0;
    int32_t renderLevel = 0;
    int32_t maxRemoveRoofLevel = 0;
    int32_t atlasId = -1;  // -1: none yet
    bool hasOpaqueOrTestedFaces = false;
    bool hasAlphaBlendedFaces = false;
    bool castsShadows = false;
    bool notFlagB = false;
    int32_t indexCount = 0;
    std::vector<BuildCombinedLocationRequest_Location*> locations;
    std::vector<LocationAudioProperties> sounds;
};

struct BuildCombinedLocationResult_CombinedLocation {
    bool hasAlphaBlendedFaces = false;
    bool hasOpaqueOrTestedFaces = false;
    bool castsShadows = false;
    bool notFlagB = false;
    std::vector<BuildCombinedLocationResult_GroupSection> sections;
    std::vector<LocationAudioProperties> sounds;
    shared_ptr<graphics::Model> model;
};

struct BuildCombinedLocationResult_UncombinableLocation {
    int32_t level = 0;
    int32_t maxRemoveRoofLevel = 0;
    int32_t typeId = -1;
    bool notFlagB = false;
    LocData locData;
    bool flagA = false;
    int32_t attachedWallWidth = 0;
    bool isWDDBothOffsetMember = false;
    int32_t tileX = 0, tileZ = 0;
    int32_t width = 0, length = 0;  // tiles, as the request has them
    int32_t lodLevel = 6;
    shared_ptr<graphics::Model> model;
};

struct BuildCombinedLocationResultData {
    using Pool = MakeSharedPool<BuildCombinedLocationResultData, 96>;
    std::vector<BuildCombinedLocationResult_CombinableGroup> groups;
    std::vector<BuildCombinedLocationResult_CombinedLocation> combinedLocations;
    std::vector<BuildCombinedLocationResult_UncombinableLocation> uncombinableLocations;
};

class BuildCombinedLocationWorker;

class BuildCombinedLocationMain final
    : public TypedAssetJob<BuildCombinedLocationMain, BuildCombinedLocationWorker, BuildCombinedLocationRequestData,
                           BuildCombinedLocationResultData> {
public:
    using PerModelData = BuildCombinedLocationRequestData_PerModelData;

    // `locations` is the container's own list: it must outlive the job.
    BuildCombinedLocationMain(graphics::MW7Core& core, AssetJobPriority priority, const LocationContainer* container,
                              const std::vector<LocationContainerLocation>& locations, int mapSquareX,
                              int mapSquareZ);
    ~BuildCombinedLocationMain() override;

    const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) override;

    void PostDecodeResultSetup(BuildCombinedLocationResultData& result);
    // The container is going while the job is still held.
    void ResetLocationContainer() { m_container = nullptr; }

    // Combined results not created leave empty entries at the end.
    const std::vector<shared_ptr<CombinedLocation>>& GetCombinedLocations() const { return m_combinedLocations; }
    const std::vector<shared_ptr<Location>>& GetUncombinableLocations() const { return m_uncombinableLocations; }

private:
    graphics::Model::ModelHashMap ModelsOf(const graphics::Model& merged) const;
    void Upload(graphics::Model& model, const graphics::Model::ModelHashMap* models, const graphics::Model* source);

    std::vector<shared_ptr<CombinedLocation>> m_combinedLocations;
    std::vector<shared_ptr<Location>> m_uncombinableLocations;
    graphics::MW7Core& m_core;
    const LocationContainer* m_container;
    std::unordered_map<uint32_t, const PerModelData*> m_perModelData;
};

class BuildCombinedLocationWorker final : public AssetWorker {
public:
    using Location = BuildCombinedLocationRequest_Location;
    using Group = BuildCombinedLocationResult_CombinableGroup;

    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_COMBINED_LOCATION; }
    const DataStatus* Service(int threadIndex) override;

    // Locations of equal hash share one model.
    static uint32_t GetPerModelConstructedHash(int32_t typeId, Rotation90 rotation, bool flagA, LocShape shape);
    static uint32_t GetPerModelConstructedHash(const Location& location);

private:
    void GenerateCombinedGroups(std::vector<Group>& groups, BuildCombinedLocationResultData& result);
    void UploadCombinedLocations(BuildCombinedLocationResultData& result);
    void GenerateIndividualLocations(const std::vector<Location*>& uncombinables,
                                     BuildCombinedLocationResultData& result);
    static void AddSoundsToLists(const Location& location, std::vector<LocationAudioProperties>& sounds);
    static void HillChangeLocation(const Location& location, graphics::Model& model, Rotation90 rotation);
    static void HillChangeUncombinableLocation(const Location& location, const shared_ptr<graphics::Model>& model,
                                               Rotation90 rotation);

    BuildCombinedLocationRequestData* m_request = nullptr;
};

}  // namespace tvk::game
