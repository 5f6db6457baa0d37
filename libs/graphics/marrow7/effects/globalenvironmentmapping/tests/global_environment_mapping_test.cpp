// The global environment map on Mesa: which map the shaders are given
// (override, current, blend), the blend of two solid cube maps read back
// from every face of the module's cube target halfway through a
// transition, each face and texel kept in its place, the hand-over at its end, transitions switched off, the
// parameter vector, clears to the clear colour, and the geometry renderer
// putting a material's own map in place for one draw only.
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "assert_capture.h"
#include "cachegen/engine_texture_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/skybox/tests/sky_test_support.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/utils/render_types.h"
#include "hal/time/frame_time.h"
#include "wait_for.h"

namespace tvk::graphics::test {
namespace {

// Six 4 x 4 faces of one RGBA colour; with `mips` the device makes the
// rest of the chain (three levels).
shared_ptr<render::TextureCube> SolidCube(uint32_t rgba, bool mips = false) {
    // Only the mip flag departs from the description's defaults. The texel function ignores face
    // and index, so a sample taken anywhere on the cube gives the same colour and a readback
    // depends on the blend weight alone.
    render::Texture::Desc desc;
    desc.m_GenerateMips = mips;
    return tvk::test::MakeTexelCube("SolidCube", 4, [rgba](int, int) { return rgba; }, desc);
}

// Packed with red in the top byte and alpha in the lowest. RED and BLUE share nothing but alpha,
// so after a blend channel 0 holds the old map's weight and channel 2 the new one's.
constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t BLUE = 0x0000FFFFu;

// Runs the module that the core itself created, with the transitions effect on, and offers two
// plain maps to blend between. The helpers below drive frames with made-up times instead of the
// clock, so each blend weight is known exactly.
class GlobalEnvironmentMappingTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before m_core is used.
        if (IsSkipped() || HasFatalFailure()) return;
        EffectManager& effects = m_core->GetEffectManager();
        // MainLogic neither blends nor ends a transition while this effect is off, so the tests
        // that expect a blend depend on it.
        effects.EnableEffect(TRANSITIONS, true);
        effects.EnableEffect(GLOBAL_ENVIRONMENTMAPPING, true);
        ASSERT_TRUE(effects.IsEnabled(GLOBAL_ENVIRONMENTMAPPING));
        m_red = SolidCube(RED);
        m_blue = SolidCube(BLUE);
    }
    void TearDown() override {
        // The fixture's own references go before the base TearDown, so they cannot keep a cube map
        // alive beyond it.
        m_red.reset();
        m_blue.reset();
        MW7CoreFixture::TearDown();
    }
    GlobalEnvironmentMapping& Module() {
        return m_core->GetEffectManager().GetEffect<GlobalEnvironmentMapping>(GLOBAL_ENVIRONMENTMAPPING);
    }
    // Needs existing render targets: after DestroyRenderingResources the pointer dereferenced here
    // is null. The result is a plain pointer, good only as long as those targets live.
    const render::Texture* BlendTarget() { return Module().GetRenderTargets()->GetColourTargetTextures()[0]; }
    // The blend program compiles on the pool's contexts: frames at `nowMs`
    // until one has blended.
    bool BlendAt(uint64_t nowMs) {
        // Every attempt passes the same nowMs, so the weight does not drift however long the
        // compile takes. The frame runs before the flag is read, so a flag left set by an earlier
        // blend still gets a redraw at the new time. nowMs must lie before the transition's end,
        // or MainLogic ends the transition instead of blending.
        return tvk::test::WaitFor(
            [&] {
                Module().MainLogic(nowMs, m_core->GetEffectManager());
                return Module().IsBlendResultValid();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(5));
    }
    // The centre texel of level 0 of a face of the blend target, as RGBA bytes.
    std::array<uint8_t, 4> FaceCentre(int face) {
        render::RenderTargets& targets = *Module().GetRenderTargets();
        // The readback takes whichever face is selected on the set, so the face is chosen first;
        // the selection stays changed afterwards. Texel (64, 64) is at the middle of the 128 x 128
        // face, far from the edges where filtering can reach a neighbouring face.
        targets.SetTargetCubeMapFace(0, render::GetCubeMapFace(uint32_t(face)));
        std::array<uint8_t, 4> rgba{};
        Primary().ReadColourTargetData(&targets, rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 64, 64, 1, 1);
        return rgba;
    }
    // What the blend program writes for a channel mixed linearly to `v`.
    static int Written(float v) {
        // The target has an sRGB format exactly when the device supports it, and the stored byte
        // is then the encoded one. A mix of 0.5 is stored as about 188 with the encoding and as
        // 128 without.
        if (!render::RenderDevice::Instance().GetDeviceCaps().m_sRGBTextures) return int(std::lround(v * 255.0f));
        const float encoded = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
        return int(std::lround(encoded * 255.0f));
    }

    // The channel as mixed, in 0 to 255, from what was written.
    static double Unwritten(uint8_t written) {
        // The inverse of Written, left unrounded so that a tolerance can be applied in linear
        // units: with sRGB a stored 188 comes back as about 128, without it the byte is returned
        // as it is.
        const double c = written / 255.0;
        if (!render::RenderDevice::Instance().GetDeviceCaps().m_sRGBTextures) return written;
        return 255.0 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }

    shared_ptr<render::TextureCube> m_red;
    shared_ptr<render::TextureCube> m_blue;
};

// Walks one module through every row of a table, so each row also relies on the reset at the top
// of the loop to undo the one before.
TEST_F(GlobalEnvironmentMappingTest, TheMapInUseIsTheOverrideElseTheCurrentUnlessAValidBlendRuns) {
    enum Expected { CURRENT, OVERRIDE, BLEND_TARGET };
    struct Case {
        const char* what;
        // The first four flags say what is set up before the query, while transitionsOn is only
        // the argument of the query. The row with transitions off therefore still has a valid
        // blend, which the query has to pass over.
        bool current, transition, blended, override, transitionsOn;
        Expected expected;
    };
    const Case cases[] = {
        {"idle", true, false, false, false, true, CURRENT},
        {"idle, an override", true, false, false, true, true, OVERRIDE},
        {"transition before its first blend", true, true, false, false, true, CURRENT},
        {"transition with a valid blend", true, true, true, false, true, BLEND_TARGET},
        {"valid blend, transitions off", true, true, true, false, false, CURRENT},
        {"valid blend under an override", true, true, true, true, true, OVERRIDE},
        {"no current map, a transition", false, true, false, false, true, BLEND_TARGET},
        {"no map at all", false, false, false, false, true, BLEND_TARGET},
        {"no map, an override", false, false, false, true, false, OVERRIDE},
    };
    const shared_ptr<render::TextureCube> override = SolidCube(0x00FF00FFu);
    const uint64_t now = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalEnvironmentMapping& module = Module();
        // Clears what the previous row left: the override goes, and the change of zero duration
        // ends a running transition and makes its blend invalid. The check of IsBlendResultValid
        // below would fail for an unblended row otherwise.
        module.SetTextureOverride(nullptr, now);
        module.SetTexture(c.current ? m_red : nullptr, 0, now);
        if (c.transition) module.SetTexture(m_blue, 1000, now);
        if (c.blended) {
            // Halfway through the 1000 ms transition, so the frame blends and does not end it.
            ASSERT_TRUE(BlendAt(now + 500));
        }
        EXPECT_EQ(module.IsBlendResultValid(), c.blended);
        if (c.override) module.SetTextureOverride(override, now);
        // Compared by address, since the question is which texture is handed out and not what it
        // contains.
        const render::Texture* expected = c.expected == CURRENT    ? m_red.get()
                                          : c.expected == OVERRIDE ? override.get()
                                                                   : BlendTarget();
        EXPECT_EQ(module.GetCurrentTexture(c.transitionsOn), expected);
    }
}

