// A complete model on Mesa gathers its geometry elements for the passes of a
// view: the group by alpha mode, the level of detail by pass, the order byte
// of the key, the highlight and query elements, the draw switches of the
// forward pass, and the element pool running over.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/shadow_ranges.h"
#include "graphics/marrow7/materials/effects/fog_effect.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model_drawable.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "hal/render/textures/texture_2d.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// A pass of the view that gathering only reads the type of.
class TypedPass final : public RenderPass {
public:
    explicit TypedPass(RenderPassType type) : RenderPass(type) {}
    void Render(MW7Core&, const render::DrawCallState&, EffectManager&, const SceneViewData&, DrawableQueue&) override {}
};

// Builds one group configuration per scene pass type, type 6 excepted. The reserve of 8 does for
// tests that queue a handful of elements; the pool test asks for 5000 because it puts 4097 into a
// single pass.
DrawableQueue::ConfigList AllPasses(uint64_t reserve = 8) {
    DrawableQueue::ConfigList configs;
    for (int pass = 0; pass < SCENE_RENDER_PASS_NTYPES; ++pass) {
        if (pass == 6) continue;
        DrawableQueue::RenderPassDrawableGroupsConfig config;
        config.m_renderPass = RenderPassType(pass);
        config.m_reserveCount = reserve;
        configs.push_back(config);
    }
    return configs;
}

// The switches a test changes, put back at its end.
struct SwitchesRestored {
    // Being a destructor, this also runs when a fatal assertion returns from the test early. It
    // sets the switches to true rather than to remembered values, so it relies on true being their
    // state when a test begins.
    ~SwitchesRestored() {
        ForwardLightingPassSettings::m_DrawMW7Materials = true;
        ForwardLightingPassSettings::m_DrawMW5Materials = true;
        ForwardLightingPassSettings::m_DrawOpaque = true;
    }
};

