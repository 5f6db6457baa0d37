/*
 * Gives scene tests a ready engine core, a Scene on it, and helpers that build its input and count
 * what its entities would draw. SetUp replaces the base fixture's core with one that uses this
 * fixture's material and image providers, waits until models can be constructed, and only then
 * makes the scene. Tests build models and wrap them in submissions, which go to the scene or
 * straight to an entity, and Gathered asks an entity for its drawables without drawing them. The
 * frame state behind TestFrame is shared by all tests in the program, so SetUp resets it, and
 * TearDown lets go of scene and models before the base fixture finishes.
 */
#pragma once
// The render thread's version-7 scene on a real engine core on Mesa, made as
// the version-7 path makes it: materials and textures served from classic
// texture definitions and sprite images (cachegen's encoders), the model
// path's submission reader installed, and the camera level and frame the
// entities read set by the test. Models are engine models built from our
// encoder's bytes; submissions are the model path's own records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/heptar/scene.h"
#include "quellmark/quellrendercore/heptar/scene_camera_level.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_reader_heptar.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"

namespace tvk::quellmark::heptar::test {

// A pass that only tells a gathering entity which kind of view asks.
class KindPass final : public ::tvk::graphics::RenderPass {
public:
    explicit KindPass(::tvk::graphics::RenderPassType type) : RenderPass(type) {}
    // Empty because the pass serves only for its type: Gathered fills a queue and never renders
    // it.
    void Render(::tvk::graphics::MW7Core&, const render::DrawCallState&, ::tvk::graphics::EffectManager&,
                const ::tvk::graphics::SceneViewData&, ::tvk::graphics::DrawableQueue&) override {}
};

// A static inside an inline function is one object for the whole test program, even with this
// header in several sources. The reference lets a test change the state in place, and the
// installed frame source reads the change at its next call.
inline SceneFrameState& TestFrame() {
    static SceneFrameState s_frame{3, 1};
    return s_frame;
}

class SceneFixture : public ::tvk::test::MW7CoreFixture {
protected:
    static constexpr int32_t kClassicTexture = 0;
    static constexpr int32_t kClassicImage = 1;

    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function, so it has
        // to be checked here before the provider and bundle are used.
        if (IsSkipped() || HasFatalFailure()) return;
        dash3d::Pix3D::InitColourTable(0.8);
        m_materials.LoadMaterials(*m_textureArchive.archive);
        ASSERT_TRUE(m_materials.IsReady());
        m_images.SetGamma(1.0f);
        // The old core is destroyed first; with the assignment below alone, the new one would be
        // constructed while the old one still existed.
        m_core.reset();
        m_core = std::make_unique<::tvk::graphics::MW7Core>(*m_provider, *m_bundle, m_materials, m_images, nullptr, 0,
                                                            0, 1, 2);
        ASSERT_TRUE(m_core->Initialise(nullptr));
        // The effects every drawing shader of the scene needs.
        for (::tvk::graphics::EffectType type : {::tvk::graphics::VIEW_TRANSFORMS, ::tvk::graphics::VERTEX_COLOUR,
                                                 ::tvk::graphics::SUNLIGHT_DIRECT_LIGHTING}) {
            m_core->GetEffectManager().EnableEffect(type, true);
        }
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
        // Triangle constructs engine models, so SetUp keeps ticking until the core is ready for
        // that.
        ASSERT_TRUE(TickUntil([&] { return ::tvk::graphics::Model::IsReadyToConstruct(m_core.get()); }));
        dash3d::InstallModelSubmissionReaderHeptar();
        // The state outlives each test, and a camera level left behind by one test would otherwise
        // hide or show models in the next.
        TestFrame() = SceneFrameState{3, 1};
        // The lambda returns a copy, so each call yields the values of that moment. It is
        // installed before the scene is made.
        SetSceneFrameSource([] { return TestFrame(); });
        m_scene = std::make_unique<Scene>(*m_core);
    }
    void TearDown() override {
        // A skipped SetUp returned before installing anything. After a failed one this still runs,
        // and resetting an empty scene does no harm.
        if (!IsSkipped()) {
            // Scene and models are members of this class and would otherwise last until the
            // fixture object is destroyed, after the base TearDown has run. The frame source is
            // cleared once the scene that may ask it is gone.
            m_scene.reset();
            m_models.clear();
            SetSceneFrameSource(nullptr);
        }
        MW7CoreFixture::TearDown();
    }

