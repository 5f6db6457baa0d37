// Sky models on Mesa: the draw order of their batches, the sky switches of
// their forward-pass lists, the cross-fade's two fades, and a two-batch sky
// model rendered by the sky-box manager into its "SkyBoxMap".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "golden_image.h"
#include "graphics/marrow7/effects/skybox/tests/sky_test_support.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "hal/render/targets/render_targets.h"
#include "hal/time/frame_time.h"
#include "math/matrix/projection.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

// Runs the sort on bare index and sequence pairs, with no model or device. Sequences 3, -1, 1 give
// batches 1, 2, 0: a negative sequence draws first, a descending list is fully reversed and an
// empty one stays empty.
TEST(SkyModelRenderOrder, BatchesDrawBySequenceAscending) {
    struct Case {
        std::vector<int> sequences;
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        {{3, -1, 1}, {1, 2, 0}},
        {{0}, {0}},
        {{5, 4, 3, 2}, {3, 2, 1, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SkyModelRenderOrder order;
        // The batch index is the position in the list, so the pairs go in unsorted and the index
        // shows afterwards where each one went.
        for (size_t i = 0; i < c.sequences.size(); ++i) order.push_back({uint8_t(i), c.sequences[i]});
        SkyBox::SortSkyModelRenderOrder(order);
        // Stops the test on a size mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(order.size(), c.order.size());
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].m_batchIndex, c.order[i]) << i;
    }
}

// Shares a renderer with the sky's effects switched on, and builds small models from encoded
// records, so a test picks each batch's sequence and colour itself.
class SkyModelTest : public test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked here before the core is used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (EffectType type : {TEXTURE_ALBEDO_GLOBAL, TRANSITIONS, SKYBOX_TRANSITION, FOG_DISTANCE, PUSH_TO_FARPLANE,
                                TINT}) {
            m_core->GetEffectManager().EnableEffect(type, true);
        }
        // Build constructs models, so the core is ticked until it reports that they can be made; a
        // timeout ends the set-up.
        ASSERT_TRUE(TickUntil([&] { return Model::IsReadyToConstruct(m_core.get()); }));
        FrameTime::NewFrame();
    }
    // One triangle a batch, in front of a camera looking along +z, of the
    // given sequences and classic colours.
    shared_ptr<Model> Build(const std::vector<std::pair<uint8_t, uint16_t>>& batches) {
        std::vector<cachegen::EngineBatchRecord> records;
        int16_t x = -60;
        for (const auto& [sequence, colour] : batches) {
            cachegen::EngineBatchRecord b;
            b.sequence = sequence;
            b.lods = {{0, 1, 2}};
            b.faceColours = {colour};
            // Each triangle is 80 wide and the next starts 40 further right, so neighbours
            // overlap: the first spans x -60 to 20, the second -20 to 60, sharing -20 to 20.
            b.positions = {{x, -40, 100}, {int16_t(x + 40), 40, 100}, {int16_t(x + 80), -40, 100}};
            b.materialPlusOne = PLAIN + 1;
            records.push_back(b);
            x = int16_t(x + 40);
        }
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, records));
        return ReadyModel(bytes);
    }
    SkyBoxManager& Manager() { return m_core->GetSkyBoxManager(); }
    void LookAlongZ() {
        const auto [view, projection] = tvk::test::LookFromOrigin(*m_core, math::Vector3T<float>(0, 0, 1),
                                                                  math::Vector3T<float>(0, 1, 0), 1.2f);
        // LookFromOrigin gives the matrices to the sky manager and renderer only, so the view
        // effect is given them here. The 1 and 1000 repeat the near and far distances of that
        // projection.
        m_core->GetEffectManager().GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS)
            .SetViewTransforms(view, projection, 1.0f, 1000.0f);
    }
    // The forward-pass list each batch of the model was last given.
    static EffectList ForwardList(Model& model, size_t batch) {
        return model.GetBatchList()[batch]->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
            .GetShaderEffectList();
    }
    // Reads the material's own list, where ForwardList reads the shader's; comparing the two shows
    // what the sky changed.
    static EffectList ForwardWanted(Model& model, size_t batch) {
        return model.GetBatchList()[batch]->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
            .GetEffectList();
    }
    void GatherForward(SkyBox& box) {
        test::GatherView gather(*m_core, {RenderPassType::FORWARD_LIGHTING});
        box.GatherForwardDrawableElements(*gather.queue, *m_core, gather.view, m_core->GetEffectManager());
        // One element is right for the single-batch model the caller uses. As an EXPECT, a wrong
        // count still lets the queue be cleared below.
        EXPECT_EQ(gather.Count(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_3), 1u);
        gather.queue->ClearAllGroupsInAllPasses();
    }
};

