/*
 * Checks what WaterParameters returns by default, after its setters, and while its developer
 * overrides are on. The setters store values in the object, and the override switch is static, so
 * a getter picks between the stored value and the override when it is read. A scope guard turns
 * the switch on and off again, which keeps the tests independent of one another. Indexes past the
 * last normal map are checked through captured asserts.
 */
#include <gtest/gtest.h>

#include "graphics/marrow7/water/config/water_parameters.h"

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

// Sets the developer overrides for its lifetime.
struct OverridesOn {
    // The switch is shared by all WaterParameters objects. Clearing it in the destructor covers an
    // early exit from the scope too. It is set to false, not to its earlier value, so use one
    // guard at a time.
    OverridesOn() { WaterParameters::m_overrideEnabled = true; }
    ~OverridesOn() { WaterParameters::m_overrideEnabled = false; }
};

TEST(WaterParameters, DefaultsAreTheBlocksOwn) {
    const WaterParameters p;
    EXPECT_FLOAT_EQ(p.GetStillWaterNormalStrength(), 0.25f);
    EXPECT_EQ(p.GetWaterNormalMapTextureScalesFlowNoiseScale(), math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.GetWaterSpecularPower(), 1.0f);
    EXPECT_FLOAT_EQ(p.GetFade(), -1.0f);
    // This and the UV mode, extinction and caustics values below equal the initialisers in
    // WaterLook, so a default changed there has to be changed here.
    EXPECT_FLOAT_EQ(p.GetReflectionStrength(), 1.0f);
    EXPECT_FLOAT_EQ(p.GetEmissiveMapMaterialScale(), 1.0f);
    EXPECT_EQ(p.GetEmissiveUVScale(), math::Vector2T<float>(0.0f, 0.0f));
    EXPECT_EQ(p.GetEmissiveUVMode(), WaterEmissiveUVMode(1));
    EXPECT_EQ(p.GetExtinctionRGBDepthMetres(), math::Vector3T<float>(45.0f, 75.0f, 300.0f));
    EXPECT_FLOAT_EQ(p.GetCausticsOverWaterFadeEnd(), 2300.0f);
    EXPECT_FLOAT_EQ(p.GetExtinctionVisibilityMetres(), 50.0f);
    EXPECT_TRUE(p.GetNormalMapParams(2).enabled);
    EXPECT_FLOAT_EQ(p.GetNormalMapParams(0).flowSpeed, 1.0f);
    EXPECT_EQ(WaterParameters::GetFeatureFlags(), math::Vector4T<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(WaterParameters, OverridesReplaceTheOverriddenGettersOnly) {
    WaterParameters p;
    p.SetReflectionStrength(0.25f);
    p.SetWaterDepthFoam(3.0f);
    p.SetFade(0.5f);
    p.SetWaterNormalMapTextureScalesFlowNoiseScale({1.0f, 2.0f, 3.0f, 4.0f});
    p.SetEmissiveMapMaterialScale(7.0f);
    WaterNormalMapParams layer;
    // 9 differs from both the default of 1 and the override of 1.1, so each read below shows which
    // source it came from.
    layer.flowSpeed = 9.0f;
    p.SetNormalMapParams(0, layer);
    EXPECT_FLOAT_EQ(p.GetReflectionStrength(), 0.25f);
    EXPECT_FLOAT_EQ(p.GetNormalMapParams(0).flowSpeed, 9.0f);
    {
        OverridesOn on;
        EXPECT_FLOAT_EQ(p.GetReflectionStrength(), WaterParameters::m_reflectionStrengthOverride);
        EXPECT_FLOAT_EQ(p.GetWaterDepthFoam(), 32.0f);
        EXPECT_FLOAT_EQ(p.GetWaterSpecularPower(), 800.0f);
        EXPECT_FLOAT_EQ(p.GetStillWaterNormalStrength(), 0.3f);
        // Only the flow-noise scale of the vector is overridden.
        EXPECT_EQ(p.GetWaterNormalMapTextureScalesFlowNoiseScale(), math::Vector4T<float>(1.0f, 2.0f, 3.0f, 0.25f));
        // Fade and the emissive map scale have no override.
        EXPECT_FLOAT_EQ(p.GetFade(), 0.5f);
        EXPECT_FLOAT_EQ(p.GetEmissiveMapMaterialScale(), 7.0f);
        EXPECT_FLOAT_EQ(p.GetNormalMapParams(0).flowSpeed, 1.1f);
        EXPECT_FLOAT_EQ(p.GetNormalMapMacroParams(2).sampleWeight, 0.33f);
        // The flags are static as well: w is 1 by default and drops to 0 under the overrides.
        EXPECT_EQ(WaterParameters::GetFeatureFlags().w, 0.0f);
    }
    // With the guard gone the stored 0.25 is back, so the override did not write into the object.
    EXPECT_FLOAT_EQ(p.GetReflectionStrength(), 0.25f);
}

TEST(WaterParameters, ANormalMapIndexOfThreeAsserts) {
    WaterParameters p;
    tvk::test::AssertCapture capture;
    // Valid indexes are 0 to 2. The message is the text of the asserted condition, so the
    // constant's spelling in the string has to match the code.
    p.SetNormalMapTexture(3, nullptr);
    EXPECT_EQ(capture.LastMessage(), "index < NUM_SUPORTED_NORMAL_MAPS");
    // Cleared so that the count of 1 belongs to the getter alone.
    capture.Clear();
    p.GetNormalMapTexture(3);
    EXPECT_EQ(capture.Count(), 1u);
}

}  // namespace
}  // namespace tvk::graphics
