/*
 * Turns the placed models of a location container into a few merged models, plus single ones for
 * those that cannot be merged. RunFirst copies what is needed from the world and the location
 * types into the request, Service groups, transforms and merges from that copy, and
 * PostDecodeResultSetup makes the scene entities from the result. Source models are shared by
 * hash: both sides find them under the key from GetPerModelConstructedHash. GPU upload happens in
 * the worker when the device and a render context allow it, otherwise in the setup step.
 */
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/build_combined_location.h"

#include <cmath>
#include <limits>

#include "core/assert.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/model_combine_helper.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

using graphics::Model;
using graphics::ModelConstructedState;

namespace {

constexpr int TILE_UNITS = 128;
constexpr int MAP_SQUARE_TILES = 64;
// 64 tiles of 128 units: a map square is 8192 units wide.
constexpr int MAP_SQUARE_UNITS = MAP_SQUARE_TILES * TILE_UNITS;
// A group is drawn by one call of 16-bit indices.
constexpr size_t GROUP_LOCATIONS_MAX = 300;
constexpr int32_t GROUP_INDICES_MAX = 65535;
constexpr float QUARTER_TURN = 1.5707964f;

// The cast drops the fraction towards zero, 12.9 to 12 and -12.9 to -12. Components must lie
// within the int16_t range, as the conversion is undefined outside it.
BuildCombinedLocationRequest_Location::Short3 Truncated(const math::Vector3& v) {
    return {int16_t(v.x), int16_t(v.y), int16_t(v.z)};
}

// Byte `index` of the parameter, lowest first.
int ParamByte(int32_t parameter, int index) { return int((uint32_t(parameter) >> (8 * index)) & 0xFF); }

// The turn a location that keeps its shape takes to lie on its hill: the
// parameter's four bytes are the corner offsets, in quarters of a unit.
bool HillRotateMatrix(const BuildCombinedLocationRequest_Location& l, Rotation90 rotation,
                      math::Matrix44T<float>& matrix) {
    // The bytes are read as unsigned and multiplied by 4, so a parameter of 0x04030201 gives
    // corner values 4, 8, 12 and 16, and the largest possible is 1020. The callers use the matrix
    // only when this returns true.
    const int32_t p = l.hillChangeParam;
    return graphics::LocationHelpers::CalculateHillRotateMatrix(matrix, 4 * ParamByte(p, 0), 4 * ParamByte(p, 1),
                                                              4 * ParamByte(p, 2), 4 * ParamByte(p, 3), rotation,
                                                              l.hillHeights, l.position.y);
}

int32_t IndexCount(const Model& model) {
    int32_t count = 0;
    for (const auto& instance : model.GetBatchList()) count += int32_t(instance->GetBatch()->GetIndexCount());
    return count;
}

// A location needs a hill change only if it is not already settled on flat ground, its type asks
// for one, and at least one of the two height sets was supplied.
bool HillApplies(const BuildCombinedLocationRequest_Location& l) {
    return !l.hillDone && l.hillChangeType != 0 && (!l.hillHeights.empty() || !l.hillHeights2.empty());
}

}  // namespace

// Packs the location into one integer: level + 1 in bits 0 to 2, x from bit 3, z from bit 9,
// rotation from bit 15, shape from bit 17 and combinable in bit 23. Level 0, x 5, z 2, rotation 1,
// shape 10, combinable gives 9733161. The fields are joined by OR without masks, so x and z must
// stay within 0 to 63 and level + 1 within 7, or they spill into their neighbours. Set combinable
// before calling this.
int32_t BuildCombinedLocationRequest_Location::MakeExternalID() const {
    return (level + 1) | int32_t(xInContainer) << 3 | int32_t(zInContainer) << 9 |
           int32_t(locData.GetRot()) << 15 | int32_t(locData.GetShape()) << 17 | int32_t(combinable) << 23;
}

BuildCombinedLocationMain::BuildCombinedLocationMain(graphics::MW7Core& core, AssetJobPriority priority,
                                                     const LocationContainer* container,
                                                     const std::vector<LocationContainerLocation>& locations,
                                                     int mapSquareX, int mapSquareZ)
    : TypedAssetJob(ASSET_JOB_COMBINED_LOCATION, priority, -1,
                    bucket_make_shared<BuildCombinedLocationRequestData>(locations, mapSquareX, mapSquareZ)),
      m_core(core),
      m_container(container) {}

BuildCombinedLocationMain::~BuildCombinedLocationMain() = default;

