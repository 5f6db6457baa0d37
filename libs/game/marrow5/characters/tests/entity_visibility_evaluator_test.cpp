// How much of a character the screen shows: the smoothing towards the mean
// of the samples, a sample from the counted pixels and the screen rectangle,
// the query the evaluator gives the model and takes away, the start values
// and the sample timer; then real GPU queries on Mesa for a character in
// full view and one hidden behind another.
#include "game/marrow5/characters/entity_visibility_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/characters/tests/character_fixture.h"
#include "game/marrow5/characters/tests/entity_drawable.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_material.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "math/matrix/projection.h"

namespace tvk::characters_test {
namespace {

using Evaluator = EntityVisibilityEvaluator;
using Rect = math::Rect<int>;
using V2 = math::Vector2T<float>;

TEST(EntityVisibilitySmoothing, RisesAtTwoFallsAtFiveAndNeverPassesTheMean) {
    struct Case {
        float visibility, mean, frameTime, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.1f, 0.2f},         // up: 1 x 0.1 x 2
        {0.5f, 1.0f, 0.01f, 0.51f},       //
        {0.0f, 1.0f, 0.5f, 1.0f},         // lands on the mean
        {0.0f, 1.0f, 1.0f, 1.0f},         // would be 2
        {0.0f, 0.4f, 1000.0f, 0.4f},      // a frame of minutes
        {0.2f, 0.4f, 1e-6f, 0.2000004f},  // tiny
        {1.0f, 0.0f, 0.1f, 0.5f},         // down: 1 x 0.1 x 5
        {1.0f, 0.0f, 0.2f, 0.0f},         // lands on the mean
        {1.0f, 0.5f, 0.25f, 0.5f},        // would be 0.375
        {1.0f, 0.0f, 1000.0f, 0.0f},      //
        {0.9f, 0.1f, 1e-6f, 0.899996f},   // tiny
        {0.3f, 0.3f, 0.5f, 0.3f},         // at the mean
        {0.7f, 0.1f, 0.0f, 0.7f},         // no time, no move
    };
    for (const Case& c : cases) {
        const float got = Evaluator::Smooth(c.visibility, c.mean, c.frameTime);
        EXPECT_FLOAT_EQ(got, c.expected) << c.visibility << " to " << c.mean << " over " << c.frameTime;
        if (c.visibility <= c.mean) {
            EXPECT_LE(got, c.mean);
        } else {
            EXPECT_GE(got, c.mean);
        }
    }
}

TEST(EntityVisibilitySample, CountedPixelsAgainstAShareOfTheRectangleOnTheQueryTarget) {
    // A 640 x 480 view over a 320 x 240 target halves both sides: the box of
    // 200 x 100 is 100 x 50 there, and 0.175 of that is 875 pixels.
    const Rect view(0, 0, 640, 480);
    const V2 target(320.0f, 240.0f);
    struct Case {
        const char* what;
        uint32_t passed;
        V2 target;
        Rect box, view;
        float expected;
    };
    const Case cases[] = {
        {"part", 350, target, Rect(100, 100, 200, 100), view, 0.4f},
        {"exactly the area", 875, target, Rect(100, 100, 200, 100), view, 1.0f},
        {"more than the area", 876, target, Rect(100, 100, 200, 100), view, 1.0f},
        {"far more", 100000, target, Rect(100, 100, 200, 100), view, 1.0f},
        {"nothing passed", 0, target, Rect(100, 100, 200, 100), view, 0.0f},
        {"clipped to the view", 175, target, Rect(-100, 0, 200, 100), view, 0.4f},
        {"off the view", 0, target, Rect(700, 0, 50, 50), view, 1.0f},
        {"no rectangle", 0, target, Rect(0, 0, 0, 0), view, 1.0f},
        {"no target", 0, V2(0.0f, 0.0f), Rect(100, 100, 200, 100), view, 1.0f},
        {"a view of no size", 0, target, Rect(100, 100, 200, 100), Rect(0, 0, 0, 480), 1.0f},
    };
    for (const Case& c : cases) {
        const float got = Evaluator::Sample(c.passed, c.target, c.box, c.view);
        EXPECT_FLOAT_EQ(got, c.expected) << c.what;
        EXPECT_FALSE(std::isnan(got)) << c.what;
    }
    // Above the area the sample is 1 itself, not a rounding of it.
    EXPECT_EQ(Evaluator::Sample(100000, target, Rect(100, 100, 200, 100), view), 1.0f);
}

TEST(EntityVisibilityStart, AFreshEvaluatorSeesAllOfItsCharacter) {
    const Evaluator evaluator;
    EXPECT_EQ(evaluator.GetVisibility(), 1.0f);
    EXPECT_EQ(evaluator.GetSampleTimer(), 0.0f);
    EXPECT_EQ(evaluator.GetHistory().GetMean(), 1.0f);
    EXPECT_FALSE(evaluator.GetHistory().HasValues());
    for (float v : evaluator.GetHistory().GetValues()) EXPECT_EQ(v, 1.0f);
}

// A character with a bare model of its own and a rectangle on a 640 x 480
// view. Nothing draws: every query counts 0 pixels, so a sample is 0 where
// the rectangle meets the view and 1 where it does not.
class EntityVisibilityTest : public CharacterFixture {
protected:
    static constexpr float FRAME = EntityVisibilityEvaluator::VISIBILITY_SAMPLING_INTERVAL_MS;

