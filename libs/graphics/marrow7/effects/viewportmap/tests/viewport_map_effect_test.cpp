// Viewport maps over a core with a fixture texture: loaded once the
// texture's data is in, refreshed by use and dropped ten seconds after the
// last, sky boxes named by -3 and below, and every map dropped when the
// accepted formats change; the viewport lookup scale as its block and as
// plain uniforms.
#include <gtest/gtest.h>

#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/marrow7/tests/uniform_probe.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/device/tests/caps_override.h"

namespace tvk::graphics {
namespace {

class ViewportMapTest : public tvk::test::MW7CoreFixture {
protected:
    ViewportMapEffect& Effect() { return m_core->GetEffectManager().GetEffect<ViewportMapEffect>(VIEWPORTMAP); }
    ViewportMapManager& Manager() { return Effect().GetViewportMapManager(); }
};

// Times are passed in by hand, so the expiry can be checked to the millisecond without waiting for
// a clock.
TEST_F(ViewportMapTest, ATextureMapLoadsOnceItsDataIsInAndExpiresUnused) {
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    EXPECT_TRUE(Manager().GetAcceptedFormats().HasFormatType(render::TextureFormatType::RGBA8));
    const int id = int(kTexture);
    // A registration made before the texture's data has arrived records nothing and is not
    // remembered, so it is repeated on each tick until the map exists.
    ASSERT_TRUE(TickUntil([&] {
        Manager().RegisterViewportMapID(id, 1000);
        return Manager().GetViewportMapTexture(id) != nullptr;
    }));
    // Registering an id that is already present only refreshes its time, so repeated calls still
    // leave a single entry.
    ASSERT_EQ(Manager().GetEntries().size(), 1u);
    // Used again at 5000: kept until ten seconds after that.
    Manager().RegisterViewportMapID(id, 5000);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);
    // The last use at 5000 plus ten seconds gives 15000. The map is still kept at exactly that
    // time and goes one millisecond later.
    Manager().Update(15000);
    EXPECT_NE(Manager().GetViewportMapTexture(id), nullptr);
    Manager().Update(15001);
    EXPECT_EQ(Manager().GetViewportMapTexture(id), nullptr);
    EXPECT_TRUE(Manager().GetEntries().empty());
}

TEST_F(ViewportMapTest, NegativeIdsNameSkyBoxesAndANewModeDropsEveryMap) {
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    ASSERT_TRUE(TickUntil([&] {
        Manager().RegisterViewportMapID(int(kTexture), 0);
        return Manager().GetViewportMapTexture(int(kTexture)) != nullptr;
    }));
    const size_t boxes = m_core->GetSkyBoxManager().GetSkyBoxes().size();
    // -2 lies between the texture ids and the sky boxes and registers nothing. -4 becomes 4 - 3 =
    // 1, while -3 would be box 0.
    Manager().RegisterViewportMapID(-2, 0);
    EXPECT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().size(), boxes);
    Manager().RegisterViewportMapID(-4, 0);
    ASSERT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().size(), boxes + 1);
    EXPECT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().back().m_id, 1);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);  // sky boxes are the sky-box manager's
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);  // the same mode changes nothing
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_COMPRESSED);
    // The stored map was made for the old formats, so a real change of mode has to drop it, unlike
    // the repeated mode above.
    EXPECT_TRUE(Manager().GetEntries().empty());
}

TEST_F(ViewportMapTest, ANewManagersFirstModeChoosesFormatsWhateverTheMode) {
    // With no compressed textures on the device every mode has to fall back to RGBA8, so one
    // expectation serves all three.
    tvk::test::NoCompressedTextures raw;
    for (TextureMode mode : {TextureMode::TEXTURE_MODE_MINIMAL, TextureMode::TEXTURE_MODE_COMPRESSED,
                             TextureMode::TEXTURE_MODE_UNCOMPRESSED}) {
        // Each mode gets a new manager, because only the first call on a manager tests the case
        // where no mode is set yet. If the mode started out as one of the enum's values, setting
        // that value would return early and leave the formats empty.
        ViewportMapManager manager(m_core->GetTextureManager(), m_core->GetSkyBoxManager());
        EXPECT_FALSE(manager.GetTextureMode().has_value());
        manager.SetTextureMode(mode);
        EXPECT_EQ(manager.GetTextureMode(), mode);
        EXPECT_TRUE(manager.GetAcceptedFormats().HasFormatType(render::TextureFormatType::RGBA8)) << int(mode);
    }
}

