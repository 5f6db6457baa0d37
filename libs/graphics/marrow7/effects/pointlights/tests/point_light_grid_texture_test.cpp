// A map square's point-light grid texture on Mesa: made from its image (or
// zeros), wired to the square's registered indices effect, new contents
// uploaded on a pool render context and read back, an unchanged hash
// starting no upload, and the teardown that must go through Destroy.
#include "graphics/marrow7/effects/pointlights/point_light_grid_texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/lighting/point_light_texture.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics {
namespace {

using Data = PointLightGridTextureData;

class PointLightGridTextureTest : public tvk::test::MW7CoreFixture {
protected:
    std::vector<uint32_t> ReadBack(render::Texture2D& texture) { return ReadTexture(texture, Data::WIDTH, Data::HEIGHT); }
    // Builds data holding a single light. Its id lands in one grid texel, at column 7, row 5, and
    // its record goes into the row numbered by the id, from column 128 on.
    static shared_ptr<Data> OneLight(uint32_t id) {
        auto data = make_shared<Data>();
        uint8_t mask[1][Data::MASK_COLUMNS] = {};
        // Only one mask cell is set, so the neighbouring grid texels stay zero, which the upload
        // test relies on.
        mask[0][0] = 1;
        data->ApplyLightIDToTextureData(id, 0, 0, 5, 5, 7, 7, 0, 0, mask);
        data->ApplyLightDataToTextureData(
            PointLight({1.0f, 2.0f, 3.0f}, 1000.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, false), id,
            Data::NO_SHADOW_MAP);
        return data;
    }
};

TEST_F(PointLightGridTextureTest, TheSquaresEffectGetsTheTextureAndItsBounds) {
    PointLightGridTexture grid;
    grid.Create(nullptr, *m_core, 3, 4);
    ASSERT_NE(grid.GetTexture(), nullptr);
    const render::Texture::Desc& desc = grid.GetTexture()->GetDesc();
    EXPECT_EQ(desc.m_Width, 256u);
    EXPECT_EQ(desc.m_Height, 128u);
    EXPECT_EQ(desc.m_Format, render::FORMAT_R8G8B8A8_UNORM);
    EXPECT_STREQ(grid.GetTexture()->GetName(), "MapSquarePointLightGridTexture");
    EXPECT_TRUE(grid.GetTexture()->GetSamplerState() == render::BuiltinStates::Instance().m_PointClampSamplerState);
    // Created without data, so no contents are remembered.
    EXPECT_EQ(grid.GetHash(), 0u);
    const shared_ptr<PointLightIndicesEffect>& effect = PointLightIndicesEffect::GetEffect(3, 4);
    // The registry and the grid must share one effect object, not hold two equal ones.
    ASSERT_EQ(effect, grid.GetEffect());
    EXPECT_TRUE(effect->IsReady());
    EXPECT_EQ(effect->GetTextureSlot(), m_core->GetPSTextureSlotManager().GetTextureSlot(PointLightIndicesEffect::TEXTURE_SLOT_ID));
    // For square 3, 4 this is (24640, 32832, 32704, 40896).
    EXPECT_EQ(effect->GetMapSquareBounds(), math::Vector4T<float>(3 * 8192 + 64, 4 * 8192 + 64, 3 * 8192 + 8128,
                                                                  4 * 8192 + 8128));
    for (uint32_t texel : ReadBack(*grid.GetTexture())) ASSERT_EQ(texel, 0u);
    // The effect variable is a reference into the registry entry that this call erases, so it must
    // not be used afterwards.
    grid.Destroy(3, 4);
    EXPECT_EQ(PointLightIndicesEffect::GetEffect(3, 4), nullptr);
    EXPECT_EQ(grid.GetTexture(), nullptr);
}

TEST_F(PointLightGridTextureTest, NewContentsAreUploadedOnAPoolContextAndReadBack) {
    if (!render::RenderDevice::Instance().HasThreadPoolRenderContexts()) GTEST_SKIP() << "no pool contexts";
    PointLightGridTexture grid;
    grid.Create(nullptr, *m_core, 1, 1);
    const shared_ptr<Data> data = OneLight(9);
    grid.UpdateTexture(data);
    // This does not race with the job: the future stays valid until it is waited for, even if the
    // upload has already finished.
    EXPECT_TRUE(grid.HasPendingUpload());
    // The hash changes as soon as the upload is queued, so it can be checked before waiting.
    EXPECT_EQ(grid.GetHash(), data->GetHash());
    // The read back below needs the finished contents, so the job must be waited for first.
    grid.WaitForUpload();
    const std::vector<uint32_t> texels = ReadBack(*grid.GetTexture());
    // Read back in the order the rows were given.
    auto at = [&](uint32_t column, uint32_t row) { return texels[row * Data::WIDTH + column]; };
    EXPECT_EQ(at(7, 5), 9u);
    // The light's record is compared with the source texel by texel. Row 9 is the row of id 9.
    for (uint32_t k = 0; k < Data::LIGHT_TEXELS; ++k) EXPECT_EQ(at(128 + k, 9), data->GetTexel(128 + k, 9)) << k;
    EXPECT_EQ(at(8, 5), 0u);
    grid.Destroy(1, 1);
}

TEST_F(PointLightGridTextureTest, DataWithTheRememberedHashStartsNoUpload) {
    const shared_ptr<Data> data = OneLight(2);
    PointLightGridTexture grid;
    grid.Create(data.get(), *m_core, 2, 2);
    EXPECT_EQ(grid.GetHash(), data->GetHash());
    const std::vector<uint32_t> texels = ReadBack(*grid.GetTexture());
    EXPECT_EQ(texels[5 * Data::WIDTH + 7], 2u);
    // A separate object with equal contents, which shows that the comparison goes by hash and not
    // by pointer.
    grid.UpdateTexture(OneLight(2));  // the same fill: the same hash
    EXPECT_FALSE(grid.HasPendingUpload());
    grid.UpdateTexture(OneLight(3));
    EXPECT_TRUE(grid.HasPendingUpload());
    // Called with an upload still pending, so this also covers the wait inside Destroy.
    grid.Destroy(2, 2);
    EXPECT_FALSE(grid.HasPendingUpload());
}

TEST_F(PointLightGridTextureTest, DroppingTheTextureWithoutDestroyAsserts) {
    shared_ptr<render::Texture2D> texture;
    {
        auto grid = std::make_unique<PointLightGridTexture>();
        // Only the texture is made, not the effect, so skipping Destroy leaves no entry in the
        // static registry for later tests.
        grid->CreateTexture(nullptr);
        // This extra reference keeps the texture alive after the grid is gone.
        texture = grid->GetTexture();
        // Installed only after the texture is made, so that the message captured comes from the
        // destructor.
        tvk::test::AssertCapture asserts;
        grid.reset();
        EXPECT_EQ(asserts.LastMessage(), "Destroy() not called on PointLightGridTexture");
    }
    PointLightGridTexture grid;
    tvk::test::AssertCapture asserts;
    // With the assert captured, execution goes on to the null check, which returns before anything
    // is queued.
    grid.UpdateTexture(OneLight(1));  // no texture yet
    EXPECT_EQ(asserts.LastMessage(), "m_texture");
    EXPECT_FALSE(grid.HasPendingUpload());
}

}  // namespace
}  // namespace tvk::graphics