    void SetUp() override {
        CharacterFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NE(m_core->GetScenePasses(), nullptr);
        m_model = make_shared<graphics::Model>();
        m_walker->GetAnimatedModel().SetCurrentModel(m_model);
        PlaceRectangle(100, 100);
    }
    void TearDown() override {
        if (m_walker != nullptr) m_walker->GetAnimatedModel().SetCurrentModel(nullptr);
        m_model.reset();
        CharacterFixture::TearDown();
    }
    // An 80 x 140 rectangle from (x, y).
    void PlaceRectangle(int x, int y) {
        math::Capsule2D& capsule = m_walker->GetBoundingCapsule();
        capsule = math::Capsule2D({x + 40, y + 40}, {x + 40, y + 100}, 40);
        capsule.m_valid = 1;
    }
    void Update(bool enabled, float frameTime) {
        m_evaluator.Update(enabled, *m_walker, frameTime, *m_core, VIEW);
    }
    float Mean() const { return m_evaluator.GetHistory().GetMean(); }

    static inline const Rect VIEW{0, 0, 640, 480};
    shared_ptr<graphics::Model> m_model;
    Evaluator m_evaluator;
};

TEST_F(EntityVisibilityTest, TheFirstEnabledFrameGivesTheModelAQueryAndTakesNoSample) {
    m_walker->GetAnimatedModel().SetCurrentModel(nullptr);
    Update(true, FRAME);
    EXPECT_EQ(m_model->GetGeometryQuery(), nullptr) << "not the character's model now";
    m_walker->GetAnimatedModel().SetCurrentModel(m_model);

    Update(true, 0.5f);
    const shared_ptr<graphics::GeometryQuery> query = m_model->GetGeometryQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetType(), render::QueryType::SAMPLES_PASSED);
    EXPECT_TRUE(query->IsDestructive() || !query->IsValid()) << "it needs the query pass's own cleared depth";
    EXPECT_NE(m_core->GetGeometryQueryManager().GetQueryPassMode(), graphics::GeometryQueryManager::QUERY_PASS_OFF);
    EXPECT_FALSE(m_evaluator.GetHistory().HasValues());
    EXPECT_EQ(m_evaluator.GetSampleTimer(), 0.0f);
    EXPECT_EQ(m_evaluator.GetVisibility(), 1.0f);

    Update(true, FRAME);
    EXPECT_TRUE(m_evaluator.GetHistory().HasValues());
    EXPECT_EQ(m_model->GetGeometryQuery(), query) << "kept";
}

