#include <vector>

#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/water/water_patch.h"
#include "graphics/marrow7/water/water_patch_renderer.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::graphics::test {

class WaterRenderer : public RendererFixture {};

TEST_F(WaterRenderer, TheDeclarationHasTheWaterVertexStrideAndTheSlotsAreTheirOwn) {
    EXPECT_EQ(WaterPatchRenderer::GetVertexDecl().GetVertexStride(0), 32u);
    EXPECT_EQ(WaterPatchRenderer::GetVertexDecl().GetVertexElemDescs().size(), 7u);
    const WaterPatchRenderer& water = m_core->GetWaterPatchRenderer();
    std::vector<int32_t> slots(water.GetNormalMapSlots().begin(), water.GetNormalMapSlots().end());
    slots.push_back(water.GetFoamSlot());
    slots.push_back(water.GetEmissiveSlot());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_GE(slots[i], 0);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(slots[i], slots[j]);
    }
    // Id 15 is shared with the atlas settings of the other renderers.
    EXPECT_EQ(water.GetEmissiveSlot(), m_core->GetGeometryBatchRenderer().GetAtlasSettingsSlot());
}

TEST_F(WaterRenderer, APatchDrawsItsVertexColoursWithOneIndexedDraw) {
    // One clockwise quad over the left half of the picture.
    std::vector<WaterPatchVertex> vertices(4);
    const int16_t corners[4][2] = {{-90, -50}, {-90, 50}, {-10, 50}, {-10, -50}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].positionDepth[0] = corners[i][0];
        vertices[i].positionDepth[1] = corners[i][1];
        vertices[i].colour[2] = 255;
        vertices[i].colour[3] = 255;
    }
    WaterPatchMesh mesh;
    ASSERT_TRUE(mesh.Create(vertices, {0, 1, 2, 0, 2, 3}));
    ASSERT_NO_FATAL_FAILURE(BuildShader(mesh.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_WATER, {VIEW_TRANSFORMS, WATER_COMMON, DEBUG_ALBEDO},
                                        WaterPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    WaterPatch_DE element(&mesh, math::OBB(), 0, 0.0f, math::Matrix44T<float>());
    element.Render(*m_core, PictureState({0.0f, 0.0f, 0.0f, 1.0f}), m_view, RenderPassType::FORWARD_LIGHTING,
                   m_core->GetEffectManager());
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(At(picture, -50.0f, 0.0f), kBlue);
    EXPECT_EQ(At(picture, 50.0f, 0.0f), kBlack);
}

TEST_F(WaterRenderer, BlendingIsOffWhereTheWaterIsOpaque) {
    const render::BlendState* blended = &render::BuiltinStates::Instance().m_AlphaBlendState;
    const render::BlendState* opaque = &render::BuiltinStates::Instance().m_OpaqueBlendState;
    struct Case {
        RenderPassType pass;
        bool refraction;
        const render::BlendState* expected;
    };
    const Case cases[] = {
        {RenderPassType::FORWARD_LIGHTING, false, blended},
        {RenderPassType::FORWARD_LIGHTING, true, opaque},
        {RenderPassType::MINIMAP, false, opaque},
        {WaterMaterial::PASS_WATER_IN_REFLECTION, true, blended},
    };
    WaterPatchMesh mesh;
    WaterPatch_DE element(&mesh, math::OBB(), 0, 0.0f, math::Matrix44T<float>());
    for (const Case& c : cases) {
        render::DrawCallState state;
        state.GetRenderPipelineState().SetBlendState(blended);
        WaterPatchRenderer::SetPipelineState(mesh.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING), state, c.pass, c.refraction,
                                             element);
        EXPECT_EQ(state.GetRenderPipelineState().GetBlendState(), c.expected) << int(c.pass) << " " << c.refraction;
        EXPECT_EQ(&state.GetInputAssemblerState(), &mesh.GetInputAssemblerState());
    }
}

TEST_F(WaterRenderer, TheMaterialListsTheWaterPasses) {
    WaterMaterial material;
    material.InitRenderPassEffects();
    const EffectList& forward = material.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    EXPECT_TRUE(forward.Contains(WATER_EXTINCTION));
    EXPECT_FALSE(forward.Contains(WATER_NORMAL_MAPS));
    EXPECT_EQ(material.GetRenderPassEffect(WaterMaterial::PASS_WATER_IN_REFLECTION).GetEffectList(),
              (forward | EffectList{CLIP_PLANE, CLIP_PLANE_CLAMP}));
    EXPECT_EQ(material.GetRenderPassEffect(RenderPassType::WATER_CAUSTICS).GetEffectList(),
              (forward | EffectList{CAUSTICS, CAUSTICS_COMPUTE, CAUSTICS_STENCIL}));
    EXPECT_EQ(material.GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList(),
              (EffectList{VIEW_TRANSFORMS, WATER_COMMON}));
    for (int pass : {2, 4, 5, 6, 7}) EXPECT_TRUE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(pass)))) << pass;
    EXPECT_FALSE(material.CanRenderInPasses(RenderPassBitSet(1u << 3)));
}

}  // namespace tvk::graphics::test