// Takes a snapshot of each usable location so that the worker need not touch the container, the
// world or the location types. It also records one source model per distinct hash, which the setup
// step needs again later.
const DataStatus* BuildCombinedLocationMain::RunFirst(CaskResourceProvider*, ConfigProvider*) {
    if (m_request == nullptr || m_container == nullptr) return &DataStatus::MISSING;
    BuildCombinedLocationRequestData& request = *m_request;
    graphics::TextureManager& textures = m_core.GetTextureManager();
    // The atlas settings and the compression choice travel with the request;
    // GenerateCombinedGroups reads them from there when it merges.
    request.m_atlasSettings = textures.GetTextureAtlasManager().GetSettings();
    request.m_useCompressedTextures = textures.UseCompressedTextures();
    const LinkMap& linkMap = m_container->GetWorld()->GetLinkMap();
    request.m_locations.reserve(request.m_containerLocations.size());
    const int minX = m_container->GetMinGridX(), minZ = m_container->GetMinGridZ();
    for (const LocationContainerLocation& source : request.m_containerLocations) {
        // A location whose model is not finished is left out of this build: it gets neither a
        // combined section nor a single entity.
        if (!source.m_model.IsTaskDone()) continue;
        const shared_ptr<Model>& model = source.m_model.GetObj();
        // The worker asserts that its models have reached DATA_MAT_AND_ATLAS, so those that stop
        // at DATA_AND_MAT or earlier are left out here. An empty model would add nothing to a
        // merge.
        if (model->GetConstructedState() <= ModelConstructedState::DATA_AND_MAT || model->IsEmptyModel()) continue;
        const MapSquareLocation& square = *source.m_mapSquareLocation;
        if (square.locationType == nullptr) continue;  // not resolved: not ready either
        const LocType& type = *square.locationType;
        const LocShape shape = square.locData.GetShape();
        const Rotation90 rotation = square.locData.GetRot();

        BuildCombinedLocationRequest_Location& l = request.m_locations.emplace_back();
        l.typeId = square.id;
        l.level = square.level;
        // World tile coordinates: map square 50 and local tile 10 give 50 * 64 + 10 = 3210.
        l.tileX = int16_t(request.m_mapSquareX * MAP_SQUARE_TILES + square.x);
        l.tileZ = int16_t(request.m_mapSquareZ * MAP_SQUARE_TILES + square.z);
        // Where the link map reports a link below the tile, the location is drawn one level above
        // the level it is stored on. Both values are kept, since the external ID uses level and
        // the tile baking uses renderLevel.
        l.renderLevel = int8_t(square.level + (linkMap.IsLinkBelow(uint32_t(l.tileX), uint32_t(l.tileZ)) ? 1 : 0));
        // Relative to the container's lowest tile. BakeTile later adds containerX and containerZ
        // back to get the tile within the map square.
        l.xInContainer = int8_t(square.x - minX);
        l.zInContainer = int8_t(square.z - minZ);
        l.containerX = int8_t(minX);
        l.containerZ = int8_t(minZ);
        // The size is asked for with the rotation, so it describes the footprint as placed.
        // GenerateIndividualLocations relies on this when it swaps the sides back.
        l.gridWidth = int16_t(type.GetGridWidth(rotation));
        l.gridLength = int16_t(type.GetGridLength(rotation));
        // A shift by 7 multiplies by the 128 units of a tile: 2 tiles become 256 units.
        l.width = int16_t(l.gridWidth << 7);
        l.length = int16_t(l.gridLength << 7);
        l.postOffset = Truncated(type.GetPostOffset());
        l.offset = Truncated(type.GetOffset());
        // The horizontal position is the centre of the footprint, relative to the container: tile
        // 3 with a width of 256 and no post offset gives 3 * 128 + 128 = 512.
        l.position = {int16_t(l.xInContainer * TILE_UNITS + l.width / 2 + l.postOffset.x),
                      int16_t(source.m_height + l.postOffset.y),
                      int16_t(l.zInContainer * TILE_UNITS + l.length / 2 + l.postOffset.z)};
        // The same centre in world units and without the post offset: map square 50, tile 3 and
        // width 256 give 409600 + 384 + 128 = 410112. Sounds and log messages use this one.
        l.fineX = request.m_mapSquareX * MAP_SQUARE_UNITS + square.x * TILE_UNITS + l.width / 2;
        l.fineZ = request.m_mapSquareZ * MAP_SQUARE_UNITS + square.z * TILE_UNITS + l.length / 2;
        l.locData = square.locData;
        l.flagA = square.hasAlternativePiece;
        l.flagB = square.fromFirstFile;
        l.notFlagB = !l.flagB;
        // For other types raise and height are not set here; the setup step changes the height map
        // only for sections where one of them is not zero.
        if (type.RaiseEntities(shape, l.notFlagB)) {
            l.raise = int16_t(type.GetRaiseObjectGroundDecor(shape));
            const float top = model->GetAABB().GetMax().y;
            // Written as a negated range test so that a NaN, which fails both comparisons, also
            // lands in the error branch. Without the test the cast to int16_t would be undefined
            // for such values. The fallback height of 1 is not zero, so the height offset is still
            // applied.
            if (!(top >= float(std::numeric_limits<int16_t>::min()) &&
                  top <= float(std::numeric_limits<int16_t>::max()))) {
                LOG_ERROR("Invalid AABB for model at MapSquareLocation ID %d [%d,%d,%d,%d,%d]", l.typeId,
                          int(l.level), l.tileX >> 6, l.tileZ >> 6, l.tileX & 63, l.tileZ & 63);
                l.height = 1;
            } else {
                l.height = int16_t(top);
            }
        }
        l.maxRemoveRoofLevel =
            int8_t(type.GetMaxRemoveRoofLevel(linkMap, square.level, uint32_t(l.tileX), uint32_t(l.tileZ), rotation));
        // An interactive location must have its type found again in PostDecodeResultSetup, or the
        // combined location that contains it is not created.
        l.interactive = type.IsActive() || type.IsFindable() || type.HasParticles() || type.HasVFX();
        l.hasAnimations = !type.GetAnims().empty();
        l.castsShadows = type.CastsShadows(shape);
        l.marrow5Only = type.IsMarrow5Only();
        l.lodLevel = int8_t(square.lodLevel);
        l.groundDecoration = type.IsPotentialGroundDecor() && shape == LocShape::GROUNDDECOR;
        l.hillChangeType = type.GetHillChangeType();
        l.hillChangeParam = type.GetHillChangeParam();
        // Only the value 1 counts as done; it makes HillApplies false, and the worker then leaves
        // the model's shape alone.
        l.hillDone = source.m_onFlatGround == 1;
        l.hillHeights = source.m_hillHeights;
        l.hillHeights2 = source.m_hillHeights2;
        l.attachedWallWidth = int16_t(square.wallWidth);
        l.isWDDBothOffsetMember = square.hasWallOffset;
        if (type.HasSound()) {
            l.backgroundSoundId = type.GetBackgroundSound();
            l.volume = int16_t(type.GetBackgroundSoundVolume());
            l.range = int16_t(type.GetBackgroundSoundRange());
            l.dropoffRange = int16_t(type.GetBackgroundSoundDropoffRange());
            l.rateMin = type.GetBackgroundSoundRateMin();
            l.rateMax = type.GetBackgroundSoundRateMax();
            l.soundShape = int8_t(type.GetBackgroundSoundShape());
            l.distanceFiltered = type.GetBackgroundSoundDistanceFiltered();
            l.filterHigh = type.GetBackgroundSoundDistanceFilterFrequencyHzHigh();
            l.filterLow = type.GetBackgroundSoundDistanceFilterFrequencyHzLow();
            l.filterQ = type.GetBackgroundSoundDistanceFilterQ();
            l.soundLevel = l.level;
            // The ids are copied into the request's own array. With no list or an empty one the
            // array stays empty, which AddSoundsToLists takes to mean that there are no random
            // sounds.
            if (const std::vector<int32_t>* random = type.GetRandomSounds(); random != nullptr && !random->empty()) {
                l.randomSoundIds = Array<int32_t>(random->size());
                for (size_t i = 0; i < random->size(); ++i) l.randomSoundIds[i] = (*random)[i];
                l.randomMin = type.GetRandomSoundMin();
                l.randomMax = type.GetRandomSoundMax();
                l.randomShape = int8_t(type.GetRandomSoundShape());
                l.randomDistanceFiltered = type.GetRandomSoundDistanceFiltered();
                l.randomFilterHigh = type.GetRandomSoundDistanceFilterFrequencyHzHigh();
                l.randomFilterLow = type.GetRandomSoundDistanceFilterFrequencyHzLow();
                l.randomFilterQ = type.GetRandomSoundDistanceFilterQ();
            }
        }

        const uint32_t hash = BuildCombinedLocationWorker::GetPerModelConstructedHash(l);
        // try_emplace keeps the first entry, so forty placements of the same type, rotation, shape
        // and flagA share one source model and the atlas details are worked out once.
        auto [entry, added] = request.m_perModelData.try_emplace(hash);
        if (added) {
            PerModelData& data = entry->second;
            const Model::AtlasReferenceList& references = model->GetTextureAtlasReferences();
            data.m_model = model;
            data.m_modelHash = hash;
            data.m_multipleAtlases = references.size() > 1;
            // An atlas id is stored only for a model with exactly one, non-null reference. A model
            // without one can join a group of any atlas; a model with two or more references is
            // not merged at all, so it needs no id here.
            if (references.size() < 2) {
                data.m_hasAtlasReference = references.size() == 1 && references[0] != nullptr;
                if (data.m_hasAtlasReference) data.m_atlasId = references[0]->GetAtlasID();
            }
        }
        // Points into the request's map. ModelsOf and PostDecodeResultSetup follow these pointers
        // after the worker has run, so entries must not be moved or erased in the meantime.
        m_perModelData[hash] = &entry->second;
    }
    return HandOverRequest();
}