TEST_F(SkyModelTest, AModelsOrderFollowsItsBatchesSequences) {
    const shared_ptr<Model> model = Build({{3, 0x3C0}, {0, 0xAFC0}, {1, 0x3C0}});
    ASSERT_EQ(model->GetBatchList().size(), 3u);
    SkyBox box;
    // With a duration of 0 there is no fade: the model is current at once and its order can be
    // read without a MainLogic call.
    box.SetModel(model, 0, 0);
    const SkyModelRenderOrder& order = box.GetCurrentModelRenderOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].m_batchIndex, 1u);
    EXPECT_EQ(order[1].m_batchIndex, 2u);
    EXPECT_EQ(order[2].m_batchIndex, 0u);
    EXPECT_EQ(order[2].m_sequenceId, 3);
    EXPECT_TRUE(box.HasSkyTexture()) << "a model ready to render is a sky to show";
    // Folding a fade to nothing leaves no order behind.
    box.SetModel(shared_ptr<Model>(), 1000, 0);
    EXPECT_EQ(box.GetTargetModelRenderOrder().size(), 0u);
    // The fade to no model began at 0 and lasts 1000, so at 1000 it is complete and the empty
    // target replaces the current model.
    box.MainLogic(1000);
    EXPECT_FALSE(box.HasModel());
    EXPECT_TRUE(box.GetCurrentModelRenderOrder().empty());
}

TEST_F(SkyModelTest, SkyBatchesArePushedToTheFarPlaneUnfoggedAndTintedOnlyWithExposure) {
    const shared_ptr<Model> model = Build({{0, 0x3C0}});
    // What a plain draw of the model would ask for in the forward pass.
    EXPECT_TRUE(ForwardWanted(*model, 0).Contains(FOG_DISTANCE));
    SkyBox box;
    box.SetModel(model, 0, 0);
    struct Case {
        float exposure;
        bool tint;
    };
    // The negative exposure shows that any non-zero value brings the tint in, not just a positive
    // one. The closing zero shows that the tint goes out again after it has been used.
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}, Case{-0.25f, true}, Case{0.0f, false}}) {
        box.SetExposure(c.exposure);
        GatherForward(box);
        const EffectList list = ForwardList(*model, 0);
        EXPECT_TRUE(list.Contains(PUSH_TO_FARPLANE)) << c.exposure;
        EXPECT_FALSE(list.Contains(FOG_DISTANCE)) << c.exposure;
        EXPECT_FALSE(list.Contains(SUNLIGHT_SHADOWS)) << c.exposure;
        EXPECT_EQ(list.Contains(TINT), c.tint) << c.exposure;
        // The model's tint follows the exposure in all four components, even at 0, when the effect
        // itself is left out of the list.
        const math::Vector4T<float> tint = model->GetTint();
        EXPECT_EQ(tint, math::Vector4T<float>(c.exposure, c.exposure, c.exposure, c.exposure));
    }
}

// The two fades add up to -1 at each progress checked: -0.25 and -0.75 at a quarter, -1 and 0 at
// the end, where the target stands alone.
TEST_F(SkyModelTest, MidFadeTheCurrentModelFadesByMinusProgressAndTheTargetByProgressLessOne) {
    const shared_ptr<Model> night = Build({{0, 0xAFC0}});
    const shared_ptr<Model> day = Build({{0, 0x3C0}});
    SkyBox box;
    box.SetModel(night, 0, 0);
    box.SetModel(day, 1000, 5000);
    // The fade starts at 5000 and lasts 1000, so 5250 gives (5250 - 5000) / 1000 = 0.25.
    const float p = box.GetTransitionProgress(5250, true);
    EXPECT_FLOAT_EQ(p, 0.25f);
    box.SetModelFades(p);
    EXPECT_FLOAT_EQ(night->GetCurrentFade(), -0.25f);
    EXPECT_FLOAT_EQ(day->GetCurrentFade(), -0.75f);
    // The fades come from the progress passed in, not from a clock, so the end state can be set
    // directly.
    box.SetModelFades(1.0f);
    EXPECT_FLOAT_EQ(night->GetCurrentFade(), -1.0f);
    EXPECT_FLOAT_EQ(day->GetCurrentFade(), 0.0f);
}