class ModelGatherTest : public test::RendererFixture {
protected:
    // The order matters: the base brings up the core, the queue is then built on that core's
    // thread pool, and only then are frames ticked until a model may be constructed.
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip in the base only returns from the base's own SetUp, so it has to be asked for
        // here; going on would use a core that may not exist.
        if (IsSkipped()) return;
        m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), AllPasses());
        ASSERT_TRUE(TickUntil([&] { return Model::IsReadyToConstruct(m_core.get()); }));
    }
    // The queue goes first, while the core whose thread pool it was given is still up. After a
    // skipped SetUp the pointer is null and the reset does nothing.
    void TearDown() override {
        m_queue.reset();
        RendererFixture::TearDown();
    }

    // A triangle of the plain material, placed `ahead` along the view; with
    // more levels, each level draws it fewer times (70 faces less a level,
    // enough for the upload to keep the level).
    shared_ptr<Model> Build(float ahead, size_t lods = 1) {
        cachegen::EngineBatchRecord b;
        for (size_t level = 0; level < lods; ++level) {
            // The last level has a single triangle and the ones before it step down by 70. Five
            // levels give 280, 210, 140, 70 and 1 faces; one level gives just 1.
            const size_t faces = level + 1 == lods ? 1 : 70 * (lods - 1 - level);
            b.lods.emplace_back();
            // Each face repeats the same three corners, so the levels differ in index count alone
            // and share the three positions below.
            for (size_t f = 0; f < faces; ++f) b.lods.back().insert(b.lods.back().end(), {0, 1, 2});
        }
        // One colour per triangle of level 0, hence the index count divided by 3; the other levels
        // add none.
        b.faceColours.assign(b.lods[0].size() / 3, 0x1234);
        b.positions = {{0, 0, 0}, {0, 20, 0}, {20, 0, 0}};
        b.materialPlusOne = PLAIN + 1;
        const std::vector<uint8_t> bytes =
            cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::vector<cachegen::EngineBatchRecord>{b}));
        shared_ptr<Model> model = make_shared<Model>();
        model->SetUseUncompressedTextures(true);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the model. A failed construction is therefore reported but the code
        // runs on.
        EXPECT_TRUE(model->ConstructFromModelRawMW7(ModelConstructedState::COMPLETE, m_core.get(),
                                                    PacketView(bytes.data(), bytes.size())));
        model->WaitForUpload();
        // The end of the upload wait is not taken as enough: frames are run until the model itself
        // says it can be rendered, since gathering skips a model that is not ready.
        EXPECT_TRUE(FramesUntil([&] { return model->IsReadyToRender(); }));
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        math::Matrix44T<float> place;
        // Row 3 is the translation, as points are row vectors. What lands `ahead` along the view
        // is the triangle's vertex at the origin, not the centre or nearest corner of its box,
        // which reaches 20 along x and y.
        place[3].x = forward.x * ahead;
        place[3].y = forward.y * ahead;
        place[3].z = forward.z * ahead;
        model->SetWorldTransform(place);
        return model;
    }
    // Build makes models of exactly one batch, so index 0 is the whole model. The reference is
    // good only as long as the caller keeps the model alive.
    GeometryBatchInstance& Instance(Model& model) { return *model.GetBatchList()[0]; }

    void ViewOf(std::initializer_list<RenderPassType> types) {
        // The view is emptied before m_passes, since it holds plain pointers to the passes that
        // m_passes owns.
        m_view.Clear();
        m_passes.clear();
        ScenePasses& scene = *m_core->GetScenePasses();
        for (RenderPassType type : types) {
            if (type == RenderPassType::FORWARD_LIGHTING) {
                m_view.RenderPassPushBack(&scene.m_forwardLightingPass);
            } else if (type == RenderPassType::QUERY) {
                m_view.RenderPassPushBack(&scene.m_queryPass);
            } else {
                m_passes.push_back(std::make_unique<TypedPass>(type));
                m_view.RenderPassPushBack(m_passes.back().get());
            }
        }
    }
    // Adds to whatever the queue already holds. A test that gathers more than once has to clear
    // the groups in between, or count the earlier elements too.
    void Gather(Model& model) { model.GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager()); }

    // Every element of the pass, in the order queued, with its group.
    struct Queued {
        DrawableGroupType group;
        DrawableSortKey key;
        GeometryBatch_DE* element;
    };
    // Walks the groups by rising number, so the result is ordered by group first and by queueing
    // order within a group. Tests that expect several elements list them that way.
    std::vector<Queued> InPass(RenderPassType pass) {
        std::vector<Queued> out;
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            for (DrawableElementInfo& info : m_queue->GetDrawableGroup(pass, DrawableGroupType(g)).GetDrawableElements()) {
                // The cast is sound because model gathering is the one source of elements in these
                // tests; the check on m_drawable below confirms it for each entry. The plain
                // pointer must not be used after the groups are cleared.
                out.push_back({DrawableGroupType(g), info.m_sortKey,
                               static_cast<GeometryBatch_DE*>(info.m_drawableElement.get())});
                EXPECT_EQ(info.m_drawable, &GeometryBatchDrawable::Instance());
            }
        }
        return out;
    }

    std::unique_ptr<DrawableQueue> m_queue;
    std::vector<std::unique_ptr<TypedPass>> m_passes;
};

// One gather over several passes, with five levels so that the level each pass takes can be told
// apart: 2 for the shadow, 0 for the forward pass and 4 for the minimap.
TEST_F(ModelGatherTest, EachPassTakesItsElementGroupAndLevel) {
    shared_ptr<Model> model = Build(100.0f, 5);
    GeometryBatchInstance& instance = Instance(*model);
    instance.GetMaterial().AddRenderPass(RenderPassType::MINIMAP);
    instance.GetMaterial().AddRenderPass(RenderPassType::SUN_SHADOW_CASCADE);
    instance.GetMaterial().SetOption(ModelMaterial::SHADOW_CASTER, true);
    instance.SetRenderFlags(GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW);
    m_core->GetEffectManager().EnableEffect(MODEL_LOD, false);
    ASSERT_EQ(instance.GetBatch()->GetNumLods(), 5u);
    // A level that is neither the first nor the last, so that both a reset to 0 and a choice of
    // the coarsest level would show in the shadow element.
    instance.SetLodLevel(LodPassType::SHADOWS, 2);
    // The shadow pass stands before the forward one on purpose. Its element is made with level 2,
    // and the forward pass then sets the instance's shadow level to 0, which is why the element
    // and the instance are expected to differ afterwards.
    ViewOf({RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP,
            RenderPassType::SSAO});
    Gather(*model);

    const std::vector<Queued> shadow = InPass(RenderPassType::SUN_SHADOW_CASCADE);
    ASSERT_EQ(shadow.size(), 1u);
    // The shadow pass picks no level itself: it keeps the one it had.
    EXPECT_EQ(shadow[0].element->GetLodLevel(), 2u);
    EXPECT_EQ(instance.GetMaterial().GetRenderPassEffect(RenderPassType::SUN_SHADOW_CASCADE).GetShaderPtr()->GetType(),
              SHADER_TYPE_MODEL_GEOMETRY_SHADOW);

    const std::vector<Queued> forward = InPass(RenderPassType::FORWARD_LIGHTING);
    ASSERT_EQ(forward.size(), 1u);
    EXPECT_EQ(forward[0].group, DrawableGroupType::GROUP_0);
    EXPECT_EQ(forward[0].element->GetInstance(), &instance);
    EXPECT_EQ(forward[0].element->GetModel(), model.get());
    // With MODEL_LOD off the forward pass sets every kind to level 0.
    for (LodPassType kind : {LodPassType::MAIN, LodPassType::SHADOWS, LodPassType::REFLECTION})
        EXPECT_EQ(instance.GetLodLevel(kind), 0u) << int(kind);
    EXPECT_EQ(GetLayer(forward[0].key), 2u);

    const std::vector<Queued> minimap = InPass(RenderPassType::MINIMAP);
    ASSERT_EQ(minimap.size(), 1u);
    // Level 4 is the coarsest of the five, the one with a single triangle, although the forward
    // pass has just set the instance's levels to 0.
    EXPECT_EQ(minimap[0].element->GetLodLevel(), 4u);
    EXPECT_EQ(GetLayer(minimap[0].key), 4u);
    m_core->GetEffectManager().EnableEffect(MODEL_LOD, true);
}