// Pairs each hash saved in a merged model with its source model, in the order of the saved list; a
// hash that occurs twice gives two pairs. One without an entry asserts, and is left out where
// asserts are off.
Model::ModelHashMap BuildCombinedLocationMain::ModelsOf(const Model& merged) const {
    const std::vector<uint32_t>& hashes = merged.GetSavedModelHashList();
    TVK_ASSERT(!hashes.empty());
    Model::ModelHashMap models;
    models.reserve(hashes.size());
    for (uint32_t hash : hashes) {
        auto it = m_perModelData.find(hash);
        TVK_ASSERT_MSG(it != m_perModelData.end(), "perModelData");
        if (it != m_perModelData.end()) models.emplace_back(hash, it->second->m_model);
    }
    return models;
}

// A merged model comes with the list of its sources and a null source, a single copy with a null
// list and its one source. Models already uploaded by the worker return at once, so calling this
// for each result is harmless.
void BuildCombinedLocationMain::Upload(Model& model, const Model::ModelHashMap* models, const Model* source) {
    // The worker uploads only where the device lets it; the rest goes here.
    if (model.IsLoaded()) return;
    // The copies were made without an atlas, so it has to be constructed from the sources before
    // the model is finished and uploaded.
    model.ConstructAtlasFromWorker(models, source);
    model.ConstructFinishAndUpload();
}

