// A complete model on Mesa gathers its geometry elements for the passes of a
// view: the group by alpha mode, the level of detail by pass, the order byte
// of the key, the highlight and query elements, the draw switches of the
// forward pass, and the element pool running over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/animation/tests/still_animation_provider.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/shadow_ranges.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "hal/render/textures/texture_2d.h"
#include "assert_capture.h"
#include "golden_image.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// A pass of the view that gathering only reads the type of.
class TypedPass final : public RenderPass {
public:
    explicit TypedPass(RenderPassType type) : RenderPass(type) {}
    void Render(MW7Core&, const render::DrawCallState&, EffectManager&, const SceneViewData&, DrawableQueue&) override {}
};

// Gives each pass type below SCENE_RENDER_PASS_NTYPES except value 6 a configuration with the same
// reserve. Eight entries do for tests that queue a few elements; the two that run an element pool
// over ask for 5000 and 2000, so that the queue itself has room for every element.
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
    // The switches are static and outlive a test. A destructor also runs when a fatal assertion
    // returns early, so later tests still start with all three on. It writes true and does not
    // bring back earlier values.
    ~SwitchesRestored() {
        ForwardLightingPassSettings::m_DrawMW7Materials = true;
        ForwardLightingPassSettings::m_DrawMW5Materials = true;
        ForwardLightingPassSettings::m_DrawOpaque = true;
    }
};

class ModelGatherTest : public test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip in the base class returns only from the base SetUp. Without this check the lines
        // below would go on to use a core in a test that is already skipped.
        if (IsSkipped()) return;
        m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), AllPasses());
        ASSERT_TRUE(TickUntil([&] { return Model::IsReadyToConstruct(m_core.get()); }));
    }
    void TearDown() override {
        // The queue was built with a pointer to the core's thread pool, so it goes before the base
        // class takes the fixture down.
        m_queue.reset();
        RendererFixture::TearDown();
    }

    // A triangle of the plain material, placed `ahead` along the view; with
    // more levels, each level draws it fewer times (70 faces less a level,
    // enough for the upload to keep the level).
    shared_ptr<Model> Build(float ahead, size_t lods = 1) {
        cachegen::EngineBatchRecord b;
        for (size_t level = 0; level < lods; ++level) {
            // The last level has one face and each level before it 70 more per step. With five
            // levels that makes 280, 210, 140, 70 and 1 faces; with one level it is a single face.
            // The faces all repeat the same triangle, so the picture does not depend on the level.
            const size_t faces = level + 1 == lods ? 1 : 70 * (lods - 1 - level);
            b.lods.emplace_back();
            for (size_t f = 0; f < faces; ++f) b.lods.back().insert(b.lods.back().end(), {0, 1, 2});
        }
        // The colours are counted against the finest level, three indices to a face: 280 for five
        // levels, 1 for one.
        b.faceColours.assign(b.lods[0].size() / 3, 0x1234);
        b.positions = {{0, 0, 0}, {0, 20, 0}, {20, 0, 0}};
        b.materialPlusOne = PLAIN + 1;
        const std::vector<uint8_t> bytes =
            cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::vector<cachegen::EngineBatchRecord>{b}));
        shared_ptr<Model> model = ReadyModel(bytes);
        PlaceAhead(*model, ahead);
        return model;
    }
    // The model `ahead` along the view.
    void PlaceAhead(Model& model, float ahead) const {
        // The offset is measured from the world origin along the view direction, not from the
        // camera. The transform is replaced, not added to, so placing a model twice does not move
        // it further. Row 3 of the matrix holds the translation.
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        math::Matrix44T<float> place;
        place[3].x = forward.x * ahead;
        place[3].y = forward.y * ahead;
        place[3].z = forward.z * ahead;
        model.SetWorldTransform(place);
    }
    // Valid for the models built here, which have a single geometry batch.
    GeometryBatchInstance& Instance(Model& model) { return *model.GetBatchList()[0]; }

    // One geometry triangle and one billboard batch of two billboards (the
    // second with a bone when `boned`), the batch's sequence `sequence`,
    // placed `ahead` along the view.
    shared_ptr<Model> BuildBillboards(float ahead, uint8_t sequence = 5, bool boned = false, int32_t material = PLAIN) {
        cachegen::EngineBatchRecord b;
        b.lods = {{0, 1, 2}};
        b.faceColours = {0x1234};
        b.positions = {{0, 0, 0}, {0, 20, 0}, {20, 0, 0}};
        b.materialPlusOne = PLAIN + 1;
        cachegen::EngineModelRecord record(2, 4, std::vector<cachegen::EngineBatchRecord>{b});
        cachegen::EngineBillboardBatchRecord billboards;
        billboards.sequence = sequence;
        // Stored as the id plus one, as for the geometry batch above.
        billboards.materialPlusOne = uint16_t(material + 1);
        cachegen::EngineBillboardRecord first, second;
        // The two stand at x = -10 and x = 10 and are 8 wide, which leaves the middle free. The
        // picture test relies on this: it samples both spots and expects the origin between them
        // to be dark.
        first.x = -10;
        first.width = second.width = 8;
        first.height = second.height = 8;
        second.x = 10;
        if (boned) second.bone = 3;
        billboards.billboards = {first, second};
        record.billboardBatches.push_back(billboards);
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
        shared_ptr<Model> model = ReadyModel(bytes);
        PlaceAhead(*model, ahead);
        // A non-fatal check, because the function returns a value. Billboards() below takes the
        // first entry and depends on it.
        EXPECT_EQ(model->GetBillboardBatchList().size(), 1u);
        return model;
    }
    BillboardBatchInstance& Billboards(Model& model) { return *model.GetBillboardBatchList()[0]; }
    // An element of a pass, with its group.
    template <class Element>
    struct QueuedAs {
        DrawableGroupType group;
        DrawableSortKey key;
        // Not owned: it is the raw pointer of the queue's own entry, so read it before the groups
        // are cleared or the queue is replaced.
        Element* element;
    };
    // The elements of the pass that `drawable` draws, in the order queued; a
    // model queues geometry and billboard elements only.
    template <class Element>
    std::vector<QueuedAs<Element>> ElementsInPass(RenderPassType pass, const Drawable& drawable) {
        std::vector<QueuedAs<Element>> out;
        // Walks the groups in ascending order, so results are ordered by group first and by
        // queueing within a group. The highlight test compares whole lists and depends on that.
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            for (DrawableElementInfo& info : m_queue->GetDrawableGroup(pass, DrawableGroupType(g)).GetDrawableElements()) {
                EXPECT_TRUE(info.m_drawable == &GeometryBatchDrawable::Instance() ||
                            info.m_drawable == &BillboardBatchDrawable::Instance());
                // The drawable singleton is the only sign of an element's type. The cast below is
                // right only if the caller pairs Element with its own drawable, as InPass and
                // BillboardsInPass do.
                if (info.m_drawable != &drawable) continue;
                out.push_back({DrawableGroupType(g), info.m_sortKey, static_cast<Element*>(info.m_drawableElement.get())});
            }
        }
        return out;
    }
    using QueuedBillboard = QueuedAs<BillboardBatch_DE>;
    std::vector<QueuedBillboard> BillboardsInPass(RenderPassType pass) {
        return ElementsInPass<BillboardBatch_DE>(pass, BillboardBatchDrawable::Instance());
    }

    void ViewOf(std::initializer_list<RenderPassType> types) {
        // The view holds plain pointers to its passes, so it is emptied before m_passes frees the
        // ones it may still point to.
        m_view.Clear();
        m_passes.clear();
        // The forward and query passes are the core's own objects, since tests change the query
        // pass's mode and gathering has to see it. The other types need only a stand-alone
        // TypedPass.
        ScenePasses& scene = *m_core->GetScenePasses();
        for (RenderPassType type : types) {
            if (type == RenderPassType::FORWARD_LIGHTING) {
                m_view.RenderPassPushBack(&scene.m_forwardLightingPass);
            } else if (type == RenderPassType::QUERY) {
                m_view.RenderPassPushBack(&scene.m_queryPass);
            } else {
                // Held through unique_ptr so that the address given to the view stays good when
                // the vector grows.
                m_passes.push_back(std::make_unique<TypedPass>(type));
                m_view.RenderPassPushBack(m_passes.back().get());
            }
        }
    }
    // Adds to whatever the queue already holds. A test that gathers more than once clears the
    // groups in between unless it wants the elements to pile up.
    void Gather(Model& model) { model.GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager()); }

    // The geometry elements of the pass; billboard elements are left out.
    using Queued = QueuedAs<GeometryBatch_DE>;
    std::vector<Queued> InPass(RenderPassType pass) {
        return ElementsInPass<GeometryBatch_DE>(pass, GeometryBatchDrawable::Instance());
    }

    std::unique_ptr<DrawableQueue> m_queue;
    std::vector<std::unique_ptr<TypedPass>> m_passes;
};