TEST_F(ModelGatherTest, TheAlphaModeAndRefractionChooseTheGroup) {
    struct Case {
        const char* what;
        // A reference, so that the case keeps the identity of the alpha mode object; the check at
        // the end of the loop compares addresses.
        const AlphaMode& alpha;
        bool refraction;
        DrawableGroupType group;
    };
    const Case cases[] = {
        {"opaque", AlphaMode::ALPHA_OPAQUE, false, DrawableGroupType::GROUP_0},
        {"tested", AlphaMode::ALPHA_TESTED, false, DrawableGroupType::GROUP_1},
        {"blended", AlphaMode::ALPHA_BLENDED, false, DrawableGroupType::GROUP_2},
        {"refracted", AlphaMode::ALPHA_OPAQUE, true, DrawableGroupType::GROUP_8},
        {"blended before refracted", AlphaMode::ALPHA_BLENDED, true, DrawableGroupType::GROUP_2},
    };
    m_core->GetEffectManager().EnableEffect(REFRACTION, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Elements left from the case before would make the count below more than one.
        m_queue->ClearAllGroupsInAllPasses();
        // A new model for each case, so that the alpha mode and the refraction parameters of one
        // case don't carry over to the next.
        shared_ptr<Model> model = Build(50.0f);
        model->SetCurrentFade(0.0f);
        GeometryBatchInstance& instance = Instance(*model);
        instance.GetMaterial().SetAlphaMode(c.alpha);
        if (c.refraction) instance.GetMaterial().SetRefractionParams({0.5f, 1.52f, 0.0f, 64.0f});
        ViewOf({RenderPassType::FORWARD_LIGHTING});
        Gather(*model);
        const std::vector<Queued> forward = InPass(RenderPassType::FORWARD_LIGHTING);
        ASSERT_EQ(forward.size(), 1u);
        EXPECT_EQ(forward[0].group, c.group);
        const EffectList& list =
            instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderEffectList();
        // Tested and blended draws both carry ALPHA_ENABLED. The refracted case is opaque and must
        // not, even though it leaves group 0 for group 8.
        EXPECT_EQ(list.Contains(ALPHA_ENABLED), &c.alpha != &AlphaMode::ALPHA_OPAQUE);
    }
    m_core->GetEffectManager().EnableEffect(REFRACTION, false);
}

