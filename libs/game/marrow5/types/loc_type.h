#pragma once
// A kind of location: a wall, decoration, door, tree, table, roof piece or
// ground decoration that map squares place on tiles; its name and options,
// the models of each shape, footprint, model replacements, resizing and
// offsets, animations, drawing and picking hints, ambient sounds, map icons,
// how it bends over uneven ground, and a switch that turns it into another
// location by a player variable or variable bit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "cask/store/cask_archive.h"
#include "constants/rotation90.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_models.h"
#include "game/marrow5/types/loc_shapes.h"
#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/types/vfx_attachment_raw_data.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class Model;
}  // namespace tvk::graphics

namespace tvk::game {

class LocTypeList;
class LinkMap;
class HeightMap;
class PlayerVarDomain;
class ConfigProvider;
class VarType;
class VarBitType;

// A per-instance override of a location's models and colours, which comes
// with the scene's change-location request. Ids are unique per process.
class LocTypeCustomisation {
public:
    using Pool = MakeSharedPool<LocTypeCustomisation, 32>;
    static inline uint32_t nextUniqueID = 0;

    LocTypeCustomisation(std::vector<int32_t> models, std::vector<uint16_t> recolourDest,
                         std::vector<uint16_t> rematerialDest)
        : m_uniqueId(nextUniqueID++),
          m_models(std::move(models)),
          m_recolourDest(std::move(recolourDest)),
          m_rematerialDest(std::move(rematerialDest)) {}
    uint32_t GetUniqueID() const { return m_uniqueId; }
    const std::vector<int32_t>& GetModelList() const { return m_models; }
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolourDest; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematerialDest; }

private:
    uint32_t m_uniqueId;
    std::vector<int32_t> m_models;
    std::vector<uint16_t> m_recolourDest;
    std::vector<uint16_t> m_rematerialDest;
};