// Makes the entities: first one CombinedLocation for each merged model, then one Location for each
// single piece. Models that the worker could not upload are uploaded on the way, before their
// entity is made.
void BuildCombinedLocationMain::PostDecodeResultSetup(BuildCombinedLocationResultData& result) {
    render::ScopedGPUMemoryZone zone("BuildCombinedLocation");
    if (m_container == nullptr) return;
    const shared_ptr<WorldBase>& world = m_container->GetWorld();
    const HeightMap& heights = world->GetHeightMap();
    const std::vector<LocationContainerLocation>& containerLocations = m_request->m_containerLocations;

    // Sized for the case that every result becomes an entity. Results that are skipped below leave
    // no gap: with four results and one skipped, three entities come first and one null is left at
    // the end.
    m_combinedLocations.assign(result.combinedLocations.size(), nullptr);
    size_t created = 0;
    for (BuildCombinedLocationResult_CombinedLocation& combined : result.combinedLocations) {
        bool create = true;
        for (BuildCombinedLocationResult_GroupSection& section : combined.sections) {
            if (section.interactive) {
                // The result carries only the type id, so the type is looked up in the container's
                // locations. The first match is enough because the id alone selects the type.
                for (const LocationContainerLocation& l : containerLocations) {
                    if (l.m_mapSquareLocation->id == section.typeId) {
                        section.locType = l.m_mapSquareLocation->locationType;
                        break;
                    }
                }
                if (section.locType == nullptr) {
                    LOG_ERROR("BuildCombinedLocations: Failed to find location type for section, ID: %d",
                              section.typeId);
                    create = false;
                }
            }
            // The section's width and length are already in tiles here, as GenerateCombinedGroups
            // divided them by 128.
            if (section.height != 0 || section.raise != 0) {
                heights.AddLocationHeightOffset(section.renderLevel, section.tileX, section.tileZ, section.width,
                                                section.length, section.raise, section.height);
            }
        }
        // One interactive section without its type is enough to drop the whole combined location,
        // since its sections share a single merged model.
        if (!create) continue;
        const Model::ModelHashMap models = ModelsOf(*combined.model);
        Upload(*combined.model, &models, nullptr);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        shared_ptr<CombinedLocation> entity = CombinedLocation::Pool::MakeShared(
            m_core, node, world, combined.hasOpaqueOrTestedFaces, combined.hasAlphaBlendedFaces, combined.castsShadows,
            combined.notFlagB, combined.model, combined.sections);
        m_combinedLocations[created++] = entity;
        entity->SetConfigProviderDebug(m_container->GetConfigProvider());
        entity->SetBackgroundSoundList(combined.sounds);
        // Without a node the entity is still made and stored; it is just not attached to the
        // container's part of the scene graph.
        if (node != nullptr) {
            node->SetEntity(entity.get());
            if (m_container->GetNode() != nullptr) m_container->GetNode()->AddChild(node);
        }
        entity->SetTargetLOD(LOD_LEVEL_MAX);
        entity->SetCurrentLOD(LOD_LEVEL_MAX);
        entity->HideHiddenAudioCombinableSections();
    }
    result.combinedLocations.clear();

    // Each result fills the slot of its own index here, as this loop skips none.
    m_uncombinableLocations.assign(result.uncombinableLocations.size(), nullptr);
    for (size_t i = 0; i < result.uncombinableLocations.size(); ++i) {
        BuildCombinedLocationResult_UncombinableLocation& piece = result.uncombinableLocations[i];
        // GenerateIndividualLocations stored this hash on the copy; it is the way back to the
        // source model that the atlas is constructed from.
        const uint32_t hash = piece.model->GetSavedModelHash();
        TVK_ASSERT_MSG(hash != 0, "locationHash");
        auto it = m_perModelData.find(hash);
        TVK_ASSERT_MSG(it != m_perModelData.end(), "perModelData");
        Upload(*piece.model, nullptr, it != m_perModelData.end() ? it->second->m_model.get() : nullptr);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        // Undoes the sums of RunFirst: world tile 3210 in map square 50 is local tile 10, and with
        // a container starting at 8 it becomes 2.
        const int localX = piece.tileX - m_request->m_mapSquareX * MAP_SQUARE_TILES - m_container->GetMinGridX();
        const int localZ = piece.tileZ - m_request->m_mapSquareZ * MAP_SQUARE_TILES - m_container->GetMinGridZ();
        shared_ptr<Location> location =
            Location::Pool::MakeShared(node, world, piece.level, piece.typeId, piece.locData, piece.flagA,
                                       piece.notFlagB, piece.tileX, piece.tileZ, localX, localZ, piece.model);
        location->SetMaximumRemoveRoofLevel(piece.maxRemoveRoofLevel);
        location->SetAttachedWallWidth(piece.attachedWallWidth);
        location->SetIsWDDBothOffsetMember(piece.isWDDBothOffsetMember);
        location->SetBuiltGridSize(piece.width, piece.length);
        m_uncombinableLocations[i] = location;
        location->SetTargetLOD(LOD_LEVEL_MAX);
        location->SetLocationLOD(uint8_t(piece.lodLevel));
        if (node != nullptr) node->SetEntity(location.get());
    }
    result.uncombinableLocations.clear();
}