TEST_F(ModelGatherTest, TheForwardOrderByteIsTheSequenceThenTheCappedIndex) {
    shared_ptr<Model> model = Build(50.0f);
    GeometryBatchInstance& instance = Instance(*model);
    ViewOf({RenderPassType::FORWARD_LIGHTING, RenderPassType::GEOMETRY});
    struct Case {
        uint8_t sequence;
        uint8_t index;
        uint8_t forward, geometry;
    };
    // The forward byte holds the sequence in its high four bits and the index in its low four,
    // each capped at 15: 3 and 20 give 0x3F, 3 and 2 give 0x32, 40 and 1 give 0xF1. The geometry
    // pass stores the sequence alone, so there 40 stays 40.
    const Case cases[] = {{3, 20, 0x3F, 3}, {3, 2, 0x32, 3}, {0, 0, 0x00, 0}, {40, 1, 0xF1, 40}};
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        instance.SetInitialSource(7, c.sequence, PLAIN);
        // Called on the instance and not through the model, because this is where the index can be
        // passed in directly. The null pointer stands for no face-group masks.
        instance.GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager(), nullptr, c.index);
        const std::vector<Queued> forward = InPass(RenderPassType::FORWARD_LIGHTING);
        const std::vector<Queued> geometry = InPass(RenderPassType::GEOMETRY);
        ASSERT_EQ(forward.size(), 1u);
        ASSERT_EQ(geometry.size(), 1u);
        // Opaque groups sort by layer, shader, distance, then 255 - order.
        EXPECT_EQ(255 - int(forward[0].key & 0xFF), c.forward) << int(c.sequence) << " " << int(c.index);
        EXPECT_EQ(255 - int(geometry[0].key & 0xFF), c.geometry) << int(c.sequence);
    }
}

TEST_F(ModelGatherTest, TheDistanceOfTheKeyIsTheNearestCornerRounded) {
    struct Case {
        float ahead;
        // The expected distance: below 0 it is held at 0, and a half rounds up, so 25.49 gives 25
        // and 25.5 gives 26.
        uint32_t d;
    } const cases[] = {{-2.0f, 0}, {25.49f, 25}, {25.5f, 26}};
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(0.0f);
        // Moved so that its nearest corner lies `ahead` along the view.
        float minPlane = 0.0f, distance = 0.0f, furthestSq = 0.0f;
        math::OBB bounds;
        // Measures where the nearest corner lies with the model at the origin. That depends on how
        // the view's direction meets the flat box, so it is asked for rather than assumed.
        Instance(*model).GetRenderingCameraDistances(minPlane, distance, furthestSq, bounds, false, m_view);
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        math::Matrix44T<float> place = model->GetWorldTransform();
        // Moves by the difference, so the corner ends at `ahead` wherever it began. With a
        // minPlane of -20 and a target of 25.5 the shift would be 45.5.
        place[3].x += forward.x * (c.ahead - minPlane);
        place[3].y += forward.y * (c.ahead - minPlane);
        place[3].z += forward.z * (c.ahead - minPlane);
        model->SetWorldTransform(place);
        Gather(*model);
        const std::vector<Queued> queued = InPass(RenderPassType::FORWARD_LIGHTING);
        ASSERT_EQ(queued.size(), 1u);
        // The shift drops the order byte and the cast to 32 bits drops the shader and layer above,
        // which leaves the distance.
        EXPECT_EQ(uint32_t(queued[0].key >> 8) & 0xFFFFFFFFu, c.d) << c.ahead;
    }
}