// Follows one transition through its whole life: the times it records, the blend at two weights,
// the last millisecond in which it still runs and the first in which it is over.
TEST_F(GlobalEnvironmentMappingTest, HalfwayEveryFaceIsTheMixAndAtTheEndTheNextMapIsCurrent) {
    GlobalEnvironmentMapping& module = Module();
    const uint64_t start = 50000;
    // The first call is a cut that makes red the current map; the second then has something to
    // blend from and leaves blue as the next map.
    module.SetTexture(m_red, 0, start);
    module.SetTexture(m_blue, 1000, start);
    EXPECT_EQ(module.GetTransitionStartTime(), start);
    EXPECT_EQ(module.GetTransitionEndTime(), start + 1000);
    ASSERT_TRUE(BlendAt(start + 500));
    EXPECT_EQ(module.GetCurrentTexture(true), BlendTarget());
    for (int face = 0; face < 6; ++face) {
        const std::array<uint8_t, 4> texel = FaceCentre(face);
        // Both maps weigh 0.5 here, so red and blue must match. The tolerance of 2 leaves room for
        // rounding in the blend and the encoding, while green is zero in both maps and has to stay
        // exactly zero.
        EXPECT_NEAR(texel[0], Written(0.5f), 2) << face;
        EXPECT_EQ(texel[1], 0) << face;
        EXPECT_NEAR(texel[2], Written(0.5f), 2) << face;
    }
    // A quarter of the way the red still weighs three times the blue.
    ASSERT_TRUE(BlendAt(start + 250));
    // At 250 of 1000 ms the weight of the next map is 0.25. With sRGB that stores about 225 for
    // red and 137 for blue; without it, 191 and 64.
    EXPECT_NEAR(FaceCentre(3)[0], Written(0.75f), 2);
    EXPECT_NEAR(FaceCentre(3)[2], Written(0.25f), 2);

    // The end time itself no longer belongs to the transition: at 999 ms blue is still pending, at
    // 1000 ms it is moved into place.
    module.MainLogic(start + 999, m_core->GetEffectManager());
    EXPECT_EQ(module.GetNextCubeMap(), m_blue);
    module.MainLogic(start + 1000, m_core->GetEffectManager());
    EXPECT_EQ(module.GetCurrentCubeMap(), m_blue);
    EXPECT_EQ(module.GetNextCubeMap(), nullptr);
    // Zero in both times is the state without a transition.
    EXPECT_EQ(module.GetTransitionStartTime(), 0u);
    EXPECT_EQ(module.GetTransitionEndTime(), 0u);
    EXPECT_EQ(module.GetCurrentTexture(true), m_blue.get());
}

