// Views through the frame renderer on the device: which passes are prepared
// and run by each form of RenderView and pass set, what a view without
// passes leaves alone, the drawable lists, and the pass set of a view.
#include "graphics/marrow7/renderer/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "assert_capture.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "math/matrix/projection.h"
#include "tweaky/container.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics {
namespace {

// Records each call as "<name>:<step>"; Begin can refuse.
class RecordingPass final : public RenderPass {
public:
    // Keeps a plain pointer to the log, which has to outlive the pass. Several passes share one
    // log, so its order is the order of steps across the whole view.
    RecordingPass(RenderPassType type, std::string name, std::vector<std::string>* log, bool begins = true)
        : RenderPass(type), m_name(std::move(name)), m_log(log), m_begins(begins) {}
    void PreparePass(MW7Core&, EffectManager&, const SceneViewData&, DrawableQueue& queue) override {
        m_log->push_back(m_name + ":prepare");
        // The group size at this moment tells a test whether elements were gathered before the
        // passes were prepared.
        m_seenGroupSize = queue.GetGroupSize(DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY);
    }
    bool BeginPass(render::DrawCallState&, render::RenderContext&, EffectManager&, const SceneViewData&,
                   const DrawableQueue&) override {
        // Logged before the answer is given, so a refused pass still leaves its begin step in the
        // log.
        m_log->push_back(m_name + ":begin");
        return m_begins;
    }
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override {
        m_log->push_back(m_name + ":render");
        // Draws group 0 of the geometry pass whatever type this pass was created with. The sort
        // has to come first, since the keys decide which quad ends up on top.
        queue.SortGroup(DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY);
        queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY, effects);
    }
    void EndPass(render::DrawCallState&, render::RenderContext&, EffectManager&, const DrawableQueue&) override {
        m_log->push_back(m_name + ":end");
    }
    void RenderDebug(EffectManager&, DrawableQueue&) override { m_log->push_back(m_name + ":debug"); }
    // The button's text is the pass name, which lets the tweak test read from the panel which
    // passes registered and in what order.
    void RegisterTweakVarsOcclusion(tweak::Container& c) override { c.AddButton(m_name.c_str(), nullptr); }
    // No test gathers 99 elements, so a pass that was never prepared cannot be mistaken for one
    // that saw an empty group.
    size_t m_seenGroupSize = 99;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_begins;
};

// Puts one quad into group 0 of the geometry pass at each gather.
class QuadDrawable final : public Drawable {
public:
    QuadDrawable(test::QuadPainter* painter, test::Colour colour, int id, std::vector<int>* gathers)
        : m_painter(painter), m_colour(colour), m_id(id), m_gathers(gathers) {}
    void GatherDrawableElements(DrawableQueue& queue, MW7Core&, const SceneViewData&, const EffectManager&) override {
        m_gathers->push_back(m_id);
        // The id doubles as the sort key. The quad covers the full 96 by 64 target, so the colour
        // left at the end is that of the highest key. A new element is made at every gather and
        // handed to the queue, while the drawable itself stays owned by the test.
        queue.AddDrawable(DrawableSortKey(m_id),
                          DrawableElementPtr(new test::QuadElement(m_painter, {0, 0, 96, 64}, m_colour, 0, nullptr, m_id)),
                          this, DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY);
    }

private:
    test::QuadPainter* m_painter;
    test::Colour m_colour;
    int m_id;
    std::vector<int>* m_gathers;
};

DrawableQueue::ConfigList GeometryConfig() {
    DrawableQueue::ConfigList configs;
    configs.push_back({RenderPassType::GEOMETRY, 64, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    return configs;
}

class RendererTest : public test::CoreDrawFixture {
protected:
    void SetUp() override {
        CoreDrawFixture::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this check the code
        // would go on to build a renderer for a test that has been skipped.
        if (IsSkipped()) return;
        m_renderer = std::make_unique<Renderer>(m_core.get(), GeometryConfig(), 8, 2);
    }
    void TearDown() override {
        // The renderer was given m_core as a plain pointer, so it is destroyed before the base
        // class takes the fixture down.
        m_renderer.reset();
        CoreDrawFixture::TearDown();
    }
    EffectManager& Effects() { return m_core->GetEffectManager(); }
    std::unique_ptr<Renderer> m_renderer;
    std::vector<std::string> m_log;
    std::vector<int> m_gathers;
};

TEST_F(RendererTest, ViewWithoutPassesGathersButPreparesAndRunsNothing) {
    QuadDrawable drawable(m_painter.get(), test::RED, 1, &m_gathers);
    m_renderer->AddDrawable(&drawable);
    // Held by value, so it stays as a snapshot even if rendering changes the effect's own
    // transforms.
    const ViewTransforms before = Effects().GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS).GetViewTransforms();
    SceneViewData view;
    math::Matrix44T<float> viewMatrix;
    // Moves the view off its default matrix, so that an unchanged effect afterwards means this
    // view's transforms were not applied.
    viewMatrix.SetPos(math::Vector3T<float>(5.0f, 6.0f, 7.0f));
    view.SetTransforms(viewMatrix, math::Matrix44T<float>());
    m_painter->Clear(test::BLACK);
    m_renderer->RenderView(GraphEntityList(), view, nullptr, Effects(), false, RenderPassBitSet());
    // Gathering does not depend on the passes: the drawable is asked once, yet the target stays
    // black because no pass draws its quad.
    EXPECT_EQ(m_gathers, std::vector<int>{1});
    EXPECT_EQ(m_painter->Read(40, 30), test::BLACK);
    const ViewTransforms after = Effects().GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS).GetViewTransforms();
    EXPECT_EQ(after.GetViewMatrix()[3], before.GetViewMatrix()[3]);
}