TEST_F(EntityVisibilityTest, DisabledTheCharacterIsFullyVisibleAtOnceAndItsQueryIsDropped) {
    Update(true, FRAME);
    for (int i = 0; i < 60; ++i) Update(true, FRAME);
    const float low = m_evaluator.GetVisibility();
    ASSERT_LT(low, 0.5f);

    // Without a model nothing changes, however long the frame.
    m_walker->GetAnimatedModel().SetCurrentModel(nullptr);
    Update(true, 10.0f);
    Update(false, 10.0f);
    EXPECT_EQ(m_evaluator.GetVisibility(), low);
    m_walker->GetAnimatedModel().SetCurrentModel(m_model);

    Update(false, FRAME);
    EXPECT_EQ(m_evaluator.GetVisibility(), 1.0f) << "no smoothing";
    EXPECT_EQ(m_model->GetGeometryQuery(), nullptr);
    EXPECT_EQ(m_core->GetGeometryQueryManager().GetQueryPassMode(), graphics::GeometryQueryManager::QUERY_PASS_OFF);
    // Enabled again: a new query, and the old history goes on from there.
    const float mean = Mean();
    Update(true, FRAME);
    EXPECT_NE(m_model->GetGeometryQuery(), nullptr);
    EXPECT_EQ(Mean(), mean);
    EXPECT_EQ(m_evaluator.GetVisibility(), 1.0f);
}

TEST_F(EntityVisibilityTest, TheFirstTenSamplesAverageWithTheFullStartAndNoneIsNaN) {
    Update(true, FRAME);
    float previous = m_evaluator.GetVisibility();
    for (int i = 1; i <= 12; ++i) {
        Update(true, FRAME);  // one interval: one sample each
        const float visibility = m_evaluator.GetVisibility();
        EXPECT_FLOAT_EQ(Mean(), float(std::max(0, 10 - i)) * 0.1f) << i;
        EXPECT_FALSE(std::isnan(visibility)) << i;
        EXPECT_LT(visibility, previous) << i;
        EXPECT_GE(visibility, Mean()) << i;
        previous = visibility;
    }
}

TEST_F(EntityVisibilityTest, ARectangleOffTheViewOrNoQueryTargetSamplesFullyVisible) {
    graphics::QueryPass& pass = m_core->GetScenePasses()->m_queryPass;
    const uint32_t width = pass.GetOcclusionTargetWidth(), height = pass.GetOcclusionTargetHeight();
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    Update(true, FRAME);
    struct Case {
        const char* what;
        int x, y;
        uint32_t width, height;
        float mean;  // after the sample, from a full start
    };
    const Case cases[] = {
        {"off to the right", 640, 100, width, height, 1.0f}, {"off above", 100, -140, width, height, 1.0f},
        {"no target", 100, 100, 0, 0, 1.0f},                 {"no target height", 100, 100, width, 0, 1.0f},
        {"on the view", 600, 100, width, height, 0.9f},
    };
    for (const Case& c : cases) {
        PlaceRectangle(c.x, c.y);
        pass.SetQueryRenderTargetSize(c.width, c.height);
        m_evaluator = Evaluator();
        Update(true, FRAME);  // the model keeps its query: this one samples
        EXPECT_TRUE(m_evaluator.GetHistory().HasValues()) << c.what;
        EXPECT_FLOAT_EQ(Mean(), c.mean) << c.what;
    }
    pass.SetQueryRenderTargetSize(width, height);
}