uint32_t BuildCombinedLocationWorker::GetPerModelConstructedHash(int32_t typeId, Rotation90 rotation, bool flagA,
                                                                 LocShape shape) {
    // Shape takes bits 0 to 4, flagA bit 5, rotation bits 6 and 7, and the type id the rest: type
    // 1000, rotation 2, flagA set and shape 10 give 256000 + 128 + 32 + 10 = 256170. The key is
    // unique only while shape stays below 32 and the type id below 2^24; beyond that different
    // models would share an entry.
    return uint32_t(typeId) << 8 | uint32_t(rotation) << 6 | uint32_t(flagA) << 5 | uint32_t(shape);
}

// RunFirst stores models under this key and the worker finds them by it, so both must go through
// this function. A new property that changes the source model has to become part of the key.
uint32_t BuildCombinedLocationWorker::GetPerModelConstructedHash(const Location& l) {
    return GetPerModelConstructedHash(l.typeId, l.locData.GetRot(), l.flagA, l.locData.GetShape());
}

// Sorts the locations into groups by first fit, puts those that cannot be merged aside, and then
// builds both kinds. The combined models must be generated before UploadCombinedLocations, which
// walks the finished results.
const DataStatus* BuildCombinedLocationWorker::Service(int) {
    if (GetRequestData() == nullptr) return EndWithoutResult();
    // The generating and uploading methods read m_request, so it has to be set before any of them
    // is called.
    m_request = static_pointer_cast<BuildCombinedLocationRequestData>(GetRequestData()).get();
    BuildCombinedLocationRequestData& request = *m_request;
    // Held until the function returns, so the whole build sees one unchanging request.
    std::lock_guard<std::mutex> lock(request.m_mutex);
    shared_ptr<BuildCombinedLocationResultData> result = BuildCombinedLocationResultData::Pool::MakeShared();
    std::vector<Group>& groups = result->groups;
    groups.reserve(16);
    // These pointers, like those in the groups, lead into request.m_locations, so that vector must
    // not grow or shrink while they are in use.
    std::vector<Location*> uncombinables;
    for (Location& location : request.m_locations) {
        auto it = request.m_perModelData.find(GetPerModelConstructedHash(location));
        if (it == request.m_perModelData.end()) {
            LOG_ERROR("%s: Passed location without corresponding model data", "Service");
            return &DataStatus::MISSING;
        }
        const BuildCombinedLocationRequestData_PerModelData& perModel = it->second;
        const Model& model = *perModel.m_model;
        TVK_ASSERT_MSG(model.GetConstructedState() == ModelConstructedState::DATA_MAT_AND_ATLAS,
                       "model->GetConstructedState() == graphics::ModelConstructedState::DATA_MAT_AND_ATLAS");
        const int32_t indexCount = IndexCount(model);
        // Settled before any external ID is made, because MakeExternalID writes this flag into bit
        // 23.
        location.combinable = true;
        // A merged model cannot animate one of its parts, and a group holds a single atlas id.
        // Either property therefore sends the location to the individual models.
        if (location.hasAnimations || perModel.m_multipleAtlases) {
            location.combinable = false;
            uncombinables.push_back(&location);
            continue;
        }
        // -1 stands for no atlas and is compatible with every group.
        const int32_t atlas = perModel.m_hasAtlasReference ? perModel.m_atlasId : -1;
        // Points into the groups vector, so it is used and dropped before emplace_back can move
        // the elements.
        Group* target = nullptr;
        for (Group& group : groups) {
            // The first group that fits is taken, and earlier groups stay open for smaller models.
            // With 60000 indices in a group, a model of 6000 would make 66000 and looks further,
            // while one of 5000 still goes in. Level is not compared, so one group may span
            // several levels; each section keeps its own.
            if (group.locations.size() < GROUP_LOCATIONS_MAX &&
                (atlas == -1 || group.atlasId == -1 || atlas == group.atlasId) &&
                location.castsShadows == group.castsShadows && location.notFlagB == group.notFlagB &&
                group.indexCount + indexCount <= GROUP_INDICES_MAX) {
                target = &group;
                break;
            }
        }
        if (target != nullptr) {
            target->indexCount += indexCount;
            // A group without an atlas takes on that of the first member that has one. With
            // atlases -1, 7 and 9 in that order, 7 joins the first group and fixes its atlas, and
            // 9 has to open a second.
            if (target->atlasId == -1) target->atlasId = atlas;
            target->locations.push_back(&location);
            AddSoundsToLists(location, target->sounds);
            continue;
        }
        Group& group = groups.emplace_back();
        // The level values are those of the first location only. The shadow flag and notFlagB hold
        // for the whole group, as joining requires them to be equal.
        group.level = location.level;
        group.renderLevel = location.renderLevel;
        group.maxRemoveRoofLevel = location.maxRemoveRoofLevel;
        group.atlasId = atlas;
        group.hasOpaqueOrTestedFaces = model.HasOpaqueOrTestedFaces();
        group.hasAlphaBlendedFaces = model.HasAlphaBlendedFaces();
        group.castsShadows = location.castsShadows;
        group.notFlagB = location.notFlagB;
        group.indexCount = indexCount;
        group.locations.push_back(&location);
        AddSoundsToLists(location, group.sounds);
    }
    GenerateCombinedGroups(groups, *result);
    UploadCombinedLocations(*result);
    GenerateIndividualLocations(uncombinables, *result);
    SetResult(result);
    return &DataStatus::READY;
}