TEST_F(RendererTest, PassSetSelectsWhatIsPreparedAndRunByForm) {
    RecordingPass shadow(RenderPassType::SUN_SHADOW_CASCADE, "shadow", &m_log);
    RecordingPass geometry(RenderPassType::GEOMETRY, "geometry", &m_log);
    SceneViewData view;
    view.RenderPassPushBack(&shadow);
    view.RenderPassPushBack(&geometry);
    // A set holding one type, which selects the geometry pass and leaves out the shadow pass
    // although it was pushed first.
    RenderPassBitSet only3;
    only3.AddRenderPass(RenderPassType::GEOMETRY);
    struct Case {
        const char* form;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> onlyGeometry = {"geometry:prepare", "geometry:begin", "geometry:render",
                                                   "geometry:end"};
    // What the queue form logs: the set limits which passes run but not which are prepared, so the
    // shadow pass appears with its prepare step alone.
    const std::vector<std::string> allPrepared = {"shadow:prepare", "geometry:prepare", "geometry:begin",
                                                  "geometry:render", "geometry:end"};
    m_log.clear();
    m_renderer->RenderView(GraphEntityList(), view, nullptr, Effects(), false, only3);
    EXPECT_EQ(m_log, onlyGeometry) << "entity-list form";
    m_log.clear();
    // The split form takes the set twice, once for preparing and once for running. Together the
    // two calls must log the same steps as the single entity-list call.
    m_renderer->RenderViewBegin(view, Effects(), only3);
    m_renderer->RenderViewRenderPasses(view, MW7Core::GetRenderContext(), false, Effects(), only3);
    EXPECT_EQ(m_log, onlyGeometry) << "begin and run with the set";
    m_log.clear();
    m_renderer->RenderView(view, Effects(), false, only3);
    EXPECT_EQ(m_log, allPrepared) << "queue form";
    // The scene-graph form prepares before it gathers, and runs every pass.
    m_log.clear();
    // The last argument turns on debug drawing, which follows the end step of each pass and comes
    // before the next pass begins.
    m_renderer->RenderView(1u, 0, view, nullptr, Effects(), true);
    EXPECT_EQ(m_log, (std::vector<std::string>{"shadow:prepare", "geometry:prepare", "shadow:begin", "shadow:render",
                                               "shadow:end", "shadow:debug", "geometry:begin", "geometry:render",
                                               "geometry:end", "geometry:debug"}));
}

TEST_F(RendererTest, RefusedBeginSkipsRenderEndAndDebugAndTheViewGoesOn) {
    RecordingPass refused(RenderPassType::GEOMETRY, "a", &m_log, false);
    RecordingPass next(RenderPassType::FORWARD_LIGHTING, "b", &m_log);
    SceneViewData view;
    view.RenderPassPushBack(&refused);
    view.RenderPassPushBack(&next);
    // An empty set means no restriction, not that nothing is selected: both passes are prepared
    // and begun here.
    m_renderer->RenderView(view, Effects(), true, RenderPassBitSet());
    // All passes are prepared before the first one begins. After the refusal, pass a logs nothing
    // more, and b still runs through to its debug step.
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:prepare", "b:prepare", "a:begin", "b:begin", "b:render", "b:end",
                                               "b:debug"}));
}

