// A fogged and scattered quad on Mesa: the model shader reads the
// "DistanceFog" and "SimpleScattering" blocks (or, without uniform buffers,
// their plain uniforms), so the quad's far side turns to the fog colour and
// its near side keeps its own; against one golden both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "hal/render/device/tests/caps_override.h"

namespace tvk::graphics::test {
namespace {

class FogScatteringPictureTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A grey quad leaning away: its left edge 10 units deep (about 90 from
        // the camera), its right edge 90 units deep (about 127 away).
        const std::vector<math::Vector3T<float>> positions = {
            {-90.0f, -60.0f, 10.0f}, {-90.0f, 60.0f, 10.0f}, {90.0f, 60.0f, 90.0f}, {90.0f, -60.0f, 90.0f}};
        const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
        m_batch = make_shared<GeometryBatch>();
        ASSERT_TRUE(m_batch->LoadMeshFromData(positions.size(), sizeof(math::Vector3T<float>), positions.data(), nullptr,
                                              nullptr, nullptr, indices.size(), indices.data(), {1.0f, 1.0f, 1.0f}, 0));
        m_batch->UpdateAABB();
        for (GeometryBatchVertex& v : m_batch->GetVertexDataBuffer()) {
            v.colour[0] = v.colour[1] = v.colour[2] = 128;
            v.colour[3] = 255;
        }
        m_batch->CreateSecondaryVertexBuffers();
        m_batch->CreateRenderingResources();
        ASSERT_TRUE(m_batch->RenderingResourcesCreated());
    }
    std::vector<uint8_t> DrawQuad();
    // Fog and scattering on, the vertex colours' debug view off.
    void EnableFogAndScattering() {
        EffectManager& effects = m_core->GetEffectManager();
        effects.DisableEffect(DEBUG_ALBEDO);
        for (EffectType type : {FOG_DISTANCE, LIGHT_SCATTERING}) {
            effects.EnableEffect(type, true);
            ASSERT_TRUE(effects.IsEnabled(type));
        }
    }
    // The quad drawn matches its golden picture within 2 a channel.
    void ExpectTheGoldenQuad() {
        tvk::test::GoldenTolerance tolerance;
        tolerance.channelTolerance = 2;
        const std::string golden = std::string(TVK_GOLDEN_DIR) + "/fog_scattering_quad.png";
        const std::string failure = tvk::test::CompareWithGoldenWithin(DrawQuad(), int(WINDOW_WIDTH),
                                                                       int(WINDOW_HEIGHT), golden, tolerance);
        EXPECT_TRUE(failure.empty()) << failure;
    }
    void TearDown() override {
        m_batch.reset();
        RendererFixture::TearDown();
    }
    shared_ptr<GeometryBatch> m_batch;
};

// The quad drawn with the fog and scattering set, the picture as a person
// sees it (opaque).
std::vector<uint8_t> FogScatteringPictureTest::DrawQuad() {
    Model model;
    model.AddBatch(m_batch);
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    EffectManager& effects = m_core->GetEffectManager();
    FogEffect& fog = effects.GetEffect<FogEffect>(FOG_DISTANCE);
    fog.SetFogColour(math::Vector4T<float>(1.0f, 0.2f, 0.0f, 1.0f), 0, 0);
    fog.SetFogIntensity(0.8f);
    fog.SetFogConstantAngleFalloff(0.0f, 0, 0);
    fog.SetFogDistance({80.0f * 64.0f, 130.0f * 64.0f}, 0, 0);
    fog.Update();
    EXPECT_NEAR(fog.GetShaderConsts().m_fogParams.x, 1.0f / 50.0f, 1e-6f);
    LightScatteringEffect& scattering = effects.GetEffect<LightScatteringEffect>(LIGHT_SCATTERING);
    SimpleScatteringParams params;
    params.m_inscatteringAmount = {0.0f, 0.2f, 0.6f};
    params.m_parameters = {0.01f, 0.0f, 8.0f, 1.5f};
    scattering.SetScatteringParams(params, 0, 0);
    scattering.Update();
    BuildShader(instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                SHADER_TYPE_MODEL_GEOMETRY,
                {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, FOG_DISTANCE, LIGHT_SCATTERING},
                GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING);
    GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
    element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, effects);
    const std::vector<uint32_t> picture = Picture();
    const uint32_t nearSide = At(picture, -80.0f, 0.0f), farSide = At(picture, 80.0f, 0.0f);
    // The far side is redder than the near one; where the fog is thin the
    // scattered-in blue shows, where it is thick the fog colour covers it.
    EXPECT_GT((farSide >> 16) & 0xFF, ((nearSide >> 16) & 0xFF) + 40) << std::hex << nearSide << " " << farSide;
    EXPECT_GT(nearSide & 0xFF, (farSide & 0xFF) + 20) << std::hex << nearSide << " " << farSide;
    std::vector<uint8_t> rgba;
    for (uint32_t pixel : picture) {
        rgba.insert(rgba.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255});
    }
    return rgba;
}

TEST_F(FogScatteringPictureTest, TheFarSideOfAQuadTurnsToTheFogColour) {
    ASSERT_NO_FATAL_FAILURE(EnableFogAndScattering());
    ExpectTheGoldenQuad();
}

// The same picture from plain uniforms: a device without uniform buffers
// builds its programs without the blocks, and each draw sets them.
TEST_F(FogScatteringPictureTest, WithoutUniformBuffersThePlainUniformsDrawTheSamePicture) {
    tvk::test::CapsOverride caps;
    caps.Get().m_UniformBuffers = false;
    ASSERT_NO_FATAL_FAILURE(EnableFogAndScattering());
    EXPECT_FALSE(m_core->GetEffectManager().GetEffect<FogEffect>(FOG_DISTANCE).GetBufferHistory().IsCreated());
    ExpectTheGoldenQuad();
}

}  // namespace
}  // namespace tvk::graphics::test
