#include <vector>

#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "graphics/marrow7/terrain/terrain_patch_de.h"
#include "graphics/marrow7/terrain/terrain_patch_renderer.h"

#include "assert_capture.h"

namespace tvk::graphics::test {

namespace {

// Chunks 0, 3 and 5 as three quads side by side in red, green and blue
// (clockwise, x from -90 to 90 in steps of 60), the vertices stored with
// the patch's -16383 bias on x and z.
struct ThreeChunkPatch {
    std::vector<TerrainPatchVertex> vertices;
    std::vector<TerrainPatchVertexPos> positions;
    RenderChunkMap chunks;
    ThreeChunkPatch() {
        const int ids[3] = {0, 3, 5};
        const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int q = 0; q < 3; ++q) {
            chunks[ids[q]] = {int32_t(vertices.size()), 2};
            const int x0 = -90 + 60 * q;
            const int x1 = x0 + 50;
            const int corners[6][2] = {{x0, -50}, {x0, 50}, {x1, 50}, {x0, -50}, {x1, 50}, {x1, -50}};
            for (const auto& c : corners) {
                TerrainPatchVertex v;
                v.position[0] = int16_t(c[0] - 16383);
                v.position[1] = int16_t(c[1]);
                v.position[2] = int16_t(-16383);
                v.normalFog[1] = 127;
                for (int k = 0; k < 3; ++k) v.colour[k] = colours[q][k];
                v.colour[3] = 255;
                vertices.push_back(v);
                TerrainPatchVertexPos p;
                std::copy(v.position, v.position + 3, p.position);
                positions.push_back(p);
            }
        }
    }
    static float Centre(int q) { return -65.0f + 60.0f * float(q); }
};

}  // namespace

class TerrainRenderer : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        ThreeChunkPatch source;
        math::AABB box;
        box.AddPoint(math::Vector3T<float>(-16473.0f, -50.0f, -16383.0f));
        box.AddPoint(math::Vector3T<float>(-16293.0f, 50.0f, -16383.0f));
        m_patch = std::make_unique<TerrainPatch>(0, box, std::move(source.vertices), std::move(source.positions), 64,
                                                 128, -1, false, std::move(source.chunks), nullptr, nullptr);
        ASSERT_TRUE(m_patch->CreateRenderingResources());
        ASSERT_NO_FATAL_FAILURE(
            BuildShader(m_patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                        SHADER_TYPE_TERRAIN,
                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, DEBUG_ALBEDO},
                        TerrainPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    }
    void TearDown() override {
        m_patch.reset();
        RendererFixture::TearDown();
    }
    // The colours at the three quads' centres after drawing `chunks`.
    std::vector<uint32_t> Drawn(const RenderChunkIDList& chunks) {
        TerrainPatch_DE element(m_patch.get(), chunks, math::OBB(), 0.0f, &m_patch->GetInputAssemblerState());
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING,
                       m_core->GetEffectManager());
        const std::vector<uint32_t> picture = Picture();
        return {At(picture, ThreeChunkPatch::Centre(0), 0.0f), At(picture, ThreeChunkPatch::Centre(1), 0.0f),
                At(picture, ThreeChunkPatch::Centre(2), 0.0f)};
    }
    std::unique_ptr<TerrainPatch> m_patch;
};

TEST_F(TerrainRenderer, DeclarationsHaveTheTerrainVertexStridesAndShareTheAtlasSlots) {
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDecl().GetVertexStride(0), 36u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDecl().GetVertexElemDescs().size(), 9u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDeclPos().GetVertexStride(0), 8u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDeclPos().GetVertexElemDescs().size(), 2u);
    EXPECT_EQ(render::VertexDeclarationManager::Instance().GetVertexDeclaration(
                  TerrainPatchRenderer::GetVertexDecl().hash()),
              &TerrainPatchRenderer::GetVertexDecl());
    EXPECT_EQ(m_core->GetTerrainPatchRenderer().GetAtlasSlot(), m_core->GetGeometryBatchRenderer().GetAtlasSlot());
}

TEST_F(TerrainRenderer, ChunkListsDrawTheirChunksAndAnEmptyListTheWholePatch) {
    struct Case {
        const char* name;
        RenderChunkIDList chunks;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {"everything", {}, {kRed, kGreen, kBlue}},
        {"chunk 0", {0}, {kRed, kBlack, kBlack}},
        {"3 then 0", {3, 0}, {kRed, kGreen, kBlack}},
        {"0 and an unknown id", {0, 9}, {kRed, kBlack, kBlack}},
        {"5, 3 and 0", {5, 3, 0}, {kRed, kGreen, kBlue}},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.chunks), c.colours) << c.name;
}