TEST_F(ModelGatherTest, MaterialKindsAndGroupsFollowTheForwardSwitches) {
    SwitchesRestored restore;
    shared_ptr<Model> model = Build(50.0f);
    GeometryBatchInstance& instance = Instance(*model);
    ModelMaterial& material = instance.GetMaterial();
    // Highlighting and the cutout give the highlight and query passes something to gather; without
    // them those passes would be empty in every case and the switches would prove nothing there.
    material.SetOption(ModelMaterial::HIGHLIGHTING, true);
    material.SetOption(ModelMaterial::TRANSPARENCY_CUTOUT, true);
    for (RenderPassType pass : {RenderPassType::WATER_REFLECTION, RenderPassType::OBJECT_HIGHLIGHT,
                                RenderPassType::MINIMAP}) {
        material.AddRenderPass(pass);
    }
    model->SetHighlight(1.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    ScenePasses& scene = *m_core->GetScenePasses();
    // A cutout without a geometry query is gathered only when the query pass draws into its own
    // target.
    scene.m_queryPass.SetMode(QueryPass::MODE_OWNED_TARGET);
    QueryPass::m_enablePreciseCulling = false;
    const RenderPassType passes[] = {RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY,
                                     RenderPassType::FORWARD_LIGHTING, RenderPassType::OBJECT_HIGHLIGHT,
                                     RenderPassType::QUERY, RenderPassType::MINIMAP};
    // The same six passes as in the array above, written out again because an initializer_list
    // parameter can't be filled from an array.
    ViewOf({RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY, RenderPassType::FORWARD_LIGHTING,
            RenderPassType::OBJECT_HIGHLIGHT, RenderPassType::QUERY, RenderPassType::MINIMAP});
    struct Case {
        const char* what;
        // The material's kind picks which switch applies: with mw7Material set it is drawMW7,
        // otherwise drawMW5. The opaque switch comes on top, so the last case gathers nothing
        // although its kind is drawn.
        bool mw7Material, drawMW7, drawMW5, drawOpaque;
        bool gathered;  // in passes 2, 3, 4, 8 and 9; the minimap always gathers
    } const cases[] = {
        {"version 7 drawn", true, true, true, true, true},
        {"version 7 off", true, false, true, true, false},
        {"older drawn while version 7 is off", false, false, true, true, true},
        {"older off", false, true, false, true, false},
        {"opaque off", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_queue->ClearAllGroupsInAllPasses();
        material.SetOption(ModelMaterial::MW7_MATERIAL, c.mw7Material);
        ForwardLightingPassSettings::m_DrawMW7Materials = c.drawMW7;
        ForwardLightingPassSettings::m_DrawMW5Materials = c.drawMW5;
        ForwardLightingPassSettings::m_DrawOpaque = c.drawOpaque;
        Gather(*model);
        for (RenderPassType pass : passes) {
            // The minimap ignores the switches. When gathered, the highlight pass holds two
            // elements, since a highlight scale above 0 queues a coloured outline and a second one
            // without colour.
            const size_t expected = pass == RenderPassType::MINIMAP        ? 1u
                                    : !c.gathered                          ? 0u
                                    : pass == RenderPassType::OBJECT_HIGHLIGHT ? 2u
                                                                              : 1u;
            EXPECT_EQ(InPass(pass).size(), expected) << int(pass);
        }
    }
    // The guard at the top covers only the forward switches, so the query pass's mode and culling
    // flag are put back by hand.
    scene.m_queryPass.SetMode(QueryPass::MODE_OFF);
    QueryPass::m_enablePreciseCulling = true;
}

TEST_F(ModelGatherTest, HighlightsQueueOutlineAndSilhouetteElements) {
    shared_ptr<Model> model = Build(50.0f);
    GeometryBatchInstance& instance = Instance(*model);
    instance.GetMaterial().SetOption(ModelMaterial::HIGHLIGHTING, true);
    instance.GetMaterial().AddRenderPass(RenderPassType::OBJECT_HIGHLIGHT);
    ViewOf({RenderPassType::OBJECT_HIGHLIGHT});
    struct Element {
        DrawableGroupType group;
        uint8_t layer;
        bool colour, outline;
        // Lets whole vectors be compared, so a missing, extra or misplaced element fails the case
        // as surely as a wrong field.
        bool operator==(const Element& o) const {
            return group == o.group && layer == o.layer && colour == o.colour && outline == o.outline;
        }
    };
    struct Case {
        float scale, silhouette;
        std::vector<Element> elements;
    };
    // A scale above 0 queues the outline pair in group 10, on layers 1 and 16. A silhouette above
    // 0 queues a coloured element in group 11 and an uncoloured one in group 12. With both set all
    // four appear, in the group order that InPass returns.
    const Case cases[] = {
        {2.0f, 0.0f, {{DrawableGroupType::GROUP_10, 1, true, true}, {DrawableGroupType::GROUP_10, 16, false, true}}},
        {0.0f, 1.0f, {{DrawableGroupType::GROUP_11, 1, true, false}, {DrawableGroupType::GROUP_12, 16, false, false}}},
        {2.0f, 0.5f,
         {{DrawableGroupType::GROUP_10, 1, true, true}, {DrawableGroupType::GROUP_10, 16, false, true},
          {DrawableGroupType::GROUP_11, 1, true, false}, {DrawableGroupType::GROUP_12, 16, false, false}}},
    };
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        model->SetHighlight(c.scale, {0.0f, 1.0f, 0.0f, 1.0f}, c.silhouette);
        Gather(*model);
        std::vector<Element> got;
        for (const Queued& q : InPass(RenderPassType::OBJECT_HIGHLIGHT)) {
            // Keys that sort by distance first hold the layer lower down.
            const DrawableSortKeyType type =
                m_queue->GetDrawableGroup(RenderPassType::OBJECT_HIGHLIGHT, q.group).GetDrawableSortKeyType();
            const bool distanceFirst = type == DrawableSortKeyType::NEAR_TO_FAR_LAYER ||
                                       type == DrawableSortKeyType::FAR_TO_NEAR_LAYER;
            // For the distance-first types the cast keeps bits 24 to 31 of the key; for the others
            // GetLayer knows the place.
            const uint8_t layer = distanceFirst ? uint8_t(q.key >> 24) : GetLayer(q.key);
            got.push_back({q.group, layer, q.element->GetHighlightColour(), q.element->GetHighlightOutline()});
        }
        // Spells out what was found for the failure message, as group/layer/flags. A coloured
        // outline on layer 1 ends in /1/11, a silhouette without colour on layer 16 in /16/00.
        std::string text;
        for (const Element& e : got)
            text += std::to_string(int(e.group)) + "/" + std::to_string(e.layer) + "/" + std::to_string(e.colour) +
                    std::to_string(e.outline) + " ";
        EXPECT_TRUE(got == c.elements) << c.scale << " " << c.silhouette << ": " << text;
    }
    // The material option and the pass stay as they were, so the empty result comes from clearing
    // the highlight alone.
    model->ClearHighlight();
    m_queue->ClearAllGroupsInAllPasses();
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::OBJECT_HIGHLIGHT).empty());
}