    // A 20-unit triangle of the plain material, finished and on the card.
    shared_ptr<::tvk::graphics::Model> Triangle() {
        // One level of detail with one face, so there is one index triple and one face colour.
        // Every call builds a new model: a test that passes Triangle() twice gets two separate
        // objects, as a model and its uploadable copy are.
        cachegen::EngineBatchRecord b;
        b.lods.push_back({0, 1, 2});
        b.faceColours.assign(1, 0x1234);
        b.positions = {{0, 0, 0}, {0, 20, 0}, {20, 0, 0}};
        b.materialPlusOne = 0;  // untextured: no sprite image needed
        shared_ptr<::tvk::graphics::Model> model = ReadyModel(cachegen::EncodeEngineModel(
            cachegen::EngineModelRecord(2, 4, std::vector<cachegen::EngineBatchRecord>{b})));
        // The fixture keeps a share of each model, so it lives until TearDown even when the test
        // or the geometry drops its own.
        m_models.push_back(model);
        return model;
    }
    // A submission of the model path: the model and its uploadable copy,
    // placed and turned, without a pose.
    static Scene::ModelSubmissionPtr Submission(int64_t key, const shared_ptr<::tvk::graphics::Model>& model,
                                                const shared_ptr<::tvk::graphics::Model>& uploadable, int32_t x = 0,
                                                int32_t y = 0, int32_t z = 0, int32_t yaw = 0, int32_t level = 0) {
        auto s = make_shared<RenderState::ModelSubmissionHeptar>();
        s->m_key = key;
        // With a null model the record keeps its default m_model, which gives a submission that
        // has a key and a place but nothing to draw.
        if (model != nullptr) s->m_model = dash3d::ResolvedModel(model, uploadable, nullptr, math::Matrix44T<float>());
        s->m_x = x;
        s->m_y = y;
        s->m_z = z;
        s->m_yaw = yaw;
        s->m_drawLevel = level;
        return s;
    }
    void Submit(std::initializer_list<Scene::ModelSubmissionPtr> list) {
        // The scene gets a pointer range into this local vector, valid only during the call. An
        // empty list gives an empty range, that is, a frame without models.
        const std::vector<Scene::ModelSubmissionPtr> v(list);
        m_scene->ProcessModelUpdates(v.data(), v.data() + v.size());
    }
    static RenderState::LightSubmissionHeptar Light(long long typeCode, const math::Vector3T<float>& at, float radius,
                                                    bool shadows = true) {
        RenderState::LightSubmissionHeptar light;
        // The colour is fixed with a different value in red, green and blue, so channels that were
        // swapped would show.
        light.m_light = ::tvk::graphics::PointLight(at, radius, math::Vector4T<float>(1.0f, 0.5f, 0.25f, 1.0f), 0.0f,
                                                    0.0f, shadows);
        light.m_typeCode = typeCode;
        return light;
    }
    void Lights(std::initializer_list<RenderState::LightSubmissionHeptar> list) {
        const std::vector<RenderState::LightSubmissionHeptar> v(list);
        m_scene->ProcessLightUpdates(v.data(), v.data() + v.size());
    }
    // Results holding only the root and the squares' coordinates.
    static MapRebuildResults EmptyRebuild(int32_t baseX, int32_t baseZ,
                                          std::initializer_list<std::pair<int32_t, int32_t>> squares) {
        MapRebuildResults results;
        results.m_root = vd2lib::CoordGrid(0, baseX, baseZ);
        for (const auto& [sx, sz] : squares) {
            // The reference from emplace_back is used only within this round, as the next square
            // may move the vector's storage. The levels stay unset for the caller to fill.
            MapRebuildSquare& square = results.m_squares.emplace_back();
            square.m_root = results.m_root;
            square.m_mapSquareX = sx;
            square.m_mapSquareZ = sz;
        }
        return results;
    }

    // The elements a gather into a fresh queue leaves in the pass.
    size_t Gathered(game::Entity& entity, ::tvk::graphics::RenderPassType type,
                    const math::Matrix44T<float>& world = {}) {
        ::tvk::graphics::DrawableQueue::ConfigList configs;
        ::tvk::graphics::DrawableQueue::RenderPassDrawableGroupsConfig config;
        // The type is needed twice: here so that the queue has groups for the pass, and in the
        // view's pass below so that the entity can tell what kind of view is asking.
        config.m_renderPass = type;
        config.m_reserveCount = 8;
        configs.push_back(config);
        ::tvk::graphics::DrawableQueue queue(&m_core->GetImmediateThreadPool(), configs);
        KindPass pass(type);
        ::tvk::graphics::SceneViewData view;
        view.RenderPassPushBack(&pass);
        entity.GatherDrawableElements(queue, *m_core, world, view, m_core->GetEffectManager());
        size_t count = 0;
        // Summing over every group keeps the result independent of the group an entity sorts its
        // elements into.
        for (unsigned g = 0; g < ::tvk::graphics::DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            count += queue.GetGroupSize(::tvk::graphics::DrawableGroupType(g), type);
        }
        return count;
    }

    // Two striped sprites with values from 1 to 4, one changing along x and the other along y: at
    // x = 5 the first gives 1 + 5 % 4 = 2.
    dash3d::test::SpriteArchive m_spriteArchive = dash3d::test::MakeSpriteArchive(
        {dash3d::test::SquareSprite(64, dash3d::test::RampPalette(), [](int x, int) { return 1 + x % 4; }),
         dash3d::test::SquareSprite(64, dash3d::test::RampPalette(), [](int, int y) { return 1 + y % 4; })});
    dash3d::test::SpriteArchive m_textureArchive =
        dash3d::test::MakeTextureArchive({dash3d::test::OneLayer(kClassicImage)});
    QuellRenderCore_MaterialRawProvider m_materials;
    // SetUp gives it only a gamma. The untextured triangles need no images, and a test that does
    // passes its rebuild results in through HandleRebuild.
    QuellRenderCore_TextureDataProvider m_images;
    std::unique_ptr<Scene> m_scene;
    std::vector<shared_ptr<::tvk::graphics::Model>> m_models;
};

}  // namespace tvk::quellmark::heptar::test