TEST_F(SkyModelTest, TheManagerRendersASkyModelIntoTheSkyBoxMap) {
    // The batch with the higher sequence is listed first, so drawing in list order would put the
    // wrong colour on top.
    const shared_ptr<Model> model = Build({{1, 0x3C0}, {0, 0xAFC0}});
    shared_ptr<SkyBox> sky = Manager().RegisterSkyBox(-1);
    sky->SetModel(model, 0, 0);
    // Black makes every pixel with some red, green or blue in it the work of a batch, which the
    // lit count below relies on.
    sky->SetClearColour(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f));
    LookAlongZ();
    constexpr int SIDE = 64;
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = SIDE;
    // A batch without a forward shader yet counts as not ready, the same as one whose shader is
    // still being prepared.
    const auto ready = [&] {
        for (size_t i = 0; i < model->GetBatchList().size(); ++i) {
            Shader* shader = model->GetBatchList()[i]
                                 ->GetMaterial()
                                 .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
                                 .GetShader(true);
            if (shader == nullptr || !shader->IsReady()) return false;
        }
        return true;
    };
    ASSERT_TRUE(tvk::test::WaitFor(
        [&] {
            if (ready()) return true;
            Manager().Render(0, 0, m_core->GetEffectManager(), viewport, nullptr);
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(5)));
    // The wait checks readiness before it renders, so its last render may have come before the
    // shaders were ready. This one draws with all of them.
    Manager().Render(0, 0, m_core->GetEffectManager(), viewport, nullptr);
    ASSERT_NE(sky->GetRenderTargets(), nullptr);
    std::vector<uint8_t> pixels(size_t(SIDE) * SIDE * 4, 0);
    Primary().ReadColourTargetData(sky->GetRenderTargets().get(), pixels.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                   0, 0, SIDE, SIDE);
    // Top row first, as a person sees it.
    for (int y = 0; y < SIDE / 2; ++y) {
        // Swaps row 0 with row 63, row 1 with row 62 and so on. Stopping at half the height
        // matters, as going on would swap the rows back.
        std::swap_ranges(pixels.begin() + y * SIDE * 4, pixels.begin() + (y + 1) * SIDE * 4,
                         pixels.begin() + (SIDE - 1 - y) * SIDE * 4);
    }
    // The red batch (sequence 1) draws over the blue one (sequence 0) where
    // they overlap, below the middle.
    const size_t middle = (size_t(41) * SIDE + SIDE / 2) * 4;
    // Row 41, column 32 lies just under the centre. At x = 0 both triangles reach from y = -40 up
    // to 0, so the pixel is in both and its red and blue bytes tell which was drawn last.
    EXPECT_GT(pixels[middle], 128);
    EXPECT_LT(pixels[middle + 2], 64);
    // Both batches drew: the sky is not just its clear colour.
    size_t lit = 0;
    // Alpha is left out because the clear colour already has it at 1, which would count every
    // pixel as lit.
    for (size_t i = 0; i < pixels.size(); i += 4) lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    EXPECT_GT(lit, size_t(SIDE));
    EXPECT_TRUE(ForwardList(*model, 0).Contains(PUSH_TO_FARPLANE));
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        pixels, SIDE, SIDE, std::string(TVK_GOLDEN_DIR) + "/sky_model.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    // The model's textures go before the core's atlases.
    Manager().DestroySkyBox(sky);
    // This test still holds the sky after the manager has destroyed its entry, so what it refers
    // to is released by hand.
    sky->Clear();
}

}  // namespace
}  // namespace tvk::graphics