// Each face 2 x 2 texels, each texel its own colour: red by face, green by
// texel, so a blend that turned or swapped a face would show.
shared_ptr<render::TextureCube> QuarteredCube() {
    // Red steps by 40 from 0 to 200 and green by 60 from 30 to 210, so neighbouring faces and
    // texels differ by far more than the tolerance of 3 used on them. Face 2, texel 3 is red 80
    // and green 210.
    return tvk::test::MakeTexelCube("QuarteredCube", 2, [](int face, int texel) {
        return uint32_t(40 * face) << 24 | uint32_t(60 * texel + 30) << 16 | 0xFFu;
    });
}

TEST_F(GlobalEnvironmentMappingTest, ABlendKeepsEveryFaceAndTexelInItsPlace) {
    GlobalEnvironmentMapping& module = Module();
    // Two separate textures with equal contents: the mix at any weight equals the source, so the
    // expected values do not depend on the 0.3 reached at 1300 ms. A difference can only come from
    // a texel landing in the wrong place.
    module.SetTexture(QuarteredCube(), 0, 1000);
    module.SetTexture(QuarteredCube(), 1000, 1000);
    ASSERT_TRUE(BlendAt(1300));
    render::RenderTargets& targets = *module.GetRenderTargets();
    for (int face = 0; face < 6; ++face) {
        targets.SetTargetCubeMapFace(0, render::GetCubeMapFace(uint32_t(face)));
        for (int texel = 0; texel < 4; ++texel) {
            // The middle of the source texel: rows count up from row 0.
            const unsigned x = texel % 2 == 0 ? 32 : 96;
            // Each source texel covers a 64 x 64 quarter of the target, and 32 and 96 are the
            // middles of those quarters. Texel 1 is read at (96, 32), texel 2 at (32, 96).
            const unsigned y = texel < 2 ? 32 : 96;
            std::array<uint8_t, 4> rgba{};
            Primary().ReadColourTargetData(&targets, rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
            // Compared before the encoding: a texel's filter reaches a
            // little into the next face, which the encoding magnifies near 0.
            EXPECT_NEAR(Unwritten(rgba[0]), 40 * face, 3) << face << " " << texel;
            // Green tells the four texels of a face apart, so a face that was mirrored or turned
            // fails here even when its red value is right.
            EXPECT_NEAR(Unwritten(rgba[1]), 60 * texel + 30, 3) << face << " " << texel;
        }
    }
}

// Checks only the bookkeeping of SetTexture: no frame is run in between, so the changes of map
// seen here are made by the calls themselves.
TEST_F(GlobalEnvironmentMappingTest, ANewTransitionDuringOneStartsFromItsTargetAndACutEndsIt) {
    GlobalEnvironmentMapping& module = Module();
    const shared_ptr<render::TextureCube> green = SolidCube(0x00FF00FFu);
    module.SetTexture(m_red, 0, 1000);
    module.SetTexture(m_blue, 5000, 1000);
    // Arrives 2000 ms into a 5000 ms transition. The pending blue map becomes the one to blend
    // from, not the mix reached so far, and the new period counts from this call: 3000 + 5000 =
    // 8000.
    module.SetTexture(green, 5000, 3000);
    EXPECT_EQ(module.GetCurrentCubeMap(), m_blue);
    EXPECT_EQ(module.GetNextCubeMap(), green);
    EXPECT_EQ(module.GetTransitionStartTime(), 3000u);
    EXPECT_EQ(module.GetTransitionEndTime(), 8000u);
    EXPECT_FALSE(module.IsBlendResultValid());
    // A duration of zero drops both maps of the running transition, blue as well as green, and
    // puts red in place without waiting for a frame.
    module.SetTexture(m_red, 0, 4000);
    EXPECT_EQ(module.GetCurrentCubeMap(), m_red);
    EXPECT_EQ(module.GetNextCubeMap(), nullptr);
    EXPECT_EQ(module.GetTransitionEndTime(), 0u);
    EXPECT_EQ(module.GetCurrentTexture(true), m_red.get());
}

// With the effect off the module keeps both maps and waits, however much time passes; the pending
// map moves on only through another SetTexture or once the effect is on again.
TEST_F(GlobalEnvironmentMappingTest, WithTransitionsOffATransitionNeitherBlendsNorEnds) {
    GlobalEnvironmentMapping& module = Module();
    EffectManager& effects = m_core->GetEffectManager();
    module.SetTexture(m_red, 0, 1000);
    module.SetTexture(m_blue, 1000, 1000);
    effects.EnableEffect(TRANSITIONS, false);
    // A time inside the transition, its exact end and one long after it: none of them may blend or
    // hand over.
    for (uint64_t now : {1500u, 2000u, 90000u}) {
        module.MainLogic(now, effects);
        EXPECT_FALSE(module.IsBlendResultValid()) << now;
        EXPECT_EQ(module.GetCurrentCubeMap(), m_red) << now;
        EXPECT_EQ(module.GetNextCubeMap(), m_blue) << now;
        EXPECT_EQ(module.GetCurrentTexture(false), m_red.get()) << now;
    }
    // The next change moves the pending map into place.
    const shared_ptr<render::TextureCube> green = SolidCube(0x00FF00FFu);
    // Blue becomes current although its own transition was never ended by a frame. The new one
    // runs from 95000 to 96000.
    module.SetTexture(green, 1000, 95000);
    EXPECT_EQ(module.GetCurrentCubeMap(), m_blue);
    EXPECT_EQ(module.GetNextCubeMap(), green);
    // Back on, the overdue transition ends at the next frame.
    effects.EnableEffect(TRANSITIONS, true);
    // This is the exact end of the new period, so the frame ends the transition without rendering
    // a blend and there is no need to wait for the blend program.
    module.MainLogic(96000, effects);
    EXPECT_EQ(module.GetCurrentCubeMap(), green);
    EXPECT_EQ(module.GetNextCubeMap(), nullptr);
}

// Checks the four parameters together: the mip count of whichever texture is in use, the fixed
// second value, and the two scales at times inside and after their own transitions.
TEST_F(GlobalEnvironmentMappingTest, TheParametersFollowTheMapInUseAndTheScalesTransitions) {
    GlobalEnvironmentMapping& module = Module();
    EffectManager& effects = m_core->GetEffectManager();
    const uint64_t start = 20000;
    // Halving 128 down to 1 gives eight levels, which is the 8 expected in x.
    module.MainLogic(start, effects);
    // No map: the blend target, with its full chain of 128 x 128, and the defaults.
    EXPECT_EQ(module.GetShaderConsts().m_params, math::Vector4T<float>(8.0f, 8192.0f, 1.1f, 2.75f));
    // The two scales run on separate clocks of different length. After 500 ms the first is halfway
    // from 1.1 to 2.1, at 1.6, while the second is a quarter of the way from 2.75 to 0.75, at
    // 2.25.
    module.SetSpecularHorizonOcclusionScale(2.1f, 1000, start);
    module.SetEnvironmentMapIrradianceScale(0.75f, 2000, start);
    module.SetTexture(m_red, 0, start);
    struct Case {
        uint64_t now;
        // A pointer to a map owned by the test, so the maps have to outlive the table.
        const shared_ptr<render::TextureCube>* map;
        math::Vector4T<float> params;
    };
    // Its 4 x 4 faces have the levels 4, 2 and 1, so x must be 3 while this map is in use and 1
    // for the red map without a chain.
    const shared_ptr<render::TextureCube> mipped = SolidCube(BLUE, true);
    const Case cases[] = {
        {start + 500, &m_red, {1.0f, 8192.0f, 1.6f, 2.25f}},
        {start + 1000, &mipped, {3.0f, 8192.0f, 2.1f, 1.75f}},
        {start + 4000, &m_red, {1.0f, 8192.0f, 2.1f, 0.75f}},
    };
    for (const Case& c : cases) {
        // The cut comes before the frame, so the parameters worked out at this time already belong
        // to the new map.
        module.SetTexture(*c.map, 0, c.now);
        module.MainLogic(c.now, effects);
        const math::Vector4T<float>& p = module.GetShaderConsts().m_params;
        EXPECT_FLOAT_EQ(p.x, c.params.x) << c.now;
        EXPECT_FLOAT_EQ(p.y, c.params.y) << c.now;
        EXPECT_NEAR(p.z, c.params.z, 1e-5f) << c.now;
        EXPECT_NEAR(p.w, c.params.w, 1e-5f) << c.now;
    }
    // The override's chain counts while it is set.
    module.SetTextureOverride(mipped, start + 4000);
    // No frame has run since the override was set: SetTextureOverride must refresh the parameters
    // itself, because an override can come and go within one frame's draws.
    EXPECT_FLOAT_EQ(module.GetShaderConsts().m_params.x, 3.0f);
    module.SetTextureOverride(nullptr, start + 4000);
    EXPECT_FLOAT_EQ(module.GetShaderConsts().m_params.x, 1.0f);
}

// Covers the states in which there is no map to show and the shaders are given the blend target,
// which must then hold a defined colour.
TEST_F(GlobalEnvironmentMappingTest, WithoutMapsTheTargetKeepsTheClearColourUntilTheNewMapArrives) {
    GlobalEnvironmentMapping& module = Module();
    EffectManager& effects = m_core->GetEffectManager();
    // Creating the target does not clear it; the first frame without a map does.
    EXPECT_FALSE(module.IsBlendTargetCleared());
    module.MainLogic(1000, effects);
    EXPECT_TRUE(module.IsBlendTargetCleared());
    for (int face = 0; face < 6; ++face) {
        // The default clear colour is 0.125 in all four channels, and 0.125 * 255 = 31.9 is read
        // back as 32, without the encoding that Written applies to blended values.
        EXPECT_EQ(FaceCentre(face), (std::array<uint8_t, 4>{32, 32, 32, 32})) << face;
    }
    // Setting the colour only stores it. The removal of the map that follows clears the target
    // again, with no frame in between, and so brings the new colour in.
    module.SetClearColour(math::Vector4T<float>(0.0f, 1.0f, 0.0f, 1.0f));
    module.SetTexture(nullptr, 0, 1000);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(FaceCentre(face), (std::array<uint8_t, 4>{0, 255, 0, 255})) << face;
    }
    // A first map arriving by a transition: nothing to blend from, so the
    // shaders see the cleared target until it has arrived.
    module.SetTexture(m_blue, 5000, 2000);
    // Halfway from 2000 to 7000. With no old map this frame must not mix blue into the target, so
    // the exact clear colour is expected below.
    module.MainLogic(4500, effects);
    EXPECT_EQ(module.GetCurrentTexture(true), BlendTarget());
    EXPECT_EQ(FaceCentre(2), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    module.MainLogic(7000, effects);
    EXPECT_EQ(module.GetCurrentTexture(true), m_blue.get());
}

// Destroying the resources drops the targets and the current map but not the override, and
// creating them again gives a usable target without a second Initialise.
TEST_F(GlobalEnvironmentMappingTest, ResourcesGoAndComeBackWithTheOverrideKept) {
    GlobalEnvironmentMapping& module = Module();
    module.SetTexture(m_red, 0, 0);
    module.SetTextureOverride(m_blue, 0);
    module.DestroyRenderingResources();
    EXPECT_EQ(module.GetRenderTargets(), nullptr);
    EXPECT_EQ(module.GetCurrentCubeMap(), nullptr);
    EXPECT_EQ(module.GetTextureOverride(), m_blue);
    ASSERT_TRUE(module.CreateRenderingResources());
    const render::Texture& target = *BlendTarget();
    EXPECT_EQ(target.GetType(), render::TEXTURE_TYPE_CUBE);
    EXPECT_EQ(target.GetDesc().m_Width, 128u);
    EXPECT_EQ(target.GetDesc().m_Height, 128u);
    EXPECT_TRUE(target.GetDesc().m_GenerateMips);
    // The format follows the same device capability that Written and Unwritten ask for, which
    // keeps their idea of the stored bytes in step with the target.
    EXPECT_EQ(target.GetDesc().m_Format, render::RenderDevice::Instance().GetDeviceCaps().m_sRGBTextures
                                             ? render::FORMAT_R8G8B8A8_UNORM_SRGB
                                             : render::FORMAT_R8G8B8A8_UNORM);
    EXPECT_STREQ(module.GetRenderTargets()->GetName(), "GlobalEnvironmentMapping");
    // The flag belongs to the old target. Were it kept, the new target would pass for cleared
    // while its contents are undefined.
    EXPECT_FALSE(module.IsBlendTargetCleared());
    EXPECT_GE(module.GetTextureSlot(), 0);
    EXPECT_EQ(module.GetTextureSlot(),
              m_core->GetPSTextureSlotManager().GetTextureSlot(GlobalEnvironmentMapping::TEXTURE_SLOT_ID));
}

// Initialise takes the slot before it creates anything, so a failure there must leave no render
// targets behind.
TEST_F(GlobalEnvironmentMappingTest, NoTextureSlotLeftFailsTheModule) {
    m_core->GetPSTextureSlotManager().Clear();
    // With the slots cleared and the limit at zero no request can succeed. The module is a local
    // one, as the core's own already went through its set-up.
    m_core->GetPSTextureSlotManager().SetMaxSize(0);
    GlobalEnvironmentMapping module(*m_core);
    // Has to exist before Initialise so that the expected assertion is counted instead of failing
    // the test.
    tvk::test::AssertCapture asserts;  // the slot manager's own complaint
    EXPECT_FALSE(module.Initialise());
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(module.GetRenderTargets(), nullptr);
}

using tvk::test::NoCompressedTextures;

// The module as the core makes it, noting for every constants call the map
// in use, the mip levels it sends and the binding it adds to the state.
class RecordingEnvironmentMapping final : public GlobalEnvironmentMapping {
public:
    using GlobalEnvironmentMapping::GlobalEnvironmentMapping;
    // The texture pointer is kept for comparing addresses only; a recorded call does not hold the
    // texture.
    struct Call {
        const render::Texture* texture;
        float mipLevels;
        render::ShaderTextureSamplerData binding;
    };
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override {
        // The base call must add exactly one pair, and only then is the last pair the module's own
        // binding. Bindings made earlier by other effects stay out of the record.
        const size_t before = state.GetRenderPipelineState().GetPSTextureSamplerPairs().size();
        GlobalEnvironmentMapping::SetShaderConstants(state, context, shader);
        const auto& pairs = state.GetRenderPipelineState().GetPSTextureSamplerPairs();
        EXPECT_EQ(pairs.size(), before + 1);
        m_calls.push_back({GetCurrentTexture(true), GetShaderConsts().m_params.x, pairs.back()});
    }
    // Mutable because the recording happens inside a const override.
    mutable std::vector<Call> m_calls;
};

// An older material (id 2) whose diffuse map is a 2 x 2 cube texture (301).
constexpr int32_t CUBE_MATERIAL = 2;
constexpr uint32_t CUBE_TEXTURE = 301;

// Draws one batch through the geometry renderer with a recording module in place of the core's, so
// that a test can see how often and with which map the environment constants were set during the
// draw.
class EnvironmentMapOverrideTest : public RendererFixture {
protected:
    void SetUp() override {
        cachegen::OlderMaterialRecord cube;
        cube.flagsA = 0x10;  // a cube map as the diffuse map
        cube.diffuseMapID = int32_t(CUBE_TEXTURE);
        m_moreMaterials = {{uint32_t(CUBE_MATERIAL), cachegen::EncodeOlderMaterialRecord(cube)}};
        // One level of six faces with four texels of four bytes each, 96 bytes in all. Both
        // records are put into the fixture before its SetUp runs, which is why the base call comes
        // only after them.
        m_moreTextures = {{CUBE_TEXTURE, cachegen::EncodeRawMippedTexture(2, 2, 1, cachegen::Bytes(6 * 4 * 4, 0x80))}};
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EffectManager& effects = m_core->GetEffectManager();
        auto recording = std::make_unique<RecordingEnvironmentMapping>(*m_core);
        // The plain pointer is taken before the move hands ownership to the effect manager; it
        // stays good while the manager keeps this object.
        m_module = recording.get();
        effects.SetEffectObject(GLOBAL_ENVIRONMENTMAPPING, std::move(recording), true);
        effects.EnableEffect(GLOBAL_ENVIRONMENTMAPPING, true);
        ASSERT_TRUE(effects.IsEnabled(GLOBAL_ENVIRONMENTMAPPING));
        m_global = SolidCube(RED);
        m_module->SetTexture(m_global, 0, FrameTime::GetCurrentTimeMS());
        // Runs one frame so that the parameters already describe the global map, with x at 1,
        // before anything is drawn.
        m_module->MainLogic(FrameTime::GetCurrentTimeMS(), effects);

        const std::vector<math::Vector3T<float>> positions = {
            {-50.0f, -50.0f, 0.0f}, {-50.0f, 50.0f, 0.0f}, {50.0f, 50.0f, 0.0f}, {50.0f, -50.0f, 0.0f}};
        const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
        m_batch = UploadedBatch(positions, nullptr, indices);
        ASSERT_TRUE(m_batch && m_batch->RenderingResourcesCreated());
        m_model = std::make_unique<Model>();
        m_model->AddBatch(m_batch);
        // Draw renders once and does not retry, so the shader has to be built beforehand, with the
        // environment effect in its list.
        ASSERT_NO_FATAL_FAILURE(BuildShader(
            Instance().GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING), SHADER_TYPE_MODEL_GEOMETRY,
            {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, GLOBAL_ENVIRONMENTMAPPING},
            GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    }
    void TearDown() override {
        // The model and its batch go before the base fixture's resources. m_module is not reset,
        // as the effect manager owns it.
        m_model.reset();
        m_batch.reset();
        m_global.reset();
        RendererFixture::TearDown();
    }
    GeometryBatchInstance& Instance() { return *m_model->GetBatchList()[0]; }
    // The instance's material takes the cube material's map, once loaded.
    void GiveTheMaterialItsMap() {
        // Kept in scope until both waits are over, so that the raw texture is loaded with the
        // override in force. The assertions here return only from this helper, hence the
        // ASSERT_NO_FATAL_FAILURE around its calls.
        NoCompressedTextures raw;
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
        ModelMaterial& material = Instance().GetMaterial();
        material.SetEnvironmentMaterialID(CUBE_MATERIAL);
        // The map arrives some ticks after the id is set, so the material asks again on each round
        // until it has one.
        ASSERT_TRUE(TickUntil([&] {
            material.UpdateEnvironmentMap(m_core->GetTextureManager());
            return material.GetEnvironmentMap() != nullptr;
        }));
    }
    void Draw() {
        // Emptied first, so the recorded calls are those of this draw alone.
        m_module->m_calls.clear();
        GeometryBatch_DE element(math::OBB(), 0, 0.0f, &Instance(), m_model.get(), 0, nullptr);
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING,
                       m_core->GetEffectManager());
    }

    RecordingEnvironmentMapping* m_module = nullptr;
    shared_ptr<render::TextureCube> m_global;
    shared_ptr<GeometryBatch> m_batch;
    std::unique_ptr<Model> m_model;
};

TEST_F(EnvironmentMapOverrideTest, AMaterialsOwnMapStandsInForTheGlobalOneDuringItsDrawOnly) {
    ASSERT_NO_FATAL_FAILURE(GiveTheMaterialItsMap());
    const render::TextureCube* own = Instance().GetMaterial().GetEnvironmentMap().get();
    // If the two were the same texture, the renderer would bind it once and the second call looked
    // for below would not come.
    ASSERT_NE(own, m_global.get());
    Draw();
    // The global pass first, then the override: the material's map with its
    // own two-level chain.
    ASSERT_EQ(m_module->m_calls.size(), 2u);
    // The order matters: the later binding on the same unit is the one the draw uses, so the
    // material's map has to come second.
    EXPECT_EQ(m_module->m_calls[0].texture, m_global.get());
    EXPECT_FLOAT_EQ(m_module->m_calls[0].mipLevels, 1.0f);
    EXPECT_EQ(m_module->m_calls[1].texture, own);
    EXPECT_FLOAT_EQ(m_module->m_calls[1].mipLevels, 2.0f);
    // Both on the module's unit, with the texture's own sampler; a shader
    // that optimised the map out is no error.
    for (const RecordingEnvironmentMapping::Call& call : m_module->m_calls) {
        EXPECT_EQ(call.binding.m_pTexture, call.texture);
        EXPECT_EQ(int(call.binding.m_TextureSlot), m_module->GetTextureSlot());
        EXPECT_EQ(call.binding.m_pSamplerState, nullptr);
        EXPECT_TRUE(call.binding.m_Optional);
    }
    // Cleared after the draw, the parameters back to the global map's.
    EXPECT_EQ(m_module->GetTextureOverride(), nullptr);
    // A leftover override would give this material's map to the next model drawn.
    EXPECT_EQ(m_module->GetCurrentTexture(true), m_global.get());
    EXPECT_FLOAT_EQ(m_module->GetShaderConsts().m_params.x, 1.0f);
}

// Two ways to get no override: a material without a map leaves the single global call, while the
// effect being off leaves no call at all, even though the material has its map by then.
TEST_F(EnvironmentMapOverrideTest, NoOverrideWithoutAMaterialMapOrWithTheEffectOff) {
    Draw();
    ASSERT_EQ(m_module->m_calls.size(), 1u);
    EXPECT_EQ(m_module->m_calls[0].texture, m_global.get());
    ASSERT_NO_FATAL_FAILURE(GiveTheMaterialItsMap());
    m_core->GetEffectManager().EnableEffect(GLOBAL_ENVIRONMENTMAPPING, false);
    Draw();
    EXPECT_TRUE(m_module->m_calls.empty());
    EXPECT_EQ(m_module->GetTextureOverride(), nullptr);
}

// When the override would change nothing, the second binding is skipped.
TEST_F(EnvironmentMapOverrideTest, AMaterialMapThatIsTheGlobalMapIsBoundOnce) {
    ASSERT_NO_FATAL_FAILURE(GiveTheMaterialItsMap());
    m_module->SetTexture(Instance().GetMaterial().GetEnvironmentMap(), 0, FrameTime::GetCurrentTimeMS());
    // Set up after the loading, so only assertions raised by the draw are counted.
    tvk::test::AssertCapture asserts;
    Draw();
    EXPECT_EQ(asserts.Count(), 0u) << asserts.LastMessage();
    ASSERT_EQ(m_module->m_calls.size(), 1u);
    EXPECT_EQ(m_module->GetTextureOverride(), nullptr);
}

}  // namespace
}  // namespace tvk::graphics::test