TEST_F(ModelGatherTest, EachPassTakesItsElementGroupAndLevel) {
    shared_ptr<Model> model = Build(100.0f, 5);
    GeometryBatchInstance& instance = Instance(*model);
    // The minimap and sun shadow passes are added to the material by hand here; the shadow pass is
    // also given the caster option on the material and the caster flag on the instance.
    instance.GetMaterial().AddRenderPass(RenderPassType::MINIMAP);
    instance.GetMaterial().AddRenderPass(RenderPassType::SUN_SHADOW_CASCADE);
    instance.GetMaterial().SetOption(ModelMaterial::SHADOW_CASTER, true);
    instance.SetRenderFlags(GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW);
    // With the effect off, the forward pass puts each kind of level at 0. That makes it visible
    // which passes use the stored level and which choose their own.
    m_core->GetEffectManager().EnableEffect(MODEL_LOD, false);
    ASSERT_EQ(instance.GetBatch()->GetNumLods(), 5u);
    instance.SetLodLevel(LodPassType::SHADOWS, 2);
    // The shadow pass has to come before the forward pass. The forward pass resets the shadow
    // level from 2 to 0, and an element queued after that could no longer show the 2 expected
    // below.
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
    // The minimap takes level 4, the coarsest of the five, whatever the instance's stored level
    // is.
    EXPECT_EQ(minimap[0].element->GetLodLevel(), 4u);
    EXPECT_EQ(GetLayer(minimap[0].key), 4u);
    // Turned on again because the effect manager belongs to the core, not to this model.
    m_core->GetEffectManager().EnableEffect(MODEL_LOD, true);
}

TEST_F(ModelGatherTest, TheAlphaModeAndRefractionChooseTheGroup) {
    struct Case {
        const char* what;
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
    // Refraction parameters on a material count only while the effect itself is enabled, so it is
    // on for the whole table, including the rows that set no parameters.
    m_core->GetEffectManager().EnableEffect(REFRACTION, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(50.0f);
        // 0 is the fully shown end of the fade. A model still fading in would be drawn
        // transparent, and the group would then not follow from the alpha mode and refraction
        // alone.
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
        // Alpha modes are shared constants told apart by address. The tested mode enables alpha as
        // well, although it goes to a different group than the blended one.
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
    // The forward byte has the sequence in its high four bits and the index in its low four, each
    // capped at 15. Sequence 3 with index 20 gives 0x3F, with index 2 gives 0x32, and sequence 40
    // with index 1 gives 0xF1. The geometry pass uses the sequence alone, so 40 stays 40.
    const Case cases[] = {{3, 20, 0x3F, 3}, {3, 2, 0x32, 3}, {0, 0, 0x00, 0}, {40, 1, 0xF1, 40}};
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        instance.SetInitialSource(7, c.sequence, PLAIN);
        // Goes to the instance directly, because the index is an argument here; gathering through
        // the model would not let the test choose it.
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
        // The expected distance field: -2 lies behind the plane and becomes 0, 25.49 rounds down
        // to 25 and 25.5 up to 26.
        uint32_t d;
    } const cases[] = {{-2.0f, 0}, {25.49f, 25}, {25.5f, 26}};
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(0.0f);
        // Moved so that its nearest corner lies `ahead` along the view.
        float minPlane = 0.0f, distance = 0.0f, furthestSq = 0.0f;
        math::OBB bounds;
        // Only minPlane is used, the distance of the nearest corner with the model at the origin.
        // The other three are outputs that the call needs somewhere to write.
        Instance(*model).GetRenderingCameraDistances(minPlane, distance, furthestSq, bounds, false, m_view);
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        math::Matrix44T<float> place = model->GetWorldTransform();
        // Moves the model by the difference between the wanted and the measured distance. A corner
        // measured at -20 that should lie at 25.5 is moved by 45.5 along the view.
        place[3].x += forward.x * (c.ahead - minPlane);
        place[3].y += forward.y * (c.ahead - minPlane);
        place[3].z += forward.z * (c.ahead - minPlane);
        model->SetWorldTransform(place);
        Gather(*model);
        const std::vector<Queued> queued = InPass(RenderPassType::FORWARD_LIGHTING);
        ASSERT_EQ(queued.size(), 1u);
        // In this key layout the low 8 bits are the order byte and the 32 bits above them the
        // distance, so the shift drops the order and the mask drops the shader and layer.
        EXPECT_EQ(uint32_t(queued[0].key >> 8) & 0xFFFFFFFFu, c.d) << c.ahead;
    }
}