void BuildCombinedLocationWorker::AddSoundsToLists(const Location& l, std::vector<LocationAudioProperties>& sounds) {
    // A background id below 1 counts as no sound. A location with only random sounds still gets an
    // entry.
    if (l.backgroundSoundId < 1 && l.randomSoundIds.empty()) return;
    LocationAudioProperties& s = sounds.emplace_back();
    s.backgroundSoundId = l.backgroundSoundId;
    s.volume = l.volume;
    s.range = l.range;
    s.dropoffRange = l.dropoffRange;
    s.rateMin = l.rateMin;
    s.rateMax = l.rateMax;
    s.shape = l.soundShape;
    // The centre of the footprint in world units, with no height; the level is stored separately.
    s.position = {float(l.fineX), 0.0f, float(l.fineZ), 0.0f};
    s.level = l.soundLevel;
    if (!l.randomSoundIds.empty()) {
        s.randomSoundIds = l.randomSoundIds;
        s.randomMin = l.randomMin;
        s.randomMax = l.randomMax;
        s.randomShape = l.randomShape;
    }
}

// KEEP tilts the model as a rigid body, while the other kinds let HillChange reshape it to the
// heights. The rotation must be the turn that the model's vertices do not contain yet, which is
// why the two callers pass different values.
void BuildCombinedLocationWorker::HillChangeLocation(const Location& l, Model& model, Rotation90 rotation) {
    const auto kind = graphics::HillChange(l.hillChangeType);
    if (kind == graphics::HillChange::KEEP) {
        math::Matrix44T<float> matrix;
        if (HillRotateMatrix(l, rotation, matrix)) model.Transform(matrix);
        return;
    }
    // The caller may have scaled and turned the model since its bounds were last computed, so they
    // are refreshed before the reshaping.
    model.UpdateAABB();
    model.HillChange(kind, l.hillChangeParam, l.width, l.length, rotation, l.hillHeights, l.hillHeights2,
                     l.position.y);
}

// Differs from the merged case only for KEEP: a single model has a transform of its own, so the
// tilt is set there and its vertices stay as they are.
void BuildCombinedLocationWorker::HillChangeUncombinableLocation(const Location& l, const shared_ptr<Model>& model,
                                                                 Rotation90 rotation) {
    const auto kind = graphics::HillChange(l.hillChangeType);
    if (kind == graphics::HillChange::KEEP) {
        math::Matrix44T<float> matrix;
        if (HillRotateMatrix(l, rotation, matrix)) model->SetLocalTransform(matrix);
        return;
    }
    HillChangeLocation(l, *model, rotation);
}

