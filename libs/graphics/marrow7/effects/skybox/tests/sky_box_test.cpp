// Sky boxes: the transition clock of cube maps and sky models, what a box
// clears to, the manager's entries and their expiry, and on the device the
// cube faces a camera sees in a box's "SkyBoxMap", the cross-fade between
// two maps, a re-made target for a new viewport size, and a reflection
// view's sky behind nearer depth.
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/effects/skybox/tests/sky_test_support.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "math/matrix/projection.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

TEST(SkyBoxTransition, ProgressFollowsTheClock) {
    SkyBox box;
    EXPECT_EQ(box.GetTransitionProgress(5000, true), 0.0f);  // no transition
    auto map = make_shared<render::TextureCube>("a");
    box.SetCubeMap(map, 1000, 2000);
    struct Case {
        uint64_t time;
        bool transitions;
        float progress;
    };
    for (const Case& c : {Case{2000, true, 0.0f}, Case{2250, true, 0.25f}, Case{3000, true, 1.0f},
                          Case{9000, true, 1.0f}, Case{2250, false, 1.0f}}) {
        EXPECT_FLOAT_EQ(box.GetTransitionProgress(c.time, c.transitions), c.progress) << c.time;
    }
}

TEST(SkyBoxTransition, CubeMapsFadeFromTheTargetAndFoldWhenDone) {
    SkyBox box;
    auto a = make_shared<render::TextureCube>("a");
    auto b = make_shared<render::TextureCube>("b");
    auto c = make_shared<render::TextureCube>("c");
    box.SetCubeMap(a, 0, 100);
    EXPECT_EQ(box.GetCurrentMap(), a);
    EXPECT_EQ(box.GetTransitionEndTime(), 0u);
    box.SetCubeMap(b, 1000, 100);
    EXPECT_EQ(box.GetCurrentMap(), a);
    EXPECT_EQ(box.GetTargetMap(), b);
    box.SetCubeMap(c, 1000, 600);  // the running target becomes current
    EXPECT_EQ(box.GetCurrentMap(), b);
    EXPECT_EQ(box.GetTargetMap(), c);
    box.MainLogic(1599);
    EXPECT_EQ(box.GetTargetMap(), c);
    box.MainLogic(1600);
    EXPECT_EQ(box.GetCurrentMap(), c);
    EXPECT_EQ(box.GetTargetMap(), nullptr);
    EXPECT_EQ(box.GetTransitionProgress(1700, true), 0.0f);
    // Nothing shows through a map; without one the exposure brightens.
    box.SetExposure(0.25f);
    const math::Vector4T<float> clear = box.GetDesiredClearColour(math::Vector4T<float>(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(clear.x, 0.0f);
    EXPECT_EQ(clear.w, 0.0f);
    SkyBox empty;
    empty.SetExposure(0.25f);
    const math::Vector4T<float> lit = empty.GetDesiredClearColour(math::Vector4T<float>(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(lit.x, 0.75f);
    EXPECT_FLOAT_EQ(lit.w, 1.0f);
}

TEST(SkyBoxTransition, ModelFadesKeepOrReverseTheirProgress) {
    SkyBox box;
    auto day = make_shared<Model>();
    auto night = make_shared<Model>();
    box.SetModel(day, 0, 0);
    box.SetModel(night, 1000, 10000);
    EXPECT_FLOAT_EQ(box.GetTransitionProgress(10300, true), 0.3f);
    // The same target again: the fade goes on where it stands.
    box.SetModel(night, 1000, 10300);
    EXPECT_FLOAT_EQ(box.GetTransitionProgress(10300, true), 0.3f);
    // Back to the current model: the fade reverses, 30 % done is 70 % back.
    box.SetModel(day, 1000, 10300);
    EXPECT_EQ(box.GetCurrentModel(), night);
    EXPECT_EQ(box.GetTargetModel(), day);
    EXPECT_FLOAT_EQ(box.GetTransitionProgress(10300, true), 0.7f);
    // No sky at all: the models fade out and nothing is left.
    FrameTime::NewFrame();
    box.SetPendingSkyID(-1, 2000);
    EXPECT_EQ(box.GetPendingSkyID(), -1);
    EXPECT_EQ(box.GetTargetModel(), nullptr);
    box.MainLogic(FrameTime::GetCurrentTimeMS() + 2000);
    EXPECT_FALSE(box.HasModel());
    EXPECT_TRUE(box.IsReady());
    // When the model fade ends without a target map, the map goes too.
    SkyBox mapped;
    mapped.SetCubeMap(make_shared<render::TextureCube>("a"), 0, 0);
    mapped.SetModel(day, 500, 100);
    mapped.MainLogic(600);
    EXPECT_EQ(mapped.GetCurrentMap(), nullptr);
    EXPECT_EQ(mapped.GetCurrentModel(), day);
    tvk::test::AssertCapture asserts;
    mapped.SetPendingSkyID(SKYBOX_ID_UNINITIALISED, 0);
    EXPECT_EQ(asserts.LastMessage(), "skyID != SKYBOX_ID_UNINITIALISED");
}

// A box is ready to be shown behind a frame when it has no sky at all (the
// pending sky is "none" and it holds no map or model) or when a sky's
// texture is there; a box whose sky was never chosen is not.
TEST(SkyBoxReadiness, NoSkyAtAllOrASkyTexturePresent) {
    auto map = make_shared<render::TextureCube>("a");
    // A model made but not built yet: a sky resource without a texture.
    auto unbuilt = make_shared<Model>();
    enum Resource { NOTHING, CURRENT_MAP, TARGET_MAP, UNBUILT_MODEL };
    struct Case {
        const char* name;
        int pending;  // SKYBOX_ID_UNINITIALISED: never set
        Resource resource;
        bool ready;
    };
    const Case cases[] = {
        {"no sky chosen yet", SKYBOX_ID_UNINITIALISED, NOTHING, false},
        {"no sky at all", -1, NOTHING, true},
        {"sky 7 asked for, nothing loaded", 7, NOTHING, false},
        {"sky 7 asked for, its map shown", 7, CURRENT_MAP, true},
        {"a map fading in", 7, TARGET_MAP, true},
        {"a map, never chosen", SKYBOX_ID_UNINITIALISED, CURRENT_MAP, true},
        {"no sky, a model still building", -1, UNBUILT_MODEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkyBox box;
        switch (c.resource) {
            case NOTHING: break;
            case CURRENT_MAP: box.SetCubeMap(map, 0, 0); break;
            case TARGET_MAP: box.SetCubeMap(map, 1000, 0); break;
            case UNBUILT_MODEL: box.SetModel(unbuilt, 0, 0); break;  // also takes the pending sky to -1
        }
        if (c.pending != SKYBOX_ID_UNINITIALISED && c.resource != UNBUILT_MODEL) box.SetPendingSkyID(c.pending, 0);
        EXPECT_EQ(box.GetPendingSkyID(), c.pending);
        EXPECT_EQ(box.IsReady(), c.ready);
    }
}

// Six 4 x 4 faces of one colour each (RGBA bytes).
shared_ptr<render::TextureCube> FaceCube(const std::array<uint32_t, 6>& rgba) {
    render::Texture::Desc desc;
    desc.m_SampleMipLevels = 1;
    return tvk::test::MakeTexelCube("TestSky", 4, [&rgba](int face, int) { return rgba[size_t(face)]; }, desc);
}

constexpr std::array<uint32_t, 6> FACES = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu,
                                           0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu};

class SkyBoxTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        SetUpRendering({VIEW_TRANSFORMS, TEXTURE_ALBEDO_GLOBAL, TRANSITIONS, SKYBOX_TRANSITION});
        if (IsSkipped() || HasFatalFailure()) return;
        FrameTime::NewFrame();
    }
    SkyBoxManager& Manager() { return m_core->GetSkyBoxManager(); }
    // A camera at the origin looking along `direction`.
    void Look(const math::Vector3T<float>& direction, const math::Vector3T<float>& up) {
        tvk::test::LookFromOrigin(*m_core, direction, up, 1.0f);
    }
    // The sky programs compile on the pool's contexts: frames are drawn
    // until each box's shader has been ready for one.
    void RenderSkies(int width, int height) {
        render::Viewport viewport;
        viewport.m_Width = width;
        viewport.m_Height = height;
        EXPECT_TRUE(tvk::test::WaitFor(
            [&] {
                Manager().Render(0, 0, m_core->GetEffectManager(), viewport, nullptr);
                return AllSkiesReady();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(5)));
        Manager().Render(0, 0, m_core->GetEffectManager(), viewport, nullptr);
    }
    bool AllSkiesReady() {
        for (SkyBoxEntry& entry : Manager().GetSkyBoxes()) {
            if (!entry.m_skyBox->HasSkyTexture()) continue;
            const shared_ptr<Shader>& shader =
                entry.m_skyBox->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderPtr();
            if (!shader || !shader->IsReady()) return false;
        }
        return true;
    }
    // The box's target, top row first, as 0xRRGGBB.
    std::vector<uint32_t> Sky(SkyBox& box, uint32_t width, uint32_t height) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        Primary().ReadColourTargetData(box.GetRenderTargets().get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                       0, 0, width, height);
        std::vector<uint32_t> out(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = &rgba[((size_t(height) - 1 - y) * width + x) * 4];
                out[size_t(y) * width + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        return out;
    }
};

TEST_F(SkyBoxTest, RegisteringAnIdentifierTwiceGivesTheSameBox) {
    shared_ptr<SkyBox> sky = Manager().RegisterSkyBox(-1);
    EXPECT_EQ(Manager().RegisterSkyBox(-1), sky);
    Manager().RegisterSkyBox(0);
    EXPECT_EQ(Manager().GetSkyBoxes().size(), 2u);
    Manager().DestroySkyBox(sky);
    EXPECT_EQ(Manager().GetSkyBoxes().size(), 1u);
    tvk::test::AssertCapture asserts;
    Manager().DestroySkyBox(sky);
    EXPECT_EQ(asserts.LastMessage(), "found != m_skyBoxes.end()");
}

TEST_F(SkyBoxTest, ViewportMapSkiesExpireAfterTenSecondsAndTheWorldsNever) {
    Manager().RegisterSkyBox(-1);
    Manager().RegisterSkyBox(0);
    Manager().RegisterSkyBox(1);
    const uint64_t now = SystemTimer::GetTimeMS() + 100000;
    std::vector<SkyBoxEntry>& entries = Manager().GetSkyBoxes();
    for (SkyBoxEntry& entry : entries) entry.m_lastUsed = now - 20000;
    entries[1].m_lastUsed = now - 10001;
    entries[2].m_lastUsed = now - 10000;
    Manager().MainLogic(now);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_id, -1);
    EXPECT_EQ(entries[1].m_id, 1);
}

TEST_F(SkyBoxTest, TheCameraSeesTheFaceOfItsDirection) {
    shared_ptr<SkyBox> sky = Manager().RegisterSkyBox(-1);
    sky->SetCubeMap(FaceCube(FACES), 0, 0);
    sky->SetExposure(1.0f);
    struct Case {
        math::Vector3T<float> direction, up;
        int face;
    };
    // Directions turn into cube lookups with z mirrored.
    for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}, 0}, Case{{-1, 0, 0}, {0, 1, 0}, 1}, Case{{0, 0, 1}, {0, 1, 0}, 5},
                          Case{{0, 0, -1}, {0, 1, 0}, 4}, Case{{0, 1, 0}, {0, 0, 1}, 2}, Case{{0, -1, 0}, {0, 0, 1}, 3}}) {
        Look(c.direction, c.up);
        RenderSkies(32, 32);
        EXPECT_EQ(Sky(*sky, 32, 32)[16 * 32 + 16], FACES[c.face] >> 8) << c.face;
    }
    EXPECT_NE(Manager().GetSkyBoxTexture(-1), nullptr);
    EXPECT_FALSE(Manager().IsRenderingDefaultSkyBox());
    EXPECT_EQ(Manager().GetSkyBoxTexture(7), nullptr);
}