class LocType final : public ConfigType<LocType> {
public:
    using Pool = MakeSharedPool<LocType, 256>;
    using List = LocTypeList;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::LOCTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_LOC; }

    struct AnimationWithWeights {
        int32_t id = -1;
        int32_t weight = 100;
    };
    struct LocationSoundData {
        using Pool = MakeSharedPool<LocationSoundData, 512>;
        int32_t backgroundSound = -1;
        int32_t range = 0;
        int32_t dropoffRange = 0;
        int32_t volume = 255;
        bool flag179 = false;
        int32_t rateMin = 256;
        int32_t rateMax = 256;
        int32_t backgroundShape = 0;
        bool backgroundDistanceFiltered = false;
        float backgroundFilterHigh = 3000.0f;
        float backgroundFilterLow = 0.0f;
        float backgroundFilterQ = 1.0f;
        int32_t randomMin = 0;
        int32_t randomMax = 0;
        std::vector<int32_t> randomSounds;
        int32_t randomShape = 0;
        bool randomDistanceFiltered = false;
        float randomFilterHigh = 3000.0f;
        float randomFilterLow = 0.0f;
        float randomFilterQ = 1.0f;
    };
    using Bounds = ConfigBounds;

    LocType(BaseConfigTypeList* list, int32_t id);
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override;
    LocationSoundData& MakeLocationSoundData();

    const std::array<std::string, 6>& GetOpNames() const { return m_opNames; }
    const std::string& GetName() const { return m_name; }
    bool IsMembersOnly() const { return m_membersOnly; }
    bool IsMarrow5Only() const { return m_marrow5Only; }
    const std::vector<LocShape>& GetShapes() const { return m_shapes; }
    const std::vector<std::vector<int32_t>>& GetModelList() const { return m_models; }
    const math::Vector3& GetResize() const { return m_resize; }
    const math::Vector3& GetOffset() const { return m_offset; }
    const math::Vector3& GetPostOffset() const { return m_postOffset; }
    bool IsMirrored() const { return m_mirror; }
    const std::vector<uint16_t>& GetRecolourSource() const { return m_recolSource; }
    const std::vector<int32_t>& GetRecolourIndices() const { return m_recolIndices; }
    const std::array<int32_t, 4>& GetTint() const { return m_tint; }
    bool HasParticles() const { return m_hasParticles; }
    int32_t GetHillChangeType() const { return m_hillChangeType; }
    int32_t GetHillChangeParam() const { return m_hillChangeParam; }
    int16_t GetAmbientAdjustment() const { return m_ambient; }
    int16_t GetContrast() const { return m_contrast; }
    bool CastsShadows(LocShape shape) const;
    uint8_t GetMinimumLODLevelOverride() const { return m_minLodOverride; }
    uint8_t GetIndoorsOverride() const { return m_indoorsOverride; }
    const Bounds* GetCustomBounding() const { return m_customBounding.get(); }
    bool UseFastPickingTests() const { return m_fastPicking; }
    int32_t GetHighlightOverride() const { return m_highlightOverride; }
    bool HasHighlightOverride() const { return m_highlightOverride != 9; }
    const std::vector<graphics::VFXAttachmentRawData>& GetVFXAttachmentsRawData() const { return m_vfx; }
    bool HasVFX() const { return !m_vfx.empty(); }
    const std::vector<AnimationWithWeights>& GetAnims() const { return m_anims; }
    int32_t GetDefaultAnimation() const { return m_anims.size() == 1 ? m_anims[0].id : -1; }
    int32_t GetAnimation() const;
    // The choice a target in [0, 65535) makes among weighted animations.
    int32_t AnimationForTarget(uint32_t target) const;
    bool UseRandomAnimFrame() const { return m_randomAnimFrame; }
    bool IsHighDetailOnly() const { return m_highDetailOnly; }
    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridLength() const { return m_gridLength; }
    // The footprint turned by r: width and length swap for odd turns.
    int32_t GetGridWidth(tvk::Rotation90 r) const { return IsOdd(r) ? m_gridLength : m_gridWidth; }
    int32_t GetGridLength(tvk::Rotation90 r) const { return IsOdd(r) ? m_gridWidth : m_gridLength; }
    int32_t GetBlockWalk() const { return m_blockWalk; }
    bool GetBlockRange() const { return m_blockRange; }
    bool IsActive() const { return m_active == 1; }
    bool IsPotentialGroundDecor() const { return m_active == 0 && !m_notGroundDecor && m_blockWalk != 1; }
    uint16_t GetWallWidth() const { return m_wallWidth; }
    bool RaiseEntities(LocShape shape, bool flag) const;
    int32_t GetRaiseObjectGroundDecor(LocShape shape) const {
        return shape == LocShape::GROUNDDECOR ? m_raiseObjectGroundDecor : 0;
    }
    bool IsFindable() const { return m_findable; }
    bool IsExamineOnly() const { return m_examineOnly; }
    int32_t GetMapElement() const { return m_mapElement; }
    int32_t GetMapSceneIcon() const { return m_mapSceneIcon; }
    bool ShouldMapSceneIconRotate() const { return m_mapSceneIconRotate; }
    uint8_t GetMapSceneIconRotate90Offset() const { return m_mapSceneIconOffset; }
    bool ShouldMapSceneIconMirror() const { return m_mapSceneIconMirror; }
    bool IsMultiLoc() const { return !m_multiIds.empty(); }
    const std::vector<int32_t>& GetMultiLocIDs() const { return m_multiIds; }
    int32_t GetMultiLocVar() const { return m_multiVar; }
    int32_t GetMultiLocVarBit() const { return m_multiVarBit; }
    int32_t GetMultiLocIndex() const { return m_multiLocIndex; }
    // A forced selector on the shared record, so every location of the type
    // follows: clamped to the last entry, or stepped round the ids from -1.
    void SetMultiLocIndex(int index);
    void IncrementMultiLocIndex();
    // The variant at index: an index past the ids walks back from the
    // default to the last id that exists, stopping with MISSING at a -1 when
    // strict. MISSING for an id of -1, NOTLOADED while the record loads.
    const DataStatus* GetMultiLoc(shared_ptr<LocType>& out, int index, bool strict) const;
    // The variant the forced index or the player's variables select; the
    // record itself when it is not a multi-location.
    const DataStatus* GetMultiLoc(shared_ptr<LocType>& out, const PlayerVarDomain* domain,
                                  const ConfigProvider* provider);
    // The selector and the ids behind it, for diagnostics; MISSING without a
    // domain.
    const DataStatus* GetMultiLocValue(int& value, int& variableId, int& variableBitId, int& variableBitBaseId,
                                       const PlayerVarDomain* domain, const ConfigProvider* provider) const;

    // A location entity's memo of its variant: the variable records are
    // fetched once per base, and an unchanged selector answers from the memo.
    class MultiLocTypeCache {
    public:
        const DataStatus* GetMultiLoc(shared_ptr<LocType>& out, const shared_ptr<LocType>& base,
                                      const PlayerVarDomain* domain, const ConfigProvider* provider);

    private:
        shared_ptr<LocType> m_base;
        shared_ptr<VarBitType> m_varBit;
        shared_ptr<VarType> m_var;
        std::optional<int32_t> m_lastValue;
        shared_ptr<LocType> m_result;
        const DataStatus* m_status = nullptr;
    };

    // The shape whose models a request for shape uses: diagonal centre
    // pieces share the straight one's, wall decorations the first kind's,
    // the second half of an L wall the L wall's.
    static LocShape ModelShape(LocShape shape);
    // Starts or follows the build of the shape's model into request (the
    // customisation's models and colours replacing the record's where it
    // has them): READY once the request holds the model, or when the shape
    // has no model ids at all; NOTLOADED while files or the build are
    // pending; MISSING without the shape or with a model file missing. The
    // record keeps nothing: the caller keeps the request and asks again.
    const DataStatus* GetModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                LocShape shape, tvk::Rotation90 rotation, bool mirror,
                                const LocTypeCustomisation* customisation, AssetJobPriority priority) const;
    // The index of the shape's models, or -1.
    int FindShapeIndex(LocShape shape) const;
    // Whether every model file of the shape is in the store (requesting the
    // rest); true for a record without model lists.
    bool CheckModel(LocShape shape) const;
    // The shape's model ids, 20 bits apart; all bits set without the shape.
    uint64_t GetModelHash(LocShape shape) const;
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolDest; }
    const std::vector<uint8_t>& GetRecolourPalette() const { return m_recolPalette; }
    const std::vector<uint16_t>& GetRematerialSource() const { return m_rematSource; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematDest; }
    bool GetShareLight() const { return m_shareLight; }

    // Placement over the world's link and height maps; loc supplies the
    // footprint, this record the hill rule, resize and offset.
    int GetMaxRemoveRoofLevel(const LinkMap& map, int level, uint32_t x, uint32_t z, tvk::Rotation90 r) const;
    bool GetLocationOnFlatGround(const LocType& loc, int height, const HeightMap& map, int level, uint32_t x,
                                 uint32_t z, tvk::Rotation90 r, bool flag) const;
    // -1 while a sample is not loaded.
    int GetLocationHeight(const LocType& loc, const HeightMap& map, int level, uint32_t x, uint32_t z, tvk::Rotation90 r,
                          bool flag) const;
    // False, with the grids emptied, while heights are not loaded.
    bool GetHillData(Array<Array<int>>& heights, Array<Array<int>>& heightsAbove, const LocType& loc,
                     const HeightMap& map, int level, uint32_t x, uint32_t z, tvk::Rotation90 r, bool flag) const;
    math::Matrix44T<float> GetLocationWorldMatrix(const math::Matrix44T<float>& placement, tvk::Rotation90 r) const;

    bool HasSound() const { return bool(m_sound); }
    // Defaults without sound data.
    int32_t GetBackgroundSound() const { return m_sound ? m_sound->backgroundSound : -1; }
    int32_t GetBackgroundSoundRange() const { return m_sound ? m_sound->range : 0; }
    int32_t GetBackgroundSoundDropoffRange() const { return m_sound ? m_sound->dropoffRange : 0; }
    int32_t GetBackgroundSoundVolume() const { return m_sound ? m_sound->volume : 255; }
    int32_t GetBackgroundSoundRateMin() const { return m_sound ? m_sound->rateMin : 256; }
    int32_t GetBackgroundSoundRateMax() const { return m_sound ? m_sound->rateMax : 256; }
    int32_t GetBackgroundSoundShape() const { return m_sound ? m_sound->backgroundShape : 0; }
    bool GetBackgroundSoundDistanceFiltered() const { return m_sound && m_sound->backgroundDistanceFiltered; }
    float GetBackgroundSoundDistanceFilterFrequencyHzHigh() const {
        return m_sound ? m_sound->backgroundFilterHigh : 3000.0f;
    }
    float GetBackgroundSoundDistanceFilterFrequencyHzLow() const { return m_sound ? m_sound->backgroundFilterLow : 0.0f; }
    float GetBackgroundSoundDistanceFilterQ() const { return m_sound ? m_sound->backgroundFilterQ : 1.0f; }
    int32_t GetRandomSoundMin() const { return m_sound ? m_sound->randomMin : 0; }
    int32_t GetRandomSoundMax() const { return m_sound ? m_sound->randomMax : 0; }
    // Null without sound data.
    const std::vector<int32_t>* GetRandomSounds() const { return m_sound ? &m_sound->randomSounds : nullptr; }
    int32_t GetRandomSoundShape() const { return m_sound ? m_sound->randomShape : 0; }
    bool GetRandomSoundDistanceFiltered() const { return m_sound && m_sound->randomDistanceFiltered; }
    float GetRandomSoundDistanceFilterFrequencyHzHigh() const { return m_sound ? m_sound->randomFilterHigh : 3000.0f; }
    float GetRandomSoundDistanceFilterFrequencyHzLow() const { return m_sound ? m_sound->randomFilterLow : 0.0f; }
    float GetRandomSoundDistanceFilterQ() const { return m_sound ? m_sound->randomFilterQ : 1.0f; }
    int32_t GenerateBackgroundSoundRandomRate() const;
    const LocationSoundData* GetSoundData() const { return m_sound.get(); }