TEST_F(ModelGatherTest, AModelWithAGeometryQueryQueuesItsQueryElementsInGroup9) {
    shared_ptr<Model> model = Build(50.0f);
    ScenePasses& scene = *m_core->GetScenePasses();
    ViewOf({RenderPassType::QUERY});
    // No query and no cutout: nothing; a query: group 9 with the instance's
    // query object, at the instance's own level.
    scene.m_queryPass.SetMode(QueryPass::MODE_FORWARD_DEPTH);
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::QUERY).empty());

    shared_ptr<GeometryQuery> query = m_core->GetGeometryQueryManager().Create(render::QueryType::SAMPLES_PASSED, false);
    ASSERT_NE(query, nullptr);
    model->SetGeometryQuery(query);
    Gather(*model);
    // The gather has registered the model's one instance with the query; this object is what the
    // element's query view refers to.
    EXPECT_EQ(query->GetQueryInstanceCount(), 1u);
    std::vector<Queued> queued = InPass(RenderPassType::QUERY);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].group, DrawableGroupType::GROUP_9);
    EXPECT_TRUE(queued[0].element->GetQueryView().IsValid());
    EXPECT_EQ(queued[0].element->GetLodLevel(), 0u);

    // Turns the query elements off while the model still has its query, so the empty pass is due
    // to this switch.
    QueryPass::m_DrawQueryTests = false;
    m_queue->ClearAllGroupsInAllPasses();
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::QUERY).empty());
    QueryPass::m_DrawQueryTests = true;

    // A cutout without a query draws at level 4, only into the pass's own
    // target; the view's frustum would cut it here.
    QueryPass::m_enablePreciseCulling = false;
    model->SetGeometryQuery(nullptr);
    Instance(*model).GetMaterial().SetOption(ModelMaterial::TRANSPARENCY_CUTOUT, true);
    m_queue->ClearAllGroupsInAllPasses();
    // The pass is still in MODE_FORWARD_DEPTH here, and the cutout alone must queue nothing in
    // that mode.
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::QUERY).empty());
    scene.m_queryPass.SetMode(QueryPass::MODE_OWNED_TARGET);
    // No clearing is needed before this gather, as the check above has just shown the pass to be
    // empty.
    Gather(*model);
    queued = InPass(RenderPassType::QUERY);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].group, DrawableGroupType::GROUP_0);
    // The model was built with one level only, so the element carries the level the pass asks for
    // and not one limited to the levels that exist.
    EXPECT_EQ(queued[0].element->GetLodLevel(), 4u);
    EXPECT_FALSE(queued[0].element->GetQueryView().IsValid());
    scene.m_queryPass.SetMode(QueryPass::MODE_OFF);
    QueryPass::m_enablePreciseCulling = true;
}

TEST_F(ModelGatherTest, HiddenInstancesAndUnreadyModelsGatherNothing) {
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    Model unready;
    // A model that was never constructed has to be passed over without touching its missing data.
    // The check for an empty pass further down covers this gather too.
    Gather(unready);
    shared_ptr<Model> model = Build(50.0f);
    Instance(*model).GetMaterial().SetOption(ModelMaterial::HIDDEN, true);
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::FORWARD_LIGHTING).empty());
    Instance(*model).GetMaterial().SetOption(ModelMaterial::HIDDEN, false);
    // A static switch that acts on every model, so it is turned back on right after the one gather
    // that needs it off.
    Model::m_ShowMeshes = false;
    Gather(*model);
    Model::m_ShowMeshes = true;
    EXPECT_TRUE(InPass(RenderPassType::FORWARD_LIGHTING).empty());
    // The counterpart to the empty results: the same model is gathered once nothing hides it, so
    // it was the option and the switch that held it back.
    Gather(*model);
    EXPECT_EQ(InPass(RenderPassType::FORWARD_LIGHTING).size(), 1u);
}