TEST_F(SkyBoxTest, ATransitionBlendsTheTwoMapsByItsProgress) {
    shared_ptr<SkyBox> sky = Manager().RegisterSkyBox(3);
    sky->SetExposure(1.0f);
    sky->SetCubeMap(FaceCube({0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}), 0, 0);
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    sky->SetCubeMap(FaceCube({0x0000FFFFu, 0x0000FFFFu, 0x0000FFFFu, 0x0000FFFFu, 0x0000FFFFu, 0x0000FFFFu}), 1000,
                    now - 250);
    Look({0, 0, 1}, {0, 1, 0});
    RenderSkies(16, 16);
    const uint32_t mixed = Sky(*sky, 16, 16)[8 * 16 + 8];
    EXPECT_NEAR(int(mixed >> 16), 191, 3);
    EXPECT_NEAR(int(mixed & 0xFF), 64, 3);
    // Without transitions nothing blends: the current map shows until the
    // transition is folded at its end, then the target.
    m_core->GetEffectManager().EnableEffect(TRANSITIONS, false);
    RenderSkies(16, 16);
    EXPECT_EQ(Sky(*sky, 16, 16)[8 * 16 + 8], 0xFF0000u);
    sky->MainLogic(now + 750);
    RenderSkies(16, 16);
    EXPECT_EQ(Sky(*sky, 16, 16)[8 * 16 + 8], 0x0000FFu);
}