TEST_F(RendererTest, GatheredQuadsAreDrawnInKeyOrderAndTheViewTransformsReachTheEffect) {
    RecordingPass geometry(RenderPassType::GEOMETRY, "geometry", &m_log);
    QuadDrawable red(m_painter.get(), test::RED, 1, &m_gathers);
    QuadDrawable green(m_painter.get(), test::GREEN, 2, &m_gathers);
    m_renderer->AddDrawable(&green);
    m_renderer->AddDrawable(&red);  // gathered last, but its key (1) sorts first
    SceneViewData view;
    view.RenderPassPushBack(&geometry);
    math::Matrix44T<float> projection;
    // Near plane 10 and far plane 1000, the two distances looked for in the effect's z-buffer
    // parameters below.
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.5f, 10.0f, 1000.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    view.SetTransforms(math::Matrix44T<float>(), projection);
    m_painter->Clear(test::BLACK);
    m_renderer->RenderView(GraphEntityList(), view, nullptr, Effects(), false, RenderPassBitSet());
    EXPECT_EQ(m_gathers, (std::vector<int>{2, 1}));  // insertion order
    // The entity-list form gathers first, so PreparePass already sees both quads. In the
    // scene-graph form preparation comes before the gather.
    EXPECT_EQ(geometry.m_seenGroupSize, 2u);          // gathered before the passes were prepared
    // Drawing in gather order would leave red, since the red drawable was added last.
    EXPECT_EQ(m_painter->Read(40, 30), test::GREEN);  // key 2 draws last
    const auto& effect = Effects().GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    // The view was given only matrices, so near and far have to be recovered from the projection:
    // w holds 10 and z holds 1000. The far plane gets the wider tolerance.
    EXPECT_NEAR(effect.GetZBufferParams().w, 10.0f, 1e-2f);
    EXPECT_NEAR(effect.GetZBufferParams().z, 1000.0f, 1.0f);
    // A second gather starts from empty groups.
    m_renderer->RenderView(GraphEntityList(), view, nullptr, Effects(), false, RenderPassBitSet());
    // Had the first gather's elements stayed in the queue, the size would be 4.
    EXPECT_EQ(m_renderer->GetDrawableQueue().GetGroupSize(DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY), 2u);
}

TEST_F(RendererTest, DrawableAddedTwiceIsOneEntryAndRemovalMovesTheLastIn) {
    std::vector<std::unique_ptr<QuadDrawable>> drawables;
    for (int i = 0; i < 4; ++i) {
        drawables.push_back(std::make_unique<QuadDrawable>(m_painter.get(), test::RED, i, &m_gathers));
        m_renderer->AddDrawable(drawables.back().get());
    }
    // Adding a drawable that is already listed changes nothing, so the size stays 4 and it will be
    // gathered once per view.
    m_renderer->AddDrawable(drawables[1].get());
    ASSERT_EQ(m_renderer->GetDrawables().size(), 4u);
    // Removal fills the gap with the last entry instead of shifting the rest: 0, 1, 2, 3 without 1
    // becomes 0, 3, 2. The gather order of the remaining drawables can therefore change.
    m_renderer->RemoveDrawable(drawables[1].get());
    EXPECT_EQ(m_renderer->GetDrawables(),
              (std::vector<Drawable*>{drawables[0].get(), drawables[3].get(), drawables[2].get()}));
    QuadDrawable stranger(m_painter.get(), test::RED, 9, &m_gathers);
    // Removing a drawable that was never added leaves the list as it is.
    m_renderer->RemoveDrawable(&stranger);
    EXPECT_EQ(m_renderer->GetDrawables().size(), 3u);
}

TEST_F(RendererTest, ForwardGroupsFollowTheMaterialSortSwitchAtEachGather) {
    SceneViewData view;
    // A reference into the renderer's own queue, so the checks below see what each gather did to
    // the groups.
    DrawableGroupList& forward = m_renderer->GetDrawableQueue().GetRenderPassDrawableGroups(RenderPassType::FORWARD_LIGHTING);
    for (bool byMaterial : {false, true}) {
        ForwardLightingPassSettings::m_sortByMaterial = byMaterial;
        // The switch takes effect here and not when it is assigned, so each turn has to gather
        // before it checks the key types.
        m_renderer->GatherDrawableElements(GraphEntityList(), view, nullptr, Effects());
        const DrawableSortKeyType expected =
            byMaterial ? DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR : DrawableSortKeyType::LAYER_NEAR_TO_FAR;
        EXPECT_EQ(forward[0u].GetDrawableSortKeyType(), expected);
        EXPECT_EQ(forward[1u].GetDrawableSortKeyType(), expected);
        // Group 7 keeps the shader layout in both turns; of the groups checked, only 0 and 1
        // follow the switch.
        EXPECT_EQ(forward[7u].GetDrawableSortKeyType(), DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR);
    }
}