TEST_F(ModelGatherTest, TheElementPastThePoolIsStillQueued) {
    // A larger reserve than the 4097 elements to come, so that it is the element pool that runs
    // over and not the group's reserve.
    m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), AllPasses(5000));
    shared_ptr<Model> model = Build(50.0f);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    tvk::test::LogCapture log;
    // One element per gather, so this fills the 4096 entries exactly and must not log yet. The
    // count works only if the pool, which the tests share, is empty at the start.
    for (int i = 0; i < 4096; ++i) Gather(*model);
    EXPECT_FALSE(log.Contains("requires more entries in pool"));
    Gather(*model);
    EXPECT_TRUE(log.Contains("Create requires more entries in pool, size: 4096"));
    // The element made past the pool's end is queued like the others and not dropped.
    EXPECT_EQ(InPass(RenderPassType::FORWARD_LIGHTING).size(), 4097u);
    m_queue->ClearAllGroupsInAllPasses();
    // Clearing the groups gives the elements back; the count returns to 0 even though one of them
    // did not fit the pool.
    EXPECT_EQ(GeometryBatch_DE::GetPoolSize(), 0u);
}

// With the debug switches on, the forward pass's elements draw their placed
// boxes through the debug collector, coloured by whether the model has
// face-group masks; other passes draw nothing.
TEST_F(ModelGatherTest, DebugBoxesOfForwardElementsShowTheirMasks) {
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    GeometryBatchInstance::m_showWorldAABB = true;
    GeometryBatchInstance::m_showWorldOBB = true;
    shared_ptr<Model> model = Build(50.0f);
    Instance(*model).GetMaterial().AddRenderPass(RenderPassType::MINIMAP);
    // One entry is enough to make the model count as masked, which decides the colours checked
    // below.
    const FaceGroupRenderMasksMap masks{{5, FaceGroupRenderMasks(false, 0)}};
    // The minimap is there for the opposite result: its element is asked to draw its debug boxes
    // too, and the single box of each kind below shows that it added none.
    ViewOf({RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP});
    model->GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager(), &masks);
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::FORWARD_LIGHTING);
        m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::MINIMAP);
    }
    // The static switches go off before the assertions, since a failed ASSERT leaves the test at
    // once and would leave them on for later tests.
    GeometryBatchInstance::m_showWorldAABB = false;
    GeometryBatchInstance::m_showWorldOBB = false;
    ASSERT_EQ(collector.GetAABBs().size(), 1u);
    ASSERT_EQ(collector.GetOBBs().size(), 1u);
    EXPECT_EQ(collector.GetAABBs()[0].m_Data.m_Colour, 0xFFFF80FFu);
    EXPECT_EQ(collector.GetOBBs()[0].m_Data.m_Colour, 0xFFA0A040u);
}

// A shadow receiver takes the sun's shadows only within the cascades' reach;
// a fogged draw only beyond the fog's near distance.
TEST_F(ModelGatherTest, SunShadowsAndFogFollowTheirRanges) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(SUNLIGHT_SHADOWS, true);
    effects.EnableEffect(FOG_DISTANCE, true);
    ASSERT_TRUE(effects.IsEnabled(SUNLIGHT_SHADOWS));
    FogEffect& fog = effects.GetEffect<FogEffect>(FOG_DISTANCE);
    // The fog is given distances 64 times as large as those along the view, so its near distance
    // lies at 1000: a model at 100 stays clear and one at 5000 is fogged.
    fog.SetFogDistance({64.0f * 1000.0f, 64.0f * 2000.0f}, 0, 0);
    fog.Update(0);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    struct Case {
        float ahead;
        bool shadows, fogged;
    } const cases[] = {{100.0f, true, false}, {5000.0f, true, true}, {20000.0f, false, true}};
    // The cascades' reach ends somewhere between 5000 and 20000, and the middle case shows that
    // shadows and fog can apply together.
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(c.ahead);
        GeometryBatchInstance& instance = Instance(*model);
        instance.GetMaterial().SetOption(ModelMaterial::SHADOW_RECEIVER, true);
        // The effect is asked for by hand, so at 20000 the gather has to take it out again.
        // TRANSLUCENT_SHADOWS is not added here and is expected to come and go with it.
        instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Add(SUNLIGHT_SHADOWS);
        Gather(*model);
        const EffectList& wanted =
            instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        EXPECT_EQ(wanted.Contains(SUNLIGHT_SHADOWS), c.shadows) << c.ahead;
        EXPECT_EQ(wanted.Contains(TRANSLUCENT_SHADOWS), c.shadows) << c.ahead;
        EXPECT_EQ(wanted.Contains(FOG_DISTANCE), c.fogged) << c.ahead;
    }
    effects.EnableEffect(SUNLIGHT_SHADOWS, false);
    effects.EnableEffect(FOG_DISTANCE, false);
}