private:
    static bool IsOdd(tvk::Rotation90 r) { return (unsigned(r) & ~2u) != 0; }
    int32_t SelectorFor(const PlayerVarDomain* domain, const ConfigProvider* provider) const;
    void DecodeWeightedAnims(Packet& packet);
    void DecodeBounding(Packet& packet);
    void DecodeFilter(Packet& packet, float& high, float& low, float& q);

    std::array<std::string, 6> m_opNames;
    std::string m_name;
    bool m_membersOnly = false;
    bool m_marrow5Only = false;
    std::vector<int32_t> m_perOpValues;
    std::vector<int32_t> m_membersValues;
    std::vector<LocShape> m_shapes;
    std::vector<std::vector<int32_t>> m_models;
    math::Vector3 m_resize{1.0f, 1.0f, 1.0f};
    math::Vector3 m_offset{0.0f, 0.0f, 0.0f};
    math::Vector3 m_postOffset{0.0f, 0.0f, 0.0f};
    bool m_mirror = false;
    std::vector<uint16_t> m_recolSource;
    std::vector<uint16_t> m_recolDest;
    std::vector<uint8_t> m_recolPalette;
    std::vector<int32_t> m_recolIndices;
    std::vector<uint16_t> m_rematSource;
    std::vector<uint16_t> m_rematDest;
    std::vector<int32_t> m_rematIndices;
    std::array<int32_t, 4> m_tint = {0, 0, 0, 0};
    bool m_flag189 = false;
    bool m_hasParticles = false;
    int32_t m_hillChangeType = 0;
    int32_t m_hillChangeParam = 0;
    int16_t m_ambient = 64;
    int16_t m_contrast = 0;
    bool m_flag82 = false;
    bool m_groundDecorShadow = true;
    bool m_castsShadows = true;
    bool m_shareLight = false;
    uint8_t m_minLodOverride = 5;
    uint8_t m_indoorsOverride = 0;
    std::unique_ptr<Bounds> m_customBounding;
    bool m_fastPicking = true;
    int32_t m_highlightOverride = 9;
    std::vector<graphics::VFXAttachmentRawData> m_vfx;
    std::vector<AnimationWithWeights> m_anims;
    bool m_randomAnimFrame = true;
    bool m_highDetailOnly = false;
    int32_t m_gridWidth = 1;
    int32_t m_gridLength = 1;
    int32_t m_blockWalk = 2;
    bool m_blockRange = true;
    bool m_notGroundDecor = false;
    int32_t m_active = -1;
    uint16_t m_wallWidth = 64;
    bool m_flag69 = false;
    bool m_forceWalkable = false;
    int32_t m_raiseEntities = -1;
    int32_t m_raiseObjectGroundDecor = 0;
    bool m_findable = false;
    bool m_examineOnly = false;
    int32_t m_findFilter = 1;
    int32_t m_mapElement = -1;
    int32_t m_mapSceneIcon = -1;
    bool m_mapSceneIconRotate = false;
    uint8_t m_mapSceneIconOffset = 0;
    bool m_mapSceneIconMirror = false;
    std::vector<int32_t> m_multiIds;
    int32_t m_multiVar = -1;
    int32_t m_multiVarBit = -1;
    mutable int32_t m_multiLocIndex = -1;
    shared_ptr<LocationSoundData> m_sound;
};

// The location list: members-only options survive decoding only on a
// members server, and built location models are kept by model key and aged
// with the records.
class LocTypeList final : public BaseTemplateConfigTypeList<LocType> {
public:
    static constexpr uint32_t MODEL_CACHE_SIZE = 1024;
    using ModelCache = AssetLRUHashCache<graphics::Model, BuildModelMain, MODEL_CACHE_SIZE>;

    LocTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                const Language* language, CaskResourceProvider& provider, bool membersServer)
        : BaseTemplateConfigTypeList<LocType>(strategy, modeGame, language, provider, *LocType::GetArchive(),
                                              LocType::GetConfigGroup(), LocType::LRU_SIZE),
          m_membersServer(membersServer),
          m_modelCache(MODEL_CACHE_SIZE, "LocTypeList") {}
    bool IsMembersServer() const { return m_membersServer; }
    void SetMembersServer(bool membersServer) { m_membersServer = membersServer; }
    ModelCache& GetModelCache() { return m_modelCache; }

    void CacheReset() override;
    void CacheClean(unsigned int age) override;

private:
    bool m_membersServer;
    ModelCache m_modelCache;
};

}  // namespace tvk::game
