/*
 * Holds the settings of one water record as private members that carry default values, so a
 * setting no opcode writes still reads as something usable. DecodeType takes one opcode at a time,
 * and GetNormalParamsTarget turns a layer opcode into a group, layer and field. Callers then read
 * through const getters, which hand back the stored values without converting or checking them.
 * The indexed getters are bounds-checked, and those that return references point into the record
 * itself, so the record must outlive them.
 */
#pragma once
// The look of one kind of water for the version-7 graphics engine: foam,
// three normal maps and three macro normal maps with their flow and UV
// transforms, an emissive map, lighting and reflection, light extinction
// with depth, caustics and a legacy base colour.
#include <array>
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

// One normal-map layer's sampling and texture-coordinate transform.
struct WaterNormalMapParams {
    bool enabled = true;
    float sampleWeight = 1.0f;
    float flowSpeed = 1.0f;
    float uvDistortion = 0.5f;
    // Scale 1 and offset 0, together with a UV rotation of 0, leave texture coordinates unchanged.
    // The pairs are plain member arrays, so copying the struct copies their values too.
    float uvScale[2] = {1.0f, 1.0f};
    float uvOffset[2] = {0.0f, 0.0f};
    float uvRotationDegrees = 0.0f;
    float flowRotationDegrees = 0.0f;
};

}  // namespace tvk::graphics

namespace tvk::game {

// One field of one layer, addressed by the layer opcodes 33 to 80.
struct WaterNormalParamsTarget {
    // INVALID_GROUP is 0, so a target built with no values names no group. Opcodes 33 to 80 are 48
    // codes, which is 2 groups of 3 layers with 8 fields each.
    enum Group : int32_t { INVALID_GROUP = 0, NORMAL = 1, MACRO = 2 };
    int32_t field = 0;  // 1..8 in the layer's field order; 0 invalid
    Group group = INVALID_GROUP;
    int32_t layer = 0;
    // The empty braces keep the member defaults: field 0, INVALID_GROUP and layer 0.
    static WaterNormalParamsTarget Invalid() { return {}; }
    // Only the field decides validity, because fields count from 1 while 0 is an ordinary index
    // for a layer. Check this before using group or layer.
    bool IsValid() const { return field != 0; }
};

// The data members are private and have no setters, so outside code can read a record but not
// alter its settings.
class WaterType final : public ConfigType<WaterType> {
public:
    using Pool = MakeSharedPool<WaterType, 16>;
    using List = ConfigTypeList<WaterType>;
    static constexpr unsigned int LRU_SIZE = 16;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::WATERTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }
    using Layers = std::array<graphics::WaterNormalMapParams, 3>;