TEST_F(EntityVisibilityTest, TheSampleTimerKeepsItsRemainder) {
    struct Case {
        const char* what;
        float first, then;
        int frames, samples;
    };
    const Case cases[] = {
        // -0.045 needs six intervals to climb above 0: a sample on each of
        // the next frames until then, even with no time passing.
        {"a long frame, then none", 0.045f, 0.0f, 7, 6},
        // 0.36 intervals a frame: frames 1, 3, 6 and 9 of 10.
        {"short frames", 0.003f, 0.003f, 10, 4},
    };
    for (const Case& c : cases) {
        m_evaluator = Evaluator();
        m_model->SetGeometryQuery(nullptr);
        Update(true, c.first);  // gives the query only
        for (int frame = 0; frame < c.frames; ++frame) Update(true, frame == 0 ? c.first : c.then);
        EXPECT_FLOAT_EQ(Mean(), float(10 - c.samples) * 0.1f) << c.what;
        EXPECT_GT(m_evaluator.GetSampleTimer(), 0.0f) << c.what;
    }
    m_evaluator = Evaluator();
    m_model->SetGeometryQuery(nullptr);
    Update(true, 0.045f);
    Update(true, 0.045f);
    EXPECT_FLOAT_EQ(m_evaluator.GetSampleTimer(), -0.045f + FRAME);
}

// A character drawn through the renderer as the scene would: its animated
// model poses and places what it gathers.
using CharacterDrawable = game::EntityDrawable;

class EntityVisibilityQueryTest : public CharacterFixture {
protected:
    static constexpr int SIDE = 240;

    shared_ptr<NPCEntity> Wanderer(int slot, const CoordFine& at) {
        shared_ptr<NPCEntity> npc = MakeNpc(slot);
        npc->SetAppearanceNPC(WANDERER_NPC);
        npc->TeleportFine(at, true);
        npc->SetHiddenByOtherEntity(false);
        EXPECT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
        return npc;
    }
    static graphics::ViewTransforms ViewFrom(const V3& eye, const V3& at) {
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, eye, at, V3(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.0f, 1.0f, 2000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        graphics::ViewTransforms transforms;
        transforms.Set(view, projection);
        return transforms;
    }
    // One frame of the forward pass and the query pass over the drawables.
    void Draw(const std::vector<graphics::Drawable*>& drawables, const graphics::ViewTransforms& transforms) {
        using namespace graphics;
        ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
        SceneViewData sceneView;
        sceneView.SetTransforms(transforms);
        sceneView.RenderPassPushBack(&forward);
        sceneView.RenderPassPushBack(&m_core->GetScenePasses()->m_queryPass);
        sceneView.GetRenderTargets().m_renderTargets = m_targets.get();
        sceneView.GetRenderTargets().m_clearColour = math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f);
        sceneView.GetRenderTargets().m_clearDepth = 1.0f;
        sceneView.GetRenderTargets().m_flags =
            render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH;
        render::Viewport viewport;
        viewport.m_Width = viewport.m_Height = SIDE;
        sceneView.GetRenderTargetViewports().push_back(viewport);
        sceneView.SetRenderFlags(SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);
        DrawableQueue::ConfigList configs;
        for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::QUERY}) {
            DrawableQueue::RenderPassDrawableGroupsConfig config;
            config.m_renderPass = pass;
            config.m_reserveCount = 16;
            configs.push_back(config);
        }
        Renderer renderer(m_core.get(), configs, 1, 0);
        for (Drawable* drawable : drawables) renderer.AddDrawable(drawable);
        renderer.RenderView(GraphEntityList(), sceneView, nullptr, m_core->GetEffectManager(), false,
                            RenderPassBitSet());
        renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();
    }
    shared_ptr<render::RenderTargets> m_targets;
};