// Builds one merged model for each group from transformed copies of the source models, with one
// section for each copy so that the parts can still be told apart afterwards.
void BuildCombinedLocationWorker::GenerateCombinedGroups(std::vector<Group>& groups,
                                                         BuildCombinedLocationResultData& result) {
    BuildCombinedLocationRequestData& request = *m_request;
    const graphicutils::TextureAtlasQuality& quality = request.m_atlasSettings.GetSelectedQuality();
    result.combinedLocations.reserve(groups.size());
    for (Group& group : groups) {
        shared_ptr<Model> merged;
        graphics::ModelCombineHelper helper;
        // The helper reads its sources until the merge is finished.
        std::vector<shared_ptr<Model>> copies;
        std::vector<BuildCombinedLocationResult_GroupSection> sections;
        for (size_t index = 0; index < group.locations.size(); ++index) {
            const Location& l = *group.locations[index];
            // A marrow5Only location is taken in only if it has a sound, either random ones or a
            // background id other than -1.
            if (l.marrow5Only && l.randomSoundIds.empty() && l.backgroundSoundId == -1) continue;
            const uint32_t hash = GetPerModelConstructedHash(l);
            auto it = request.m_perModelData.find(hash);
            if (it == request.m_perModelData.end()) {
                LOG_WARN("Model not present at index %u (hash: %u, location: %s)", unsigned(index), hash,
                         CoordFine(l.level, float(l.fineX), float(l.fineZ)).ToString().c_str());
                continue;
            }
            const BuildCombinedLocationRequestData_PerModelData& perModelData = it->second;
            TVK_ASSERT(perModelData.m_model != nullptr);
            TVK_ASSERT(perModelData.m_model->GetConstructedState() == ModelConstructedState::DATA_MAT_AND_ATLAS);

            // The source is shared by every location with the same hash, so the transforms below
            // must work on a copy. The atlas is left out because it is constructed later for the
            // merged model as a whole.
            shared_ptr<Model> copy =
                bucket_make_shared<Model>(*perModelData.m_model, graphics::ModelCopyType::COPY_WITHOUT_ATLAS);
            const math::RotTransScale& transform = l.locData.GetTransform();
            const Rotation90 rotation = l.locData.GetRot();
            copy->StartTransform();
            copy->SetExternalID(l.MakeExternalID(), true);
            // Leads back to the source model: ModelsOf and UploadCombinedLocations look up the
            // merged model's saved hashes.
            copy->SetSavedModelHash(hash);
            // The order of the steps matters: scale and turn about the model's own origin, fit to
            // the hill, shift by the shape's offset, apply the placement's own rotation, and only
            // then move to the container position. A turn after the last step would swing the
            // model around the container's origin.
            copy->Scale(transform.m_scale);
            float angle = 0.0f;
            int offsetX = 0, offsetZ = 0;
            LocShapes::GetShapeOffsetAndRotation(angle, offsetX, offsetZ, l.locData.GetShape(), rotation,
                                                 l.attachedWallWidth, l.isWDDBothOffsetMember, transform.m_scale);
            // An exact comparison: if the shape asks for nothing beyond the placement's quarter
            // turns, Rotate90 does the work, or nothing at all for NONE. Any other angle goes
            // through a quaternion about the y axis. Angles that differ only by rounding take that
            // path too and are still turned correctly.
            if (angle != float(int(rotation)) * QUARTER_TURN) {
                math::QuaternionT<float> turn;
                turn.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), angle);
                copy->Rotate(turn, true);
            } else if (rotation != Rotation90::NONE) {
                copy->Rotate90(rotation, true);
            }
            // NONE, because the copy has already been turned above; passing the rotation here
            // would count it twice.
            if (HillApplies(l)) HillChangeLocation(l, *copy, Rotation90::NONE);
            copy->Translate(math::Vector3T<float>(float(offsetX), 0.0f, float(offsetZ)));
            copy->Rotate(transform.m_rotation, true);
            const math::Vector3T<float> position =
                math::Vector3T<float>(float(l.position.x), float(l.position.y + l.postOffset.y), float(l.position.z)) +
                transform.m_translation;
            copy->Translate(position);
            // Container start plus offset gives the tile within the map square, for example 16 + 5
            // = 21. The sizes are converted from units back to tiles.
            copy->BakeTile(uint8_t(l.renderLevel), uint8_t(l.containerX), uint8_t(l.containerZ),
                           uint8_t((l.containerX + l.xInContainer) & 255), uint8_t((l.containerZ + l.zInContainer) & 255),
                           uint8_t(l.width / TILE_UNITS), uint8_t(l.length / TILE_UNITS));
            copy->EndTransform(true);
            // The bounds are taken after the transform has ended, as section.bounds below copies
            // them.
            copy->UpdateAABB();
            // The merged model is made with the first copy that is really used, so a group whose
            // members were all skipped yields no result.
            if (merged == nullptr) {
                merged = graphics::ModelPool::MakeShared();
                helper.Reset(merged.get(), false);
            }
            helper.Combine(copy.get(), quality, request.m_useCompressedTextures);
            copies.push_back(copy);

            BuildCombinedLocationResult_GroupSection& section = sections.emplace_back();
            // The same ID that was put on the copy, so a section can be matched with its part of
            // the merged model.
            section.externalId = l.MakeExternalID();
            section.level = l.level;
            section.renderLevel = l.renderLevel;
            section.maxRemoveRoofLevel = l.maxRemoveRoofLevel;
            section.height = l.height;
            section.raise = l.raise;
            section.tileX = l.tileX;
            section.tileZ = l.tileZ;
            section.position = position;
            section.width = l.width / TILE_UNITS;
            section.length = l.length / TILE_UNITS;
            section.bounds = copy->GetAABB();
            section.interactive = l.interactive;
            section.typeId = l.typeId;
            section.locData = l.locData;
            section.notFlagB = l.notFlagB;
            section.marrow5Only = l.marrow5Only;
            section.attachedWallWidth = l.attachedWallWidth;
            section.groundDecoration = l.groundDecoration;
        }
        if (merged == nullptr) continue;
        // Must come before the face flags are read and before the copies go out of scope at the
        // end of this round.
        helper.FinishCombine();
        BuildCombinedLocationResult_CombinedLocation& combined = result.combinedLocations.emplace_back();
        // Read from the merged model, since the flags in the group describe its first member
        // alone.
        combined.hasAlphaBlendedFaces = merged->HasAlphaBlendedFaces();
        combined.hasOpaqueOrTestedFaces = merged->HasOpaqueOrTestedFaces();
        combined.castsShadows = group.castsShadows;
        combined.notFlagB = group.notFlagB;
        combined.sections = std::move(sections);
        combined.sounds = group.sounds;
        combined.model = merged;
    }
}