TEST_F(ModelGatherTest, MaterialKindsAndGroupsFollowTheForwardSwitches) {
    SwitchesRestored restore;
    shared_ptr<Model> model = Build(50.0f);
    GeometryBatchInstance& instance = Instance(*model);
    ModelMaterial& material = instance.GetMaterial();
    material.SetOption(ModelMaterial::HIGHLIGHTING, true);
    material.SetOption(ModelMaterial::TRANSPARENCY_CUTOUT, true);
    for (RenderPassType pass : {RenderPassType::WATER_REFLECTION, RenderPassType::OBJECT_HIGHLIGHT,
                                RenderPassType::MINIMAP}) {
        material.AddRenderPass(pass);
    }
    // Without a highlight the highlight pass would queue nothing and its rows could not tell an
    // active switch from an inactive one.
    model->SetHighlight(1.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    ScenePasses& scene = *m_core->GetScenePasses();
    // The model has no geometry query, so its query element comes from the cutout option, and that
    // is drawn only into the pass's own target. Precise culling is turned off so that the view's
    // frustum does not remove it.
    scene.m_queryPass.SetMode(QueryPass::MODE_OWNED_TARGET);
    QueryPass::m_enablePreciseCulling = false;
    const RenderPassType passes[] = {RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY,
                                     RenderPassType::FORWARD_LIGHTING, RenderPassType::OBJECT_HIGHLIGHT,
                                     RenderPassType::QUERY, RenderPassType::MINIMAP};
    ViewOf({RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY, RenderPassType::FORWARD_LIGHTING,
            RenderPassType::OBJECT_HIGHLIGHT, RenderPassType::QUERY, RenderPassType::MINIMAP});
    struct Case {
        const char* what;
        // The first flag says which kind the material is, and with it which switch counts: version
        // 7 looks at drawMW7, older ones at drawMW5. In the third row drawMW7 is off and the older
        // material is still gathered. drawOpaque applies to both kinds.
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
        // The option is changed on the same material in each row, so the rows differ only in the
        // kind of material and the switches.
        material.SetOption(ModelMaterial::MW7_MATERIAL, c.mw7Material);
        ForwardLightingPassSettings::m_DrawMW7Materials = c.drawMW7;
        ForwardLightingPassSettings::m_DrawMW5Materials = c.drawMW5;
        ForwardLightingPassSettings::m_DrawOpaque = c.drawOpaque;
        Gather(*model);
        for (RenderPassType pass : passes) {
            // Checked from the top: the minimap ignores the switches and always has 1, a row that
            // is switched off has 0, the highlight pass has 2 because an outline takes two
            // elements, and the other passes have 1.
            const size_t expected = pass == RenderPassType::MINIMAP        ? 1u
                                    : !c.gathered                          ? 0u
                                    : pass == RenderPassType::OBJECT_HIGHLIGHT ? 2u
                                                                              : 1u;
            EXPECT_EQ(InPass(pass).size(), expected) << int(pass);
        }
    }
    // SwitchesRestored covers only the forward pass's switches, so the query pass's mode and the
    // culling switch are put back here.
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
        // Needed for comparing the expected and gathered vectors as a whole, which checks the
        // number and order of the elements too.
        bool operator==(const Element& o) const {
            return group == o.group && layer == o.layer && colour == o.colour && outline == o.outline;
        }
    };
    struct Case {
        float scale, silhouette;
        std::vector<Element> elements;
    };
    // A scale above 0 queues the outline pair, both in group 10: layer 1 with colour, then layer
    // 16 without. A silhouette above 0 queues layer 1 with colour in group 11 and layer 16 without
    // in group 12. The third row asks for both and gets all four.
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
            // The groups of this pass do not all sort the same way, so the key type is looked up
            // per group. In the two distance-first layouts the layer is in bits 24 to 31; GetLayer
            // serves the others.
            const bool distanceFirst = type == DrawableSortKeyType::NEAR_TO_FAR_LAYER ||
                                       type == DrawableSortKeyType::FAR_TO_NEAR_LAYER;
            const uint8_t layer = distanceFirst ? uint8_t(q.key >> 24) : GetLayer(q.key);
            got.push_back({q.group, layer, q.element->GetHighlightColour(), q.element->GetHighlightOutline()});
        }
        // Only for the failure message: each element as group/layer/flags, so an entry that ends
        // in 1/11 has layer 1 with colour and outline both set.
        std::string text;
        for (const Element& e : got)
            text += std::to_string(int(e.group)) + "/" + std::to_string(e.layer) + "/" + std::to_string(e.colour) +
                    std::to_string(e.outline) + " ";
        EXPECT_TRUE(got == c.elements) << c.scale << " " << c.silhouette << ": " << text;
    }
    model->ClearHighlight();
    // The elements of the last row are still queued and would hide whether the cleared highlight
    // queues any.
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
    // Only the query is attached here. Gathering makes the query objects itself, one for the
    // model's single batch, which the count below confirms.
    model->SetGeometryQuery(query);
    Gather(*model);
    EXPECT_EQ(query->GetQueryInstanceCount(), 1u);
    std::vector<Queued> queued = InPass(RenderPassType::QUERY);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].group, DrawableGroupType::GROUP_9);
    EXPECT_TRUE(queued[0].element->GetQueryView().IsValid());
    EXPECT_EQ(queued[0].element->GetLodLevel(), 0u);

    QueryPass::m_DrawQueryTests = false;
    m_queue->ClearAllGroupsInAllPasses();
    // The query is still attached, so the empty pass below is due to the m_DrawQueryTests switch
    // alone.
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::QUERY).empty());
    QueryPass::m_DrawQueryTests = true;

    // A cutout without a query draws at level 4, only into the pass's own
    // target; the view's frustum would cut it here.
    QueryPass::m_enablePreciseCulling = false;
    // Detached so that the cutout option is the only thing left that could queue an element in
    // this pass.
    model->SetGeometryQuery(nullptr);
    Instance(*model).GetMaterial().SetOption(ModelMaterial::TRANSPARENCY_CUTOUT, true);
    m_queue->ClearAllGroupsInAllPasses();
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::QUERY).empty());
    // The gather before this one ran in MODE_FORWARD_DEPTH and queued nothing, so the groups need
    // no clearing and the single element found next comes from the owned target.
    scene.m_queryPass.SetMode(QueryPass::MODE_OWNED_TARGET);
    Gather(*model);
    queued = InPass(RenderPassType::QUERY);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].group, DrawableGroupType::GROUP_0);
    EXPECT_EQ(queued[0].element->GetLodLevel(), 4u);
    EXPECT_FALSE(queued[0].element->GetQueryView().IsValid());
    scene.m_queryPass.SetMode(QueryPass::MODE_OFF);
    QueryPass::m_enablePreciseCulling = true;
}