// A point-lit shadow receiver takes the point lights' shadows only while the
// point-light shadow maps hold a light and within their shadow distance.
TEST_F(ModelGatherTest, PointLightShadowsNeedAHeldLightAndTheShadowDistance) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(POINT_LIGHTING, true);
    effects.EnableEffect(POINT_LIGHT_SHADOWS, true);
    ASSERT_TRUE(effects.IsEnabled(POINT_LIGHT_SHADOWS));
    PointLightShadows& shadows = effects.GetEffect<PointLightShadows>(POINT_LIGHT_SHADOWS);
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_LOW));  // a shadow distance of 10000
    PointLightSMManager& manager = shadows.GetPointLightSMManager();
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    struct Case {
        float ahead;
        bool held, receiver, shadows;
    } const cases[] = {
        {100.0f, false, true, false},   // no light holds a shadow map
        {100.0f, true, true, true},
        {9000.0f, true, true, true},
        {20000.0f, true, true, false},  // beyond the shadow distance
        {100.0f, true, false, false},   // not a shadow receiver
    };
    for (const Case& c : cases) {
        // Holding a shadow map for the length of one case is what makes the manager count as
        // having a light.
        PointLightSM* light = c.held ? manager.AllocPointLightSM() : nullptr;
        ASSERT_EQ(light != nullptr, c.held);
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(c.ahead);
        const math::Matrix44T<float>& place = model->GetWorldTransform();
        const math::Vector3T<float> position(place.m[3].x, place.m[3].y, place.m[3].z);
        shared_ptr<PointLightIndicesEffect> indices = PointLightIndicesEffectPool::MakeShared(*m_core, 0);
        indices->SetTexture(make_shared<render::Texture2D>("PointLightIndices"));
        // The effect is registered under the model's position, which is how the gather finds it.
        // The same position has to be used to remove it.
        PointLightIndicesEffect::AddEffect(position, indices);
        GeometryBatchInstance& instance = Instance(*model);
        instance.GetMaterial().SetOption(ModelMaterial::SHADOW_RECEIVER, c.receiver);
        Gather(*model);
        const EffectList& wanted =
            instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        // Point lighting itself is expected in every case, so a missing shadow effect is due to
        // the light, the distance or the receiver option and not to an unlit model.
        EXPECT_TRUE(wanted.Contains(POINT_LIGHTING)) << c.ahead;
        EXPECT_EQ(wanted.Contains(POINT_LIGHT_SHADOWS), c.shadows) << c.ahead << " " << c.held << c.receiver;
        // The range test knows nothing of the material. In the last case it is true while the
        // effect is absent, because the model is no shadow receiver.
        EXPECT_EQ(PointLightShadowsInRange(effects, c.ahead), c.held && c.ahead < 10000.0f);
        // Both the registered effect and the held light are given up before the next case, which
        // must start from neither.
        PointLightIndicesEffect::RemoveEffect(position);
        if (light != nullptr) light->Destroy();
    }
    // An effect manager of its own has no point-light shadow maps.
    EffectManager own;
    EXPECT_FALSE(PointLightShadowsInRange(own, 100.0f));
    effects.EnableEffect(POINT_LIGHT_SHADOWS, false);
    effects.EnableEffect(POINT_LIGHTING, false);
}

TEST_F(ModelGatherTest, APrefetchedInstanceIsOnACacheLine) {
    shared_ptr<Model> model = Build(50.0f);
    // The instance has to begin on a 64-byte boundary so that a prefetch of its address fetches
    // its first 64 bytes as one line.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&Instance(*model)) % 64, 0u);
    // Called without a gather before it and with no result to check: the test asks only that it
    // can run on a model that is ready.
    model->GatherDrawableElementsPrefetch();
}

}  // namespace
}  // namespace tvk::graphics