TEST_F(TerrainRenderer, IrradianceLightsThePatchByItsOwnCoefficientsOrTheIdentity) {
    // Lit by ambient light alone: the colour is the vertex colour times the
    // irradiance for the patch's normal.
    ASSERT_NO_FATAL_FAILURE(BuildShader(m_patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_TERRAIN,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, IRRADIANCE_LIGHTING},
                                        TerrainPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    // Only the constant band, 0.5 / 0.2820765 of it: half the light in
    // every direction.
    float half[9] = {0.5f / 0.2820765f, 0, 0, 0, 0, 0, 0, 0, 0};
    IrradianceSHCoefConsts coefficients;
    ComputeIrradianceSHCoefs(coefficients, 3, half, half, half, 1.0f, 1.0f, 1.0f);
    m_patch->GetIrradianceEffect().SetCoefficients(coefficients);
    EffectManager& effects = m_core->GetEffectManager();
    // No sun: the ambient term alone.
    effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING).SetColour({0.0f, 0.0f, 0.0f}, 0, 0);
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
    const uint32_t halfRed = Drawn({})[0];
    EXPECT_NEAR(int((halfRed >> 16) & 0xFFu), 128, 3) << std::hex << halfRed;
    EXPECT_EQ(halfRed & 0xFFFFu, 0u);
    // Softly disabled: the identity constants, full light.
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, true);
    EXPECT_EQ(Drawn({})[0] & 0xFFFFFFu, kRed & 0xFFFFFFu);
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
}

TEST_F(TerrainRenderer, AChunkListWithoutChunkZeroAtAnEndAsserts) {
    tvk::test::AssertCapture capture;
    Drawn({3});
    EXPECT_EQ(capture.LastMessage(), "chunkIDList.back() == 0 || chunkIDList.front() == 0");
}

TEST_F(TerrainRenderer, MaterialListsFollowThePassesTheyDrawIn) {
    TerrainMaterial material;
    material.SetHasTextureAtlas(true);
    material.SetViewportMapID(4);
    material.InitRenderPassEffects();
    const auto list = [&](RenderPassType pass) { return material.GetRenderPassEffect(pass).GetEffectList(); };
    EXPECT_TRUE(list(RenderPassType::FORWARD_LIGHTING).Contains(TEXTURE_ATLAS));
    EXPECT_TRUE(list(RenderPassType::FORWARD_LIGHTING).Contains(VIEWPORTMAP));
    EXPECT_FALSE(list(RenderPassType::FORWARD_LIGHTING).Contains(POINT_LIGHTING));
    EXPECT_FALSE(list(RenderPassType::FORWARD_LIGHTING).Contains(POINT_LIGHTING_SPECULAR));
    EXPECT_EQ(list(RenderPassType::WATER_REFLECTION),
              list(RenderPassType::FORWARD_LIGHTING) | EffectList{CLIP_PLANE});
    EXPECT_TRUE(list(RenderPassType::GEOMETRY).Contains(DEPTH_ONLY_GEOMETRY_PASS));
    EXPECT_EQ(list(RenderPassType::QUERY), EffectList{VIEW_TRANSFORMS});
    EXPECT_EQ(list(RenderPassType::SUN_SHADOW_CASCADE), EffectList{VIEW_TRANSFORMS});
    EXPECT_TRUE(list(RenderPassType::MINIMAP).Contains(TEXTURE_FORCED_FLAG));
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION,
                                RenderPassType::GEOMETRY, RenderPassType::QUERY, RenderPassType::SUN_SHADOW_CASCADE,
                                RenderPassType::MINIMAP}) {
        EXPECT_TRUE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(pass))));
    }
    EXPECT_FALSE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(RenderPassType::OBJECT_HIGHLIGHT))));
    // A patch makes its lists before it knows its atlas and viewport map.
    TerrainPatch patch(0, math::AABB(), {}, {}, 64, 128, 4, true, {}, nullptr, nullptr);
    EXPECT_FALSE(patch.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(
        VIEWPORTMAP));
}

}  // namespace tvk::graphics::test