// The lookup scale of a viewport (100, 50, 400, 300) in an 800 x 600 target.
void SetTheViewport(ViewportLookupScale& lookup) {
    render::Viewport viewport;
    viewport.m_X = 100;
    viewport.m_Y = 50;
    viewport.m_Width = 400;
    viewport.m_Height = 300;
    lookup.SetViewportLookupScale(viewport, math::Vector2T<float>(800.0f, 600.0f));
}

// Three groups of four: one over the viewport size (1 / 400 = 0.0025) and the size itself, the
// offset (100 / 800 = 0.125) and size (400 / 800 = 0.5) as fractions of the target, then one over
// the target size (1 / 800 = 0.00125) and that size.
const float kLookupScale[12] = {0.0025f, 1.0f / 300.0f, 400.0f, 300.0f, 0.125f, 50.0f / 600.0f,
                                0.5f,    0.5f,          0.00125f, 1.0f / 600.0f, 800.0f, 600.0f};

TEST_F(ViewportMapTest, TheLookupScaleBlockReadsBackTheViewportsScales) {
    if (!EffectUniformBuffersSupported()) GTEST_SKIP() << "no uniform buffers";
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(VIEWPORTLOOKUPSCALE, true);
    ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
    EXPECT_EQ(lookup.GetSlot(), 5);
    SetTheViewport(lookup);
    ASSERT_TRUE(lookup.GetBufferHistory().HasCurrentBuffer());
    const std::vector<float> block = tvk::test::ReadBlock(lookup.GetBufferHistory().CurrentBuffer(), 12);
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(block[i], kLookupScale[i], 1e-5f) << i;
    // A pass's own program gets the block bound once, even when the manager bound it first.
    tvk::test::UniformProbe probe({{"uFullScreenLookupScale", 4}});
    ASSERT_TRUE(probe.Create(effects));
    render::DrawCallState state;
    lookup.SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader());
    // The overload that takes a program finds the block already bound in this state and must not
    // add it again, so the list stays at one entry, at the effect's slot 5.
    lookup.SetShaderConstants(state, probe.Program());
    EXPECT_EQ(state.GetRenderPipelineState().GetPSConstBuffers().size(), 1u);
    EXPECT_EQ(state.GetRenderPipelineState().GetPSConstBuffers()[0].first, 5u);
}

TEST_F(ViewportMapTest, WithoutUniformBuffersTheLookupScaleIsThreeUniformsOnEveryDraw) {
    tvk::test::CapsOverride caps;
    caps.Get().m_UniformBuffers = false;
    // The test initialises an effect of its own while the override is active, so that it starts
    // without a buffer whatever the core's own effect has already created.
    ViewportLookupScale lookup;
    ASSERT_TRUE(lookup.Initialise());
    EXPECT_FALSE(lookup.GetBufferHistory().IsCreated());
    SetTheViewport(lookup);
    tvk::test::UniformProbe probe(
        {{"uViewportLookupScale", 4}, {"uViewportOffsetScale", 4}, {"uFullScreenLookupScale", 4}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));
    render::DrawCallState state;
    lookup.SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader());
    EXPECT_TRUE(state.GetRenderPipelineState().GetPSConstBuffers().empty());
    // The index runs on through all three uniforms, so each takes the next four values of the
    // table, in the same order as the block.
    size_t i = 0;
    for (const char* name : {"uViewportLookupScale", "uViewportOffsetScale", "uFullScreenLookupScale"}) {
        const std::vector<float> values = probe.Read(name);
        ASSERT_EQ(values.size(), 4u) << name;
        for (float v : values) EXPECT_NEAR(v, kLookupScale[i++], 1e-5f) << name;
    }
}

TEST_F(ViewportMapTest, TheCoresViewportMapEffectTakesTheDrawsId) {
    // Setting the id also registers it at the system's time, but the texture's data may not be in
    // yet, so only the id is checked.
    Effect().SetViewportMapID(int(kTexture));
    EXPECT_EQ(Effect().GetViewportMapID(), int(kTexture));
}

}  // namespace
}  // namespace tvk::graphics