TEST_F(ModelGatherTest, HiddenInstancesAndUnreadyModelsGatherNothing) {
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    // Never constructed, so it is not ready. Gathering it has to return quietly; anything it
    // queued would show in the first check for an empty pass below.
    Model unready;
    Gather(unready);
    shared_ptr<Model> model = Build(50.0f);
    Instance(*model).GetMaterial().SetOption(ModelMaterial::HIDDEN, true);
    Gather(*model);
    EXPECT_TRUE(InPass(RenderPassType::FORWARD_LIGHTING).empty());
    Instance(*model).GetMaterial().SetOption(ModelMaterial::HIDDEN, false);
    Model::m_ShowMeshes = false;
    Gather(*model);
    // The switch is static, so it goes back on right after the gather and before the check.
    Model::m_ShowMeshes = true;
    EXPECT_TRUE(InPass(RenderPassType::FORWARD_LIGHTING).empty());
    Gather(*model);
    // The control: the same model with the hidden option and the mesh switch undone does queue its
    // element, so the empty results above were not caused by the set-up.
    EXPECT_EQ(InPass(RenderPassType::FORWARD_LIGHTING).size(), 1u);
}

TEST_F(ModelGatherTest, TheElementPastThePoolIsStillQueued) {
    m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), AllPasses(5000));
    shared_ptr<Model> model = Build(50.0f);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    tvk::test::LogCapture log;
    // Each gather queues one element and none is cleared, so 4096 rounds use up the pool exactly.
    // That is still within its size and logs nothing.
    for (int i = 0; i < 4096; ++i) Gather(*model);
    EXPECT_FALSE(log.Contains("requires more entries in pool"));
    Gather(*model);
    EXPECT_TRUE(log.Contains("Create requires more entries in pool, size: 4096"));
    // The element past the pool is counted too, so running over costs a log line and not a missing
    // draw.
    EXPECT_EQ(InPass(RenderPassType::FORWARD_LIGHTING).size(), 4097u);
    m_queue->ClearAllGroupsInAllPasses();
    // Clearing the groups gives the elements back, the one from outside the pool included, so the
    // pool counts none in use.
    EXPECT_EQ(GeometryBatch_DE::GetPoolSize(), 0u);
}

// With the debug switches on, the forward pass's elements draw their placed
// boxes through the debug collector, coloured by whether the model has
// face-group masks; other passes draw nothing.
TEST_F(ModelGatherTest, DebugBoxesOfForwardElementsShowTheirMasks) {
    // Declared before the switches are turned on, so that the boxes drawn below end up in this
    // collector and can be counted.
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    GeometryBatchInstance::m_showWorldAABB = true;
    GeometryBatchInstance::m_showWorldOBB = true;
    shared_ptr<Model> model = Build(50.0f);
    Instance(*model).GetMaterial().AddRenderPass(RenderPassType::MINIMAP);
    const FaceGroupRenderMasksMap masks{{5, FaceGroupRenderMasks(false, 0)}};
    ViewOf({RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP});
    // Calls the model directly because the Gather helper passes no face-group masks, and the
    // colours checked below depend on them.
    model->GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager(), &masks);
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::FORWARD_LIGHTING);
        m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::MINIMAP);
    }
    // The switches are static, so they go off before the fatal checks that could end the test
    // early.
    GeometryBatchInstance::m_showWorldAABB = false;
    GeometryBatchInstance::m_showWorldOBB = false;
    // One box of each kind although two passes were drawn: the minimap's element adds none.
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
    // The near distance is written as 64 times 1000, yet a model 5000 ahead counts as beyond it.
    // The factor 64 is therefore not part of the distances in the table, where the near limit lies
    // at 1000.
    fog.SetFogDistance({64.0f * 1000.0f, 64.0f * 2000.0f}, 0, 0);
    fog.Update(0);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    struct Case {
        float ahead;
        bool shadows, fogged;
    } const cases[] = {{100.0f, true, false}, {5000.0f, true, true}, {20000.0f, false, true}};
    // At 100 a model is inside the cascades and short of the fog, at 5000 it has both, and at
    // 20000 it is past the cascades and only fogged.
    for (const Case& c : cases) {
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(c.ahead);
        GeometryBatchInstance& instance = Instance(*model);
        instance.GetMaterial().SetOption(ModelMaterial::SHADOW_RECEIVER, true);
        // Asks for sun shadows by hand, so the row at 20000 shows that gathering takes the effect
        // out of the list and does not merely fail to add it.
        instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Add(SUNLIGHT_SHADOWS);
        Gather(*model);
        const EffectList& wanted =
            instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        EXPECT_EQ(wanted.Contains(SUNLIGHT_SHADOWS), c.shadows) << c.ahead;
        // Translucent shadows were not asked for above. They come and go together with the sun's
        // shadows.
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
        // Takes a shadow map from the manager only in rows that want one. The first row therefore
        // runs with no light held, although the effect is enabled and the model is in range.
        PointLightSM* light = c.held ? manager.AllocPointLightSM() : nullptr;
        ASSERT_EQ(light != nullptr, c.held);
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = Build(c.ahead);
        const math::Matrix44T<float>& place = model->GetWorldTransform();
        const math::Vector3T<float> position(place.m[3].x, place.m[3].y, place.m[3].z);
        shared_ptr<PointLightIndicesEffect> indices = PointLightIndicesEffectPool::MakeShared(*m_core, 0);
        indices->SetTexture(make_shared<render::Texture2D>("PointLightIndices"));
        // The indices are registered under a position, so it has to be the model's own translation
        // for the model to find them. The same value is needed again to remove them.
        PointLightIndicesEffect::AddEffect(position, indices);
        GeometryBatchInstance& instance = Instance(*model);
        instance.GetMaterial().SetOption(ModelMaterial::SHADOW_RECEIVER, c.receiver);
        Gather(*model);
        const EffectList& wanted =
            instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        // Point lighting itself depends on neither range nor receiver and holds in every row; only
        // its shadows are conditional.
        EXPECT_TRUE(wanted.Contains(POINT_LIGHTING)) << c.ahead;
        EXPECT_EQ(wanted.Contains(POINT_LIGHT_SHADOWS), c.shadows) << c.ahead << " " << c.held << c.receiver;
        // The range test knows nothing of the receiver option. In the last row it answers true, as
        // a light is held and 100 is below 10000, while the material still gets no shadows.
        EXPECT_EQ(PointLightShadowsInRange(effects, c.ahead), c.held && c.ahead < 10000.0f);
        // The indices and the held light would outlive the row. A light left over would make the
        // next row see one held, whatever its own flag says.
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
    // 64 bytes is taken as the cache line: an instance that starts on one is reached by a prefetch
    // of its own address. The call below has no result to check and only has to run through.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&Instance(*model)) % 64, 0u);
    model->GatherDrawableElementsPrefetch();
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

// Set-up leaves no billboard material opaque, so it prepares only the
// forward pass; an opaque one made by hand takes the forward pass's effects
// into the geometry and query passes too.
void MakeOpaque(BillboardMaterial& material) {
    // Changes the mode first and then fills in the two passes. The list is copied by value, since
    // source and targets belong to the same material, and a pass counts for the material only once
    // it has been added.
    material.SetAlphaMode(AlphaMode::ALPHA_OPAQUE);
    const EffectList forward = material.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    for (RenderPassType pass : {RenderPassType::GEOMETRY, RenderPassType::QUERY}) {
        material.GetRenderPassEffect(pass).GetEffectList() = forward;
        material.AddRenderPass(pass);
    }
}

// Billboard instances of a complete model gather beside its geometry: the
// forward pass by alpha mode, the geometry and query passes only for an
// opaque material, nothing in the ambient-occlusion and cascade-selection
// passes, nothing with the billboard switch off.
TEST_F(ModelGatherTest, BillboardsGatherByPassAndAlphaMode) {
    struct Case {
        const char* what;
        const AlphaMode* alpha;  // null: as set up from the record
        bool show;
        // Group numbers as plain integers, so that -1 can stand for a pass in which no billboard
        // is expected.
        int forwardGroup, geometryGroup, queryGroup;  // -1: nothing
    };
    const Case cases[] = {
        {"as set up: opaque made blended", nullptr, true, 2, -1, -1},
        {"tested", &AlphaMode::ALPHA_TESTED, true, 0, -1, -1},
        {"opaque", &AlphaMode::ALPHA_OPAQUE, true, 0, 0, 0},
        {"switched off", nullptr, false, -1, -1, -1},
    };
    // The ambient-occlusion and cascade-selection passes queue nothing (the
    // queue holds no groups for them) and are no fault.
    ViewOf({RenderPassType::FORWARD_LIGHTING, RenderPassType::GEOMETRY, RenderPassType::QUERY, RenderPassType::SSAO,
            RenderPassType::SHADOW_CASCADE_SELECTION});
    tvk::test::AssertCapture asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_queue->ClearAllGroupsInAllPasses();
        shared_ptr<Model> model = BuildBillboards(60.0f);
        BillboardBatchInstance& billboards = Billboards(*model);
        // The record does not ask for blending, yet the material comes out of set-up as blended.
        // That is why the first row expects group 2 and nothing in the geometry and query passes.
        EXPECT_EQ(&billboards.GetMaterial().GetAlphaMode(), &AlphaMode::ALPHA_BLENDED);
        // Opaque needs more than the mode, because the geometry and query passes have no effects
        // prepared. The tested mode uses the forward pass only, so setting it is enough.
        if (c.alpha == &AlphaMode::ALPHA_OPAQUE) {
            MakeOpaque(billboards.GetMaterial());
        } else if (c.alpha != nullptr) {
            billboards.GetMaterial().SetAlphaMode(*c.alpha);
        }
        Model::m_ShowBillboards = c.show;
        Gather(*model);
        // Back on at once, as the switch is static and a fatal check follows.
        Model::m_ShowBillboards = true;
        const std::pair<RenderPassType, int> expected[] = {{RenderPassType::FORWARD_LIGHTING, c.forwardGroup},
                                                           {RenderPassType::GEOMETRY, c.geometryGroup},
                                                           {RenderPassType::QUERY, c.queryGroup}};
        for (const auto& [pass, group] : expected) {
            const std::vector<QueuedBillboard> queued = BillboardsInPass(pass);
            if (group < 0) {
                EXPECT_TRUE(queued.empty()) << int(pass);
                continue;
            }
            ASSERT_EQ(queued.size(), 1u) << int(pass);
            EXPECT_EQ(int(queued[0].group), group) << int(pass);
            EXPECT_EQ(queued[0].element->GetInstance(), &billboards);
            EXPECT_EQ(queued[0].element->GetRenderFlags(), BillboardBatchInstance::RENDER_FLAGS);
            EXPECT_EQ(queued[0].element->GetRenderer(*m_core), &m_core->GetBillboardBatchRenderer());
        }
        // The geometry instance still gathers after the billboards.
        EXPECT_EQ(InPass(RenderPassType::FORWARD_LIGHTING).size(), 1u);
    }
    // Covers all rows: the two passes without groups were in the view each time and raised no
    // assertion.
    EXPECT_TRUE(asserts.Asserts().empty());
}