// Uploads the merged models from the worker. An early return is no failure: the models stay not
// loaded, and Upload in the setup step catches up on them.
void BuildCombinedLocationWorker::UploadCombinedLocations(BuildCombinedLocationResultData& result) {
    render::RenderDevice& device = render::RenderDevice::Instance();
    if (!device.GetDeviceCaps().m_MultithreadedBufferManagement) return;
    render::RenderContext* context = device.GetCurrentThreadRenderContext();
    if (context == nullptr) return;  // the owner thread uploads instead
    // The context stays locked for the whole loop, so the uploads of one result are not mixed with
    // other users of the same lock.
    std::lock_guard<render::RenderContext> contextLock(*context);
    for (BuildCombinedLocationResult_CombinedLocation& combined : result.combinedLocations) {
        const std::vector<uint32_t>& locationHashList = combined.model->GetSavedModelHashList();
        TVK_ASSERT(!locationHashList.empty());
        Model::ModelHashMap models;
        for (uint32_t hash : locationHashList) {
            // Does the work of ModelsOf with the request's own map, as the worker has no access to
            // the main job's pointers.
            auto perModelData = m_request->m_perModelData.find(hash);
            TVK_ASSERT(perModelData != m_request->m_perModelData.end());
            if (perModelData != m_request->m_perModelData.end()) models.emplace_back(hash, perModelData->second.m_model);
        }
        combined.model->ConstructAtlasFromWorker(&models, nullptr);
        combined.model->ConstructFinishAndUpload();
    }
}

// Makes one model for each location that cannot be merged. Scale, turn and position are not
// applied to the vertices here, unlike in the merged case; the Location made later receives
// locData and the tile for its placement.
void BuildCombinedLocationWorker::GenerateIndividualLocations(const std::vector<Location*>& uncombinables,
                                                              BuildCombinedLocationResultData& result) {
    render::RenderDevice& device = render::RenderDevice::Instance();
    render::RenderContext* context =
        device.GetDeviceCaps().m_MultithreadedBufferManagement ? device.GetCurrentThreadRenderContext() : nullptr;
    // Starts without a mutex and so locks nothing if there is no context. Declared outside the
    // test so that a lock, once taken, lasts until the function ends.
    std::unique_lock<render::RenderContext> contextLock;
    if (context != nullptr) contextLock = std::unique_lock<render::RenderContext>(*context);
    result.uncombinableLocations.reserve(uncombinables.size());
    for (size_t index = 0; index < uncombinables.size(); ++index) {
        const Location& l = *uncombinables[index];
        const uint32_t hash = GetPerModelConstructedHash(l);
        auto it = m_request->m_perModelData.find(hash);
        if (it == m_request->m_perModelData.end()) {
            LOG_WARN("Model not present at index %u (hash: %u, location: %s)", unsigned(index), hash,
                     CoordFine(l.level, float(l.fineX), float(l.fineZ)).ToString().c_str());
            continue;
        }
        const Model& perModelModel = *it->second.m_model;
        TVK_ASSERT(perModelModel.GetConstructedState() == ModelConstructedState::DATA_MAT_AND_ATLAS);
        shared_ptr<Model> model =
            graphics::ModelPool::MakeShared(perModelModel, graphics::ModelCopyType::COPY_WITHOUT_ATLAS);
        model->StartTransform();
        model->SetExternalID(l.MakeExternalID(), true);
        model->SetSavedModelHash(hash);
        const Rotation90 rotation = l.locData.GetRot();
        // The vertices are still unturned, so the hill change needs the real rotation here.
        if (HillApplies(l)) HillChangeUncombinableLocation(l, model, rotation);
        int width = l.width / TILE_UNITS, length = l.length / TILE_UNITS;
        // The footprint was measured as placed, but this model is not turned, so odd quarter turns
        // swap the sides back: 3 by 1 tiles is baked as 1 by 3.
        if (rotation == Rotation90::QUARTER || rotation == Rotation90::THREE_QUARTERS) std::swap(width, length);
        model->BakeTile(uint8_t(l.renderLevel), uint8_t(l.containerX), uint8_t(l.containerZ),
                        uint8_t((l.containerX + l.xInContainer) & 255), uint8_t((l.containerZ + l.zInContainer) & 255),
                        uint8_t(width), uint8_t(length));
        model->EndTransform(true);
        model->UpdateAABB();
        if (context != nullptr) {
            // The single source stands in for the hash list of a merged model. Without a context
            // both calls are left to Upload.
            model->ConstructAtlasFromWorker(nullptr, &perModelModel);
            model->ConstructFinishAndUpload();
        }
        BuildCombinedLocationResult_UncombinableLocation& piece = result.uncombinableLocations.emplace_back();
        piece.level = l.level;
        piece.maxRemoveRoofLevel = l.maxRemoveRoofLevel;
        piece.typeId = l.typeId;
        piece.notFlagB = l.notFlagB;
        piece.locData = l.locData;
        piece.flagA = l.flagA;
        piece.attachedWallWidth = l.attachedWallWidth;
        piece.isWDDBothOffsetMember = l.isWDDBothOffsetMember;
        piece.tileX = l.tileX;
        piece.tileZ = l.tileZ;
        // The size as placed, not the swapped one used for baking; the setup step hands it to
        // SetBuiltGridSize.
        piece.width = l.width / TILE_UNITS;
        piece.length = l.length / TILE_UNITS;
        piece.lodLevel = l.lodLevel;
        piece.model = model;
    }
}

}  // namespace tvk::game