// The query pass draws into its own depth target, cleared, so what hides a
// character there is what that pass draws before the queries: models of a
// cutout material. The one in front is made one.
TEST_F(EntityVisibilityQueryTest, ACharacterInFullViewIsSeenAndOneBehindAnotherIsNot) {
    m_targets = SquareTargets("Visibility", SIDE);
    ASSERT_NE(m_targets, nullptr);
    graphics::QueryPass& pass = m_core->GetScenePasses()->m_queryPass;
    const CoordFine at = Tile(-3, 5);
    shared_ptr<NPCEntity> subject = Wanderer(9, at);
    shared_ptr<NPCEntity> blocker = Wanderer(10, Tile(-3, 4));
    ASSERT_NE(subject->GetAnimatedModel().GetCurrentModel(), nullptr);
    ASSERT_NE(blocker->GetAnimatedModel().GetCurrentModel(), nullptr);
    for (const auto& instance : blocker->GetAnimatedModel().GetCurrentModel()->GetBatchList()) {
        instance->GetMaterial().SetOption(graphics::ModelMaterial::TRANSPARENCY_CUTOUT, true);
    }
    const V3 centre = subject->GetNode()->GetTranslation() + V3(0.0f, 120.0f, 0.0f);
    const graphics::ViewTransforms transforms = ViewFrom(centre + V3(0.0f, 60.0f, -330.0f), centre);
    // The screen capsule from the same view, as the picking pass fills it.
    ASSERT_TRUE(subject->GetBoundingCapsule().FillFromAABB(transforms.GetProjMatrix(), transforms.GetViewProjMatrix(),
                                                           SIDE, SIDE, subject->GetWorldAABB()));
    const Rect view(0, 0, SIDE, SIDE);
    CharacterDrawable subjectDrawable(*subject), blockerDrawable(*blocker);
    Evaluator evaluator;
    constexpr float FRAME = 1.0f / 60.0f;

    // The first frame gives the query. Each frame the host sets the pass to
    // the mode the queries asked for as the frame began: its own depth
    // target once the query has its objects (made as it is first gathered).
    evaluator.Update(true, *subject, FRAME, *m_core, view);
    const shared_ptr<graphics::GeometryQuery> query = subject->GetAnimatedModel().GetCurrentModel()->GetGeometryQuery();
    ASSERT_NE(query, nullptr);

    // A frame: the logic, the evaluation (between frames, where the last
    // frame's counts have been prepared), then the drawing. Results come
    // frames late: frames until one is in, then a second more so that the
    // history holds only samples of what is drawn now.
    bool ready = false;
    uint32_t result = 0;
    const auto frame = [&](const std::vector<graphics::Drawable*>& drawables) {
        pass.SetMode(m_core->GetQueryPassMode());
        ready = query->IsResultReady();
        result = query->GetResult();
        FrameTime::NewFrame();
        for (NPCEntity* npc : {subject.get(), blocker.get()}) {
            npc->MainLogic(*m_core, m_tick, npc->GetNode()->GetWorldTransformationMatrix());
        }
        evaluator.Update(true, *subject, FRAME, *m_core, view);
        Draw(drawables, transforms);
    };
    int frames = 0;
    EXPECT_TRUE(FramesUntil([&] {
        frame({&subjectDrawable});
        if (ready && result > 0) ++frames;
        return frames > 60;
    }));
    EXPECT_EQ(pass.GetMode(), graphics::QueryPass::MODE_OWNED_TARGET);
    const uint32_t seen = result;
    EXPECT_GT(seen, 0u);
    EXPECT_GT(evaluator.GetVisibility(), 0.9f) << "seen " << seen;
    EXPECT_GT(evaluator.GetHistory().GetMin(), 0.9f);

    // The other one steps in front, nearer to the eye.
    frames = 0;
    EXPECT_TRUE(FramesUntil([&] {
        frame({&subjectDrawable, &blockerDrawable});
        if (ready && result < seen / 10) ++frames;
        return frames > 60;
    }));
    EXPECT_LT(result, seen / 10);
    EXPECT_LT(evaluator.GetVisibility(), 0.2f) << "seen " << result << " of " << seen;

    pass.SetMode(graphics::QueryPass::MODE_OFF);
    subject->GetAnimatedModel().GetCurrentModel()->SetGeometryQuery(nullptr);
    render::RenderTargets::SafeReset(m_targets);
    subject->Destruct();
    blocker->Destruct();
}

}  // namespace
}  // namespace tvk::characters_test