// A billboard instance's resources destroyed and made again (its batch
// keeps its vertices for that): it then gathers as before, with the same
// forward effects, though the lists went with the destroyed resources.
TEST_F(ModelGatherTest, BillboardsMadeAgainGatherAsBefore) {
    shared_ptr<Model> model = BuildBillboards(60.0f);
    BillboardBatchInstance& billboards = Billboards(*model);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    // A reference into the instance's material, so it shows the lists as they are after the
    // remake. The two lists to compare with are copies for the same reason.
    const RenderPassEffect& forward = billboards.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    const EffectList before = forward.GetEffectList();
    ASSERT_TRUE(before.Contains(VIEW_TRANSFORMS));
    Gather(*model);
    ASSERT_EQ(BillboardsInPass(RenderPassType::FORWARD_LIGHTING).size(), 1u);
    // Taken after the first gather, because gathering is what settles the shader's list. The list
    // of wanted effects was already there after set-up.
    const EffectList shaderBefore = forward.GetShaderEffectList();

    tvk::test::AssertCapture asserts;
    // Destroying drops the effect lists and creating fills them again. The check directly below
    // runs before any gather, so the wanted effects must come back from the creation itself.
    billboards.DestroyRenderingResources();
    billboards.CreateRenderingResources();
    EXPECT_TRUE(forward.GetEffectList() == before);
    m_queue->ClearAllGroupsInAllPasses();
    Gather(*model);
    EXPECT_EQ(BillboardsInPass(RenderPassType::FORWARD_LIGHTING).size(), 1u);
    EXPECT_TRUE(forward.GetShaderEffectList() == shaderBefore);
    for (const tvk::test::CapturedAssert& a : asserts.Asserts())
        ADD_FAILURE() << a.file << ":" << a.line << " " << a.expression << " " << a.message;
}

TEST_F(ModelGatherTest, ABillboardInAnUnsupportedPassIsAFault) {
    shared_ptr<Model> model = BuildBillboards(60.0f);
    ViewOf({RenderPassType::MINIMAP});
    // The pass is in the view and on the material too, so neither of them is a reason to leave it
    // out, and the fault comes from the billboard code not supporting it.
    Billboards(*model).GetMaterial().AddRenderPass(RenderPassType::MINIMAP);
    tvk::test::AssertCapture asserts;
    // Called on the billboard instance and not on the model, so the geometry instance takes no
    // part in the single assertion expected.
    Billboards(*model).GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager(), nullptr);
    ASSERT_EQ(asserts.Asserts().size(), 1u);
    // The 5 in the message is the numeric value of the minimap pass.
    EXPECT_EQ(asserts.Asserts()[0].message, "Unsupported render pass : 5");
    EXPECT_TRUE(BillboardsInPass(RenderPassType::MINIMAP).empty());
}