TEST(SceneViewDataTest, PoppingOneOfTwoPassesOfATypeKeepsTheType) {
    std::vector<std::string> log;
    RecordingPass a(RenderPassType::GEOMETRY, "a", &log);
    RecordingPass b(RenderPassType::GEOMETRY, "b", &log);
    RecordingPass c(RenderPassType::POINT_LIGHT_SHADOW, "c", &log);
    SceneViewData view;
    view.RenderPassPushBack(&a);
    view.RenderPassPushBack(&c);
    // The push order is a, c, b, which puts the two geometry passes on either side of the shadow
    // pass.
    view.RenderPassPushBack(&b);
    EXPECT_TRUE(view.HasShadowPass());
    // Two passes match, and the search from the front returns the one pushed first.
    EXPECT_EQ(view.GetRenderPass(RenderPassType::GEOMETRY), &a);
    view.RenderPassPopBack();
    // Popping removed b, and a still carries the type. Clearing the popped type's bit directly
    // would have lost it.
    EXPECT_TRUE(view.HasRenderPass(RenderPassType::GEOMETRY));
    view.RenderPassPopBack();
    EXPECT_FALSE(view.HasShadowPass());
    // With c gone only a remains, and GEOMETRY is bit 3, so the whole set equals 8.
    EXPECT_EQ(view.GetRenderPassBits().GetBits(), 1u << 3);
    view.RenderPassPopBack();
    EXPECT_EQ(view.GetRenderPassBits().GetBits(), 0u);
    EXPECT_EQ(view.GetRenderPass(RenderPassType::GEOMETRY), nullptr);
    // Installed just before the pop that is expected to assert, so the count of 1 belongs to that
    // call alone. The pop on an empty list then returns without touching it.
    tvk::test::AssertCapture capture;
    view.RenderPassPopBack();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "!m_renderPasses.empty()");
}

TEST(SceneViewDataTest, FlagsAndClearKeepWhatTheyShould) {
    SceneViewData view;
    // The flag is a negative one, so a new view with no flags set does use async resources.
    EXPECT_TRUE(view.UseAsyncRenderingResources());
    EXPECT_FALSE(view.IsForwardPassOnly());
    view.SetRenderFlags(SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES | SceneViewData::RENDER_FLAG_FORWARD_PASS_ONLY);
    EXPECT_FALSE(view.UseAsyncRenderingResources());
    EXPECT_TRUE(view.IsForwardPassOnly());
    view.SetOcclusionTestEnabled(true);
    view.GetRenderTargetViewports().push_back(render::Viewport());
    view.GetStippleNearClipParams().m_distance = 3.0f;
    // Clear resets the viewports and the stipple distance, while the occlusion switch and the
    // render flags set above have to survive it.
    view.Clear();
    EXPECT_TRUE(view.GetRenderTargetViewports().empty());
    EXPECT_EQ(view.GetStippleNearClipParams().m_distance, 0.0f);
    EXPECT_TRUE(view.GetOcclusionTestEnabled());
    EXPECT_FALSE(view.UseAsyncRenderingResources());
}

TEST(RenderPassTest, TweaksListTheSwitchesThenEveryLivePassInOrder) {
    std::vector<std::string> log;
    // Held by pointer so that it can be destroyed while the other passes come and go.
    auto first = std::make_unique<RecordingPass>(RenderPassType::GEOMETRY, "first", &log);
    RecordingPass second(RenderPassType::QUERY, "second", &log);
    // Destroying a pass takes it off the list of live passes, so its name must be missing from the
    // panel.
    first.reset();
    RecordingPass third(RenderPassType::QUERY, "third", &log);
    tweak::Container panel;
    RenderPass::RegisterTweakVars(panel);
    std::vector<std::string> names;
    for (const auto& child : panel.GetChildren()) names.push_back(child->GetText());
    // The two shared switches come first, then the live passes in the order they were constructed.
    EXPECT_EQ(names, (std::vector<std::string>{"Use Async Rasterisation", "Use Async Reprojection", "second", "third"}));
    // The switch is static and shared by every pass in the process, so its value is saved here and
    // put back at the end. The check in between is not fatal, so the restore runs even if it
    // fails.
    const bool before = RenderPass::m_useAsyncReprojection;
    tweak::test::Toggle(panel.FindCheckBox("Use Async Reprojection"));
    EXPECT_EQ(RenderPass::m_useAsyncReprojection, !before);
    RenderPass::m_useAsyncReprojection = before;
}

}  // namespace
}  // namespace tvk::graphics