TEST_F(SkyBoxTest, ANewViewportSizeRemakesTheTarget) {
    shared_ptr<SkyBox> sky = Manager().RegisterSkyBox(-1);
    sky->SetCubeMap(FaceCube(FACES), 0, 0);
    Look({0, 0, 1}, {0, 1, 0});
    RenderSkies(32, 16);
    ASSERT_NE(Manager().GetSkyBoxTexture(-1), nullptr);
    EXPECT_EQ(Manager().GetSkyBoxTexture(-1)->GetDesc().m_Width, 32u);
    RenderSkies(48, 24);
    EXPECT_EQ(Manager().GetSkyBoxTexture(-1)->GetDesc().m_Width, 48u);
    EXPECT_EQ(Manager().GetSkyBoxTexture(-1)->GetDesc().m_Height, 24u);
    // A box without a sky is cleared to its clear colour plus exposure.
    shared_ptr<SkyBox> plain = Manager().RegisterSkyBox(2);
    plain->SetClearColour(math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f));
    plain->SetExposure(0.0f);
    RenderSkies(8, 8);
    EXPECT_EQ(Sky(*plain, 8, 8)[4 * 8 + 4], 0x0000FFu);
}

TEST_F(SkyBoxTest, AReflectionViewDrawsTheSkyOnlyWhereNothingIsNearer) {
    SkyBox box;
    box.SetCubeMap(FaceCube(FACES), 0, 0);
    box.SetExposure(1.0f);
    Look({0, 0, 1}, {0, 1, 0});
    auto targets = make_shared<render::RenderTargets>();
    render::Texture::Desc colour;
    colour.m_Width = 16;
    colour.m_Height = 16;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    render::Texture::Desc depth = colour;
    depth.m_Format = render::FORMAT_D24_S8_UINT;
    ASSERT_TRUE(targets->Create("Reflection", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0));
    const math::Vector4T<float> black(0.0f, 0.0f, 0.0f, 1.0f);
    Primary().ClearRenderTargets(targets.get(), &black, 1);
    Primary().ClearDepthStencilTarget(targets.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    // Something nearer already covers the left half.
    Primary().SetRenderTargets(targets.get());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 16);
    glDepthMask(GL_TRUE);
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ViewTargetsPass reflection(RenderPassType::WATER_REFLECTION);
    ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
    SceneViewData view;
    view.SetTransforms(Manager().GetViewTransforms());
    view.RenderPassPushBack(&reflection);
    view.RenderPassPushBack(&forward);
    view.GetRenderTargets().m_renderTargets = targets.get();
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = 16;
    view.GetRenderTargetViewports().push_back(viewport);
    view.SetRenderFlags(SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);
    DrawableQueue::ConfigList configs;
    Renderer renderer(m_core.get(), configs, 1, 0);
    renderer.AddDrawable(&box);
    renderer.RenderView(GraphEntityList(), view, nullptr, m_core->GetEffectManager(), false, RenderPassBitSet());
    // The plain gather fills the reflection pass only.
    EXPECT_EQ(renderer.GetDrawableQueue().GetGroupSize(DrawableGroupType::GROUP_3, RenderPassType::WATER_REFLECTION), 1u);
    EXPECT_EQ(renderer.GetDrawableQueue().GetGroupSize(DrawableGroupType::GROUP_3, RenderPassType::FORWARD_LIGHTING), 0u);
    std::vector<uint8_t> rgba(16 * 16 * 4);
    Primary().ReadColourTargetData(targets.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 16, 16);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(at(3, 8), 0x000000u);
    EXPECT_EQ(at(12, 8), FACES[5] >> 8);
    renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();
    render::RenderTargets::SafeReset(targets);
}

}  // namespace
}  // namespace tvk::graphics