// The distance is the placed bounds' centre in front of the camera plane,
// never below 0; the key has layer 2, the first section's sequence as its
// order byte (0xFF without sections) and the rounded distance.
TEST_F(ModelGatherTest, TheBillboardKeyCarriesSequenceAndCentreDistance) {
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    struct Case {
        float ahead;
        bool sections;
    } const cases[] = {{-50.0f, true}, {0.0f, true}, {37.3f, true}, {80.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        m_queue->ClearAllGroupsInAllPasses();
        // Sequence 9 comes back as the order byte of the key expected further down.
        shared_ptr<Model> model = BuildBillboards(0.0f, 9);
        BillboardBatchInstance& billboards = Billboards(*model);
        // Moved so that the bounds' centre lies `ahead` of the camera plane.
        const math::Matrix44T<float>& view = m_view.GetViewTransforms().GetViewMatrix();
        // The unclamped distance is needed for the move. A centre behind the plane would be
        // reported as 0 by the clamped one, and the shift would come out wrong.
        const float before = QueryPass::DstFromCameraPlaneUnclamped(billboards.GetAABB().GetCentrePos(), view);
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        math::Matrix44T<float> place;
        place[3].x = forward.x * (c.ahead - before);
        place[3].y = forward.y * (c.ahead - before);
        place[3].z = forward.z * (c.ahead - before);
        model->SetWorldTransform(place);
        // The clamped distance for the new place: the row at -50 gives 0, the row at 37.3 gives
        // about 37.3. The tolerance allows for rounding in the move and the transform.
        const float distance = DstFromCameraPlane(billboards.GetAABB(), place, view);
        EXPECT_NEAR(distance, std::max(0.0f, c.ahead), 0.01f);
        if (!c.sections) {
            // No sections: the order byte is 0xFF.
            BillboardBatchInstance bare(*model, 0);
            // The bare instance has no sections and no set-up of its own. It borrows the finished
            // material so that a forward effect and a shader can be found for it.
            bare.GetMaterial() = billboards.GetMaterial();
            DrawableSortKey key = 0;
            const DrawableSortKeyType type =
                m_queue->GetDrawableGroup(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_2)
                    .GetDrawableSortKeyType();
            RenderPassEffect& effect = bare.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
            // The return value is the distance plus 0.5, the sum that gives the key's rounded
            // field when cut to an integer. The key itself is written through the first argument.
            EXPECT_FLOAT_EQ(bare.UpdateForwardPassEffect(key, type, effect, *m_core, m_core->GetEffectManager(), distance),
                            0.5f + distance);
            EXPECT_EQ(key, MakeDrawableSortKey(type, 2, 0xFF, effect.GetConstructedShaderId(), distance));
            // The bare instance is not part of the model, so gathering would not queue it and the
            // checks below do not apply.
            continue;
        }
        Gather(*model);
        const std::vector<QueuedBillboard> queued = BillboardsInPass(RenderPassType::FORWARD_LIGHTING);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_FLOAT_EQ(queued[0].element->GetValue(), distance);
        const DrawableSortKeyType type =
            m_queue->GetDrawableGroup(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_2).GetDrawableSortKeyType();
        const uint16_t shader = billboards.GetMaterial()
                                    .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
                                    .GetConstructedShaderId();
        EXPECT_EQ(GetLayer(queued[0].key), 2u);
        EXPECT_EQ(queued[0].key, MakeDrawableSortKey(type, 2, 9, shader, distance));
        // The depth field holds the distance rounded, 0 at or behind the plane.
        EXPECT_EQ(SortKeyDistance(distance), c.ahead <= 0.0f ? 0u : uint32_t(0.5f + c.ahead));
    }
}

// The forward shader: direct sunlight exactly with light scattering, the
// HDR scale only while bloom is on, the billboard shader type.
TEST_F(ModelGatherTest, TheBillboardForwardShaderFollowsScatteringAndBloom) {
    shared_ptr<Model> model = BuildBillboards(60.0f);
    BillboardBatchInstance& billboards = Billboards(*model);
    RenderPassEffect& effect = billboards.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    EffectManager& effects = m_core->GetEffectManager();
    PostProcessController& post = m_core->GetPostProcessController();
    // Both settings belong to the core, so their values are kept and written back at the end.
    const bool bloomWas = post.GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled;
    const bool scatteringWas = effects.IsEnabled(LIGHT_SCATTERING);
    // With both effects enabled throughout, their absence from a list can only be the work of the
    // scattering and bloom settings.
    effects.EnableEffect(HDR_SCALE, true);
    effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);
    struct Case {
        bool scattering, bloom;
    } const cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scattering " << c.scattering << " bloom " << c.bloom);
        effects.EnableEffect(LIGHT_SCATTERING, c.scattering);
        post.GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled = c.bloom;
        DrawableSortKey key = 0;
        // Updates the effect directly, without a queue. The key is not looked at, so its type and
        // the distance of 10 are arbitrary.
        billboards.UpdateForwardPassEffect(key, DrawableSortKeyType::LAYER_FAR_TO_NEAR, effect, *m_core, effects, 10.0f);
        EXPECT_EQ(effect.GetEffectList().Contains(SUNLIGHT_DIRECT_LIGHTING), c.scattering);
        EXPECT_EQ(effect.GetShaderEffectList().Contains(SUNLIGHT_DIRECT_LIGHTING), c.scattering);
        EXPECT_EQ(effect.GetShaderEffectList().Contains(HDR_SCALE), c.bloom);
        ASSERT_NE(effect.GetShaderPtr(), nullptr);
        EXPECT_EQ(effect.GetShaderPtr()->GetType(), SHADER_TYPE_MODEL_BILLBOARDS);
    }
    post.GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled = bloomWas;
    effects.EnableEffect(LIGHT_SCATTERING, scatteringWas);
}