    WaterType(BaseConfigTypeList* list, int32_t id);
    // The result is a pointer to a shared status object, so callers compare addresses, as in
    // status == &DataStatus::READY.
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}
    // Static, with the opcode as its only input, so an opcode can be mapped without a record at
    // hand. The result needs an IsValid test before use.
    static WaterNormalParamsTarget GetNormalParamsTarget(unsigned int opcode);
    // The six layers' presets a record starts from.
    static Layers DefaultNormalMapParams();
    static Layers DefaultNormalMapMacroParams();

    bool OverrideDefaultWaterType() const { return m_overrideDefault; }
    float GetFlowNoise() const { return m_flowNoise; }
    int32_t GetDepthFoam() const { return m_depthFoam; }
    int32_t GetFoamMaterialID() const { return m_foamMaterialId; }
    float GetFoamMaterialScale() const { return m_foamMaterialScale; }
    // The index runs from 0 to 2. A negative one becomes a huge size_t in the cast, so at() throws
    // std::out_of_range for -1 just as it does for 3.
    int32_t GetNormalMapMaterialID(int i) const { return m_normalMaterialIds.at(size_t(i)); }
    float GetNormalMapMaterialScale(int i) const { return m_normalMaterialScales.at(size_t(i)); }
    // The reference points into this record's array; copy the struct if it must last longer than
    // the record.
    const graphics::WaterNormalMapParams& GetNormalMapParams(int i) const { return m_normalLayers.at(size_t(i)); }
    const graphics::WaterNormalMapParams& GetNormalMapMacroParams(int i) const { return m_macroLayers.at(size_t(i)); }
    float GetStillWaterNormalStrength() const { return m_stillWaterNormalStrength; }
    int32_t GetEmissiveMapMaterialID() const { return m_emissiveMaterialId; }
    float GetEmissiveMapMaterialScale() const { return m_emissiveMaterialScale; }
    const math::Vector2T<float>& GetEmissiveUVScale() const { return m_emissiveUvScale; }
    uint32_t GetEmissiveRGB() const { return m_emissiveRgba; }
    float GetEmissiveSource() const { return m_emissiveSource; }
    float GetEmissiveScale() const { return m_emissiveScale; }
    float GetEmissiveMapRefractionDepth() const { return m_emissiveRefractionDepth; }
    uint8_t GetEmissiveMapMode() const { return m_emissiveMapMode; }
    uint8_t GetEmissiveUVMode() const { return m_emissiveUvMode; }
    float GetEmissiveFlowSpeed() const { return m_emissiveFlowSpeed; }
    float GetEmissiveFlowRotationDegrees() const { return m_emissiveFlowRotation; }
    float GetEmissiveBlend() const { return m_emissiveBlend; }
    float GetSpecularShininess() const { return m_specularShininess; }
    int32_t GetSpecularFactor() const { return m_specularFactor; }
    float GetFresnelBias() const { return m_fresnelBias; }
    float GetReflectionStrength() const { return m_reflectionStrength; }
    const math::Vector3& GetExtinctionRGBDepthMetres() const { return m_extinctionDepth; }
    uint32_t GetExtinctionOpaqueWaterColour() const { return m_opaqueWaterColour; }
    float GetExtinctionVisibilityMetres() const { return m_extinctionVisibility; }
    // Scale, refraction scale, depth fade cutoff and scale, edge fade start
    // and end, over-water fade start and end.
    const std::array<float, 8>& GetCaustics() const { return m_caustics; }
    // The same number as GetCaustics()[0], so the scale must stay the first entry of the array.
    float GetCausticsScale() const { return m_caustics[0]; }
    uint32_t GetBaseRGBA() const { return m_baseRgba; }

private:
    bool DecodeLayer(Packet& packet, unsigned int opcode);

    bool m_overrideDefault = false;
    float m_flowNoise = 0.25f;
    int32_t m_depthFoam = 32;
    // The getter passes -1 on unchanged, so a caller must be ready for it before using the id as
    // an index.
    int32_t m_foamMaterialId = -1;
    float m_foamMaterialScale = 1.0f;
    std::array<int32_t, 3> m_normalMaterialIds = {-1, -1, -1};
    std::array<float, 3> m_normalMaterialScales = {1.0f, 1.0f, 1.0f};
    // With no initialiser here, each element takes the defaults of WaterNormalMapParams, such as
    // weight 1 and distortion 0.5, until presets or decoded values are assigned.
    Layers m_normalLayers;
    Layers m_macroLayers;
    float m_stillWaterNormalStrength = 0.5f;
    int32_t m_emissiveMaterialId = -1;
    float m_emissiveMaterialScale = 6.0f;
    math::Vector2T<float> m_emissiveUvScale{1.0f, 1.0f};
    uint32_t m_emissiveRgba = 0;
    float m_emissiveSource = 1.0f;
    float m_emissiveScale = 1.0f;
    float m_emissiveRefractionDepth = 0.0f;
    uint8_t m_emissiveMapMode = 0;
    uint8_t m_emissiveUvMode = 1;
    float m_emissiveFlowSpeed = 0.0f;
    float m_emissiveFlowRotation = 0.0f;
    float m_emissiveBlend = 0.0f;
    float m_specularShininess = 0.5f;
    int32_t m_specularFactor = 800;
    float m_fresnelBias = 0.0f;
    float m_reflectionStrength = 1.0f;
    math::Vector3 m_extinctionDepth{45.0f, 75.0f, 300.0f};
    uint32_t m_opaqueWaterColour = 0x9D9D9DFF;
    float m_extinctionVisibility = 50.0f;
    // In the getter's order: scale 5, refraction scale 0.18, depth fade cutoff 2400 and scale 3,
    // edge fade from 100 to 200, over-water fade from 700 to 2300.
    std::array<float, 8> m_caustics = {5.0f, 0.18f, 2400.0f, 3.0f, 100.0f, 200.0f, 700.0f, 2300.0f};
    uint32_t m_baseRgba = 0x5168CCDD;
};

using WaterTypeList = WaterType::List;

}  // namespace tvk::game