TEST_F(ModelGatherTest, TheBillboardElementPastItsPoolIsStillQueued) {
    m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), AllPasses(2000));
    shared_ptr<Model> model = BuildBillboards(50.0f);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    // Keeps the model's geometry triangle out, so each gather adds exactly one element, a
    // billboard one.
    Model::m_ShowMeshes = false;
    tvk::test::LogCapture log;
    // 1664 gathers fill the pool to its last entry without a message. The next one runs over, is
    // logged, and still brings the count to 1665.
    for (int i = 0; i < 1664; ++i) Gather(*model);
    EXPECT_FALSE(log.Contains("requires more entries in pool"));
    Gather(*model);
    Model::m_ShowMeshes = true;
    EXPECT_TRUE(log.Contains("Create requires more entries in pool, size: 1664"));
    EXPECT_EQ(BillboardsInPass(RenderPassType::FORWARD_LIGHTING).size(), 1665u);
    m_queue->ClearAllGroupsInAllPasses();
    EXPECT_EQ(BillboardBatch_DE::GetPoolSize(), 0u);
}

// A provider that gives no transforms; its colour type is set by the test.
class ColourTypeProvider final : public tvk::test::StillAnimationProvider {
public:
    // Reads the member at each call, so a test can change the type of a provider that is already
    // attached.
    AnimatedColourType GetAnimatedColourType() const override { return m_type; }
    AnimatedColourType m_type = AnimatedColourType::NONE;
};

TEST_F(ModelGatherTest, ABillboardProviderSetsTheAnimatedFlagAndColourType) {
    struct Case {
        bool boned;
        bool provider;
        AnimatedColourType type;
        // The animated flag needs bones and a provider together. The colour effects need only the
        // provider: NONE gives HSL, RGB gives RGB and ALPHA gives neither. The last row has no
        // bones and so no flag, but still the RGB effect.
        bool animated, hsl, rgb;
    } const cases[] = {
        {true, true, AnimatedColourType::NONE, true, true, false},
        {true, true, AnimatedColourType::RGB, true, false, true},
        {true, true, AnimatedColourType::ALPHA, true, false, false},
        {true, false, AnimatedColourType::NONE, false, false, false},
        {false, true, AnimatedColourType::RGB, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.boned << c.provider << int(c.type));
        shared_ptr<Model> model = BuildBillboards(50.0f, 5, c.boned);
        BillboardBatchInstance& billboards = Billboards(*model);
        ASSERT_EQ(billboards.GetBillboardBatch()->HasBones(), c.boned);
        shared_ptr<ColourTypeProvider> provider;
        if (c.provider) {
            provider = make_shared<ColourTypeProvider>();
            // Set before attaching, because attaching is when the flag and the colour effects are
            // worked out; the checks follow without a gather.
            provider->m_type = c.type;
        }
        billboards.SetAnimationStateProvider(provider);
        EXPECT_EQ((billboards.GetRenderFlags() & BillboardBatchInstance::RENDER_FLAG_ANIMATED) != 0, c.animated);
        const EffectList& list =
            billboards.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        EXPECT_EQ(list.Contains(ANIMATION_COLOUR_HSL), c.hsl);
        EXPECT_EQ(list.Contains(ANIMATION_COLOUR_RGB), c.rgb);
        // Taking the provider away has to clear the flag again, also in rows that never set it.
        billboards.SetAnimationStateProvider(nullptr);
        EXPECT_EQ(billboards.GetRenderFlags() & BillboardBatchInstance::RENDER_FLAG_ANIMATED, 0u);
    }
}

// The geometry, shadow and highlight shaders blend where the draw is
// transparent or the material not opaque, and animate the vertices of a
// blended draw whose colour animation is more than its alpha; an unboned,
// unjointed batch skins nothing.
TEST_F(ModelGatherTest, TheGeometryShadowAndHighlightShadersBlendAndAnimateAsTheDrawIs) {
    shared_ptr<Model> model = Build(50.0f);
    GeometryBatchInstance& instance = Instance(*model);
    EffectManager& effects = m_core->GetEffectManager();
    using Update = std::function<void(RenderPassEffect&)>;
    struct Pass {
        const char* what;
        RenderPassType type;
        Update update;
    };
    DrawableSortKey key = 0;
    const DrawableSortKeyType sort = DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR;
    // The lambdas below capture this by reference, so the value each row writes reaches the update
    // call although the lambdas were made earlier.
    bool transparent = false;
    const Pass passes[] = {
        {"geometry", RenderPassType::GEOMETRY,
         [&](RenderPassEffect& e) {
             instance.UpdateGeometryPassEffect(key, sort, e, *m_core, effects, RenderPassType::GEOMETRY, 10.0f,
                                               transparent, TextureInclusionMode::FORCE_EXCLUDE);
         }},
        {"shadow", RenderPassType::SUN_SHADOW_CASCADE,
         [&](RenderPassEffect& e) {
             instance.UpdateShadowPassEffect(key, sort, e, *m_core, effects, 10.0f, transparent);
         }},
        {"highlight", RenderPassType::OBJECT_HIGHLIGHT,
         [&](RenderPassEffect& e) {
             instance.UpdateObjectHighlightPassEffect(key, sort, e, *m_core, effects, 2, 10.0f, transparent,
                                                      TextureInclusionMode::FORCE_EXCLUDE);
         }},
    };
    struct Case {
        const char* what;
        const AlphaMode& alpha;
        bool transparent;
        AnimatedColourType colour;
        // Blending needs a transparent draw or a material that is not opaque; vertex animation
        // needs blending and a colour type beyond alpha. The first row animates RGB but does not
        // blend, so it has neither. The last row blends but animates only alpha, so it has just
        // the first.
        bool blended, animated;
    } const cases[] = {
        {"opaque", AlphaMode::ALPHA_OPAQUE, false, AnimatedColourType::RGB, false, false},
        {"a transparent draw", AlphaMode::ALPHA_OPAQUE, true, AnimatedColourType::RGB, true, true},
        {"a blended material", AlphaMode::ALPHA_BLENDED, false, AnimatedColourType::RGB, true, true},
        {"only the alpha animates", AlphaMode::ALPHA_BLENDED, false, AnimatedColourType::ALPHA, true, false},
    };
    auto provider = make_shared<ColourTypeProvider>();
    // Attached once for all passes and rows. The rows change only the provider's type, which the
    // updates read afresh.
    instance.SetAnimationStateProvider(provider);
    for (const Pass& pass : passes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << pass.what << ": " << c.what);
            instance.GetMaterial().SetAlphaMode(c.alpha);
            provider->m_type = c.colour;
            transparent = c.transparent;
            RenderPassEffect& effect = instance.GetMaterial().GetRenderPassEffect(pass.type);
            pass.update(effect);
            const EffectList& list = effect.GetShaderEffectList();
            EXPECT_EQ(list.Contains(ALPHA_ENABLED), c.blended);
            EXPECT_EQ(list.Contains(ANIMATION_VERTEX), c.animated);
            // Skinning would need bones or joints in the batch. The plain triangle has neither, so
            // a provider alone does not bring it in.
            EXPECT_FALSE(list.Contains(ANIMATION_SKINNED_VERTEX));
        }
    }
    instance.SetAnimationStateProvider(nullptr);
}

// With the world-box switch the forward element draws the placed bounds in
// 0xFFA0A0FF, drawn over everything in wireframe; other passes draw nothing.
TEST_F(ModelGatherTest, TheBillboardDebugBoxIsDrawnInTheForwardPass) {
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    shared_ptr<Model> model = BuildBillboards(50.0f);
    // Made opaque so that the geometry pass also has a billboard element. Otherwise its silence
    // would prove nothing.
    MakeOpaque(Billboards(*model).GetMaterial());
    ViewOf({RenderPassType::FORWARD_LIGHTING, RenderPassType::GEOMETRY});
    Model::m_ShowMeshes = false;
    Gather(*model);
    Model::m_ShowMeshes = true;
    // The same queued elements are drawn with the switch off and then on. A total of one box
    // afterwards means that the first round drew none and the geometry pass none in either round.
    for (bool on : {false, true}) {
        BillboardBatchInstance::m_showWorldAABB = on;
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::FORWARD_LIGHTING);
            m_queue->RenderDebug(DrawableGroupType(g), RenderPassType::GEOMETRY);
        }
    }
    BillboardBatchInstance::m_showWorldAABB = false;
    ASSERT_EQ(collector.GetAABBs().size(), 1u);
    EXPECT_EQ(collector.GetAABBs()[0].m_Data.m_Colour, 0xFFA0A0FFu);
    EXPECT_EQ(collector.GetAABBs()[0].m_Data.m_Flags, 3u);
    // Works on a copy, since Transform changes the box in place and the instance's own bounds must
    // stay local.
    math::AABB placed(Billboards(*model).GetAABB());
    placed.Transform(model->GetWorldTransform());
    EXPECT_NEAR(collector.GetAABBs()[0].m_Box.GetMin().x, placed.GetMin().x, 1e-3f);
    EXPECT_NEAR(collector.GetAABBs()[0].m_Box.GetMax().z, placed.GetMax().z, 1e-3f);
}

// Gathered and drawn through the forward pass's billboard shader with the
// textured material of the store, the two blended quads of the record show
// where they stand once the model is fully shown: the texture's colour
// (0x20, 0x40, 0xC0, read as linear) times their vertex colours (white, and
// red only). The material's record sits in a settings slot past the dummy
// records: with the slot's texel position baked in place of its column, the
// shader read another record and the texel came out white. The material is
// a version-7 one, so the shader is built for that record layout; read as
// an older record its slot sizes and ninth bits led outside the texture.
TEST_F(ModelGatherTest, GatheredBillboardsAreDrawnWhereTheyStand) {
    shared_ptr<Model> model = BuildBillboards(0.0f, 5, false, TEXTURED);
    BillboardBatchInstance& billboards = Billboards(*model);
    ASSERT_NE(billboards.GetMaterial().GetTextureAtlasReference(), nullptr);
    EXPECT_TRUE(billboards.GetMaterial()
                    .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
                    .GetEffectList()
                    .Contains(MW7_MATERIAL));
    // A reference to the batch's own vertex buffer, so writing here changes what the next creation
    // of the resources uploads.
    std::vector<BillboardBatchVertex>& vertices = billboards.GetBillboardBatch()->GetVertexDataBuffer();
    for (size_t v = 0; v < vertices.size(); ++v) {
        // Each billboard has four vertices: 0 to 3 belong to the one at x = -10, which becomes
        // white, and 4 to 7 to the one at x = 10, which keeps only red.
        const bool first = v < 4;
        vertices[v].colour[0] = 255;
        vertices[v].colour[1] = first ? 255 : 0;
        vertices[v].colour[2] = first ? 255 : 0;
        vertices[v].colour[3] = 255;
    }
    // Made again with the new colours (the pass effects come back with it).
    billboards.DestroyRenderingResources();
    billboards.CreateRenderingResources();
    // As the client's standard effects have it.
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(MW7_MATERIAL, true);
    ViewOf({RenderPassType::FORWARD_LIGHTING});
    Model::m_ShowMeshes = false;
    Gather(*model);
    Model::m_ShowMeshes = true;
    const std::vector<QueuedBillboard> queued = BillboardsInPass(RenderPassType::FORWARD_LIGHTING);
    ASSERT_EQ(queued.size(), 1u);
    RenderPassEffect& effect = billboards.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    // Each round fetches the shader anew, because none may be there yet, and prepares it for
    // drawing. Both the shader and the atlas textures must be ready, or the picture would not show
    // the texture's colour.
    ASSERT_TRUE(FramesUntil([&] {
        Shader* shader = effect.GetShader(m_view.UseAsyncRenderingResources());
        if (shader != nullptr) shader->PreRender(effects);
        return shader != nullptr && shader->IsReady() &&
               billboards.GetMaterial().GetTextureAtlasReference()->CheckTexturesLoaded();
    }));
    // A model at the start of its fade-in is not seen yet.
    queued[0].element->Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_EQ(At(Picture(), -10.0f, 0.0f) & 0xFFFFFFu, 0u);
    model->SetCurrentFade(0.0f);
    queued[0].element->Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, effects);
    const std::vector<uint32_t> picture = Picture();
    // Compares the three low bytes one by one and allows a difference of 2 in each for rounding in
    // the driver. The top byte is left out.
    auto near = [](uint32_t pixel, uint32_t rgb) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2) return false;
        return true;
    };
    // The texture colour turned from sRGB to linear: 0x20 becomes about 0.0144, or 4 of 255; 0x40
    // about 0.051, or 13 (0x0D); 0xC0 about 0.527, or 134 (0x86). White vertices leave it as it
    // is, while the red ones of the other quad keep only the 0x04.
    EXPECT_TRUE(near(At(picture, -10.0f, 0.0f), 0x040D86u)) << std::hex << At(picture, -10.0f, 0.0f);
    EXPECT_TRUE(near(At(picture, 10.0f, 0.0f), 0x040000u)) << std::hex << At(picture, 10.0f, 0.0f);
    // The gap between the quads and a point well above the second one stay black, so the quads
    // have neither run together nor grown.
    EXPECT_EQ(At(picture, 0.0f, 0.0f) & 0xFFFFFFu, 0u);
    EXPECT_EQ(At(picture, 10.0f, 30.0f) & 0xFFFFFFu, 0u);
    // The golden image covers the edges and the rest of the picture, which the four sampled points
    // do not.
    EXPECT_EQ(tvk::test::CompareWithGolden(picture.data(), int(m_pictureWidth), int(m_pictureHeight),
                                           std::string(TVK_GOLDEN_DIR) + "/billboards_gathered.png"),
              "");
    // The core's effect manager had this enabled only for the drawing in this test.
    effects.EnableEffect(MW7_MATERIAL, false);
}

}  // namespace
}  // namespace tvk::graphics
