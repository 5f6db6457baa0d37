#pragma once
// For tests of the engine core and what it owns: the device's primary
// context inside an open frame, the eight archives as local packs made by
// our own encoders (materials: a plain one and one with a 64-pixel
// texture; the texture itself in the mipped archive; three billboard ids), and the core over
// them. Pictures are drawn into a render-target set of the window's size
// and read back top row first as 0xAARRGGBB.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "cachegen/billboard_record_encoder.h"
#include "cachegen/engine_texture_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_raw_loader.h"
#include "graphics/marrow7/materials/tests/local_packs.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_data_provider.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "math/matrix/projection.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::test {

class MW7CoreFixture : public ProgramDrawFixture {
protected:
    static constexpr uint32_t kFirstArchive = 60;
    static constexpr uint32_t kMippedArchive = 62;
    static constexpr uint32_t kSpritesArchive = 63;
    static constexpr uint32_t kMaterialsArchive = 64;
    static constexpr uint32_t kBillboardArchive = 65;
    static constexpr uint32_t kParticleArchive = 66;
    static constexpr uint32_t kBillboards = 3;  // ids 0 to 2; id 1 has no record
    static constexpr uint32_t kTexture = 300;
    static constexpr uint32_t kTextureSide = 64;
    static constexpr uint32_t kStoredSide = kTextureSide + 64;
    static constexpr uint8_t kStoredLevels = 8;
    enum : int32_t { PLAIN = 0, TEXTURED = 1 };
    // Further material records (ids above TEXTURED) a test adds before SetUp.
    std::vector<std::pair<uint32_t, cachegen::Bytes>> m_moreMaterials;
    // Further stored textures of the mipped archive (ascending ids above
    // kTexture) a test adds before SetUp.
    std::vector<std::pair<uint32_t, cachegen::Bytes>> m_moreTextures;

    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_packs = std::make_unique<LocalPacks>();
        cachegen::Bytes pixels;
        for (uint32_t side = kStoredSide; side > 0; side /= 2)
            for (uint32_t t = 0; t < side * side; ++t) pixels.insert(pixels.end(), {0x20, 0x40, 0xC0, 0xFF});
        cachegen::CaskFixtureArchive mipped;
        mipped.groups.resize(1);
        mipped.groups[0].id = kTexture;
        mipped.groups[0].files = {cachegen::EncodeRawMippedTexture(kStoredSide, kStoredSide, kStoredLevels, pixels)};
        for (const auto& [id, texture] : m_moreTextures) {
            mipped.groups.emplace_back();
            mipped.groups.back().id = id;
            mipped.groups.back().files = {texture};
        }
        cachegen::NewerMaterialRecord textured;
        textured.flags = 1u << 5;  // a diffuse/alpha map
        textured.maps[0] = {0, int32_t(kTexture)};
        cachegen::CaskFixtureArchive materials;
        materials.groups.resize(1);
        materials.groups[0].fileIds = {uint32_t(PLAIN), uint32_t(TEXTURED)};
        materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord()),
                                     cachegen::EncodeNewerMaterialRecord(textured)};
        for (const auto& [id, record] : m_moreMaterials) {
            materials.groups[0].fileIds.push_back(id);
            materials.groups[0].files.push_back(record);
        }
        cachegen::BillboardRecord additive;
        additive.firstBlendMode = 4;
        cachegen::CaskFixtureArchive billboards;
        billboards.groups.resize(1);
        billboards.groups[0].fileIds = {0, kBillboards - 1};
        billboards.groups[0].files = {cachegen::EncodeBillboardRecord({}), cachegen::EncodeBillboardRecord(additive)};
        for (uint32_t id = kFirstArchive; id < kFirstArchive + 8; ++id) {
            const cachegen::CaskFixtureArchive* source =
                id == kMippedArchive       ? &mipped
                : id == kMaterialsArchive  ? &materials
                : id == kBillboardArchive  ? &billboards
                : id == kSpritesArchive && !m_sprites.groups.empty() ? &m_sprites
                : id == kParticleArchive && !m_particles.groups.empty() ? &m_particles
                                                                     : nullptr;
            ASSERT_NO_FATAL_FAILURE(m_packs->Add(id, source));
        }
        m_provider = m_packs->Open();
        auto settings = [&](uint32_t i) -> const CaskArchiveSettings& { return *m_packs->Settings(kFirstArchive + i); };
        m_bundle = std::make_unique<graphics::MW7GraphicsArchiveBundle>(graphics::MW7GraphicsArchiveBundle{
            settings(0), settings(1), settings(2), settings(3), settings(4), settings(5), settings(6), settings(7)});
        m_textureData = std::make_unique<graphics::MW7TextureDataProvider>(
            m_provider, &settings(0), &settings(1), &settings(2), &settings(3));
        m_materialSource = std::make_unique<graphics::MW7MaterialRawProvider>(m_provider, &settings(4));
        m_core = std::make_unique<graphics::MW7Core>(*m_provider, *m_bundle, *m_materialSource, *m_textureData,
                                                     nullptr, m_particleEmitterGroup, m_particleEffectorGroup, 1, 2);
        graphics::TextureAtlasManager::SetTargetTextureMode(graphics::TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    }
    // SetUp for a test that draws: the renderers made and the effects
    // switched on; a failure to make the renderers is fatal to the test.
    void SetUpRendering(std::initializer_list<graphics::EffectType> effects) {
        MW7CoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(m_core->InitRenderers());
        for (graphics::EffectType type : effects) m_core->GetEffectManager().EnableEffect(type, true);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            render::RenderTargets::SafeReset(m_targets);
            m_core.reset();
            // The passes build the primitive programs at their first use;
            // they go while the device and its context stand.
            PrimitiveShaderFamily::Destroy();
            graphics::BillboardManager::ResetTypes();
            m_materialSource.reset();
            m_textureData.reset();
            m_packs.reset();
            graphics::TextureAtlasManager::SetTargetTextureMode(graphics::TextureMode::TEXTURE_MODE_COMPRESSED);
        }
        ProgramDrawFixture::TearDown();
    }

    // Core ticks, serving the store between them, until `done` or 100 ticks.
    template <class Done>
    bool TickUntil(Done done) {
        for (int i = 0; i < 100; ++i) {
            m_core->MainLogic();
            m_provider->Service();
            if (done()) return true;
        }
        return false;
    }

    // Whole core frames (logic, store, frame, end of frame) until `done`,
    // checked inside the frame. What the frames wait for is done on other
    // threads (the store's loopback peer and its workers, the uploads on
    // the worker contexts), at a pace a loaded machine sets, not the
    // frames': no count of frames is enough for it. The limit is a time
    // that only a wait whose work never comes reaches.
    template <class Done>
    bool FramesUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_core->MainLogic();
            m_provider->Service();
            m_core->BeginFrame();
            const bool finished = done();
            m_core->OnEndFrame();
            if (finished) return true;
            if (std::chrono::steady_clock::now() >= giveUp) return false;
        }
    }

    // The core's module of `type`, switched on (a switch that does not take
    // is a failure of the test).
    template <class Module>
    Module& EnabledEffect(graphics::EffectType type) {
        graphics::EffectManager& effects = m_core->GetEffectManager();
        effects.EnableEffect(type, true);
        EXPECT_TRUE(effects.IsEnabled(type)) << graphics::EffectTypeStrings[type];
        return effects.GetEffect<Module>(type);
    }

    // A model built from our encoder's bytes with its textures uncompressed
    // (the only kind the fixture serves), once frames have made it ready.
    shared_ptr<graphics::Model> ReadyModel(const std::vector<uint8_t>& bytes) {
        shared_ptr<graphics::Model> model = make_shared<graphics::Model>();
        model->SetUseUncompressedTextures(true);
        EXPECT_TRUE(model->ConstructFromModelRawMW7(graphics::ModelConstructedState::COMPLETE, m_core.get(),
                                                    PacketView(bytes.data(), bytes.size())));
        model->WaitForUpload();
        EXPECT_TRUE(FramesUntil([&] { return model->IsReadyToRender(); }));
        return model;
    }

    // The shared uncompressed atlas of the TEXTURED material, once the
    // materials are ready and frames have loaded its textures; null (with
    // the failure noted) when it never comes.
    shared_ptr<graphics::TextureAtlasReference> ReadyTexturedAtlas() {
        if (!TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); })) {
            ADD_FAILURE() << "the materials never became ready";
            return nullptr;
        }
        shared_ptr<graphics::TextureAtlasReference> reference =
            m_core->GetTextureManager().GetTextureAtlasManager().GetSharedAtlasRefFromMaterialIDs(
                &graphicutils::TextureAtlasUsage::UNCOMPRESSED, {TEXTURED});
        if (!reference || !reference->GetTextureAtlas()) {
            ADD_FAILURE() << "no atlas for the textured material";
            return nullptr;
        }
        if (!FramesUntil([&] { return reference->CheckTexturesLoaded(); })) {
            ADD_FAILURE() << "the atlas's textures never loaded";
            return nullptr;
        }
        return reference;
    }

    // A draw-call state into a target set of width x height (the window's
    // size by default), cleared to `clear`.
    render::DrawCallState PictureState(const math::Vector4T<float>& clear, uint32_t width = WINDOW_WIDTH,
                                       uint32_t height = WINDOW_HEIGHT) {
        if (!m_targets || width != m_pictureWidth || height != m_pictureHeight) {
            render::RenderTargets::SafeReset(m_targets);
            m_targets = make_shared<render::RenderTargets>();
            m_pictureWidth = width;
            m_pictureHeight = height;
            render::Texture::Desc colour;
            colour.m_Width = width;
            colour.m_Height = height;
            colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
            EXPECT_TRUE(m_targets->Create("Picture", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0));
        }
        render::DrawCallState state;
        render::OutputMergerState& output = state.GetOutputMergerState();
        output.SetRenderTargets(m_targets.get());
        render::Viewport viewport;
        viewport.m_Width = int32_t(width);
        viewport.m_Height = int32_t(height);
        output.SetViewports(&viewport, 1);
        output.SetClearColours(&clear, 1);
        output.SetClearFlags(render::OutputMergerState::CLEAR_COLOUR);
        return state;
    }
    // Draws the drawables in one forward view of a square target set,
    // looking along +z from the origin (1 to 1000 deep, a field of one
    // radian), cleared to the colour and the far plane first, and reads the
    // colour target back as RGBA rows, bottom row first.
    void DrawForwardAlongZ(render::RenderTargets* targets, int32_t side, const math::Vector4T<float>& clear,
                           const std::vector<graphics::Drawable*>& drawables, std::vector<uint8_t>& pixels) {
        DrawForwardFrom(targets, side, clear, drawables, pixels, math::Vector3T<float>(0, 0, 0),
                        math::Vector3T<float>(0, 0, 1));
    }
    // A square RGBA colour target with a depth-stencil one; null when the
    // device cannot make it.
    static shared_ptr<render::RenderTargets> SquareTargets(const char* name, int32_t side) {
        render::Texture::Desc colour;
        colour.m_Width = colour.m_Height = side;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        auto targets = make_shared<render::RenderTargets>();
        if (!targets->Create(name, render::TEXTURE_TYPE_2D, &colour, 1, depth, 0)) return nullptr;
        return targets;
    }
    // Rows read back bottom first, turned top row first as the picture is seen.
    static std::vector<uint8_t> TopRowFirst(const std::vector<uint8_t>& rows, int32_t width, int32_t height) {
        std::vector<uint8_t> pixels(rows.size());
        const size_t stride = size_t(width) * 4;
        for (int32_t y = 0; y < height; ++y) {
            std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &pixels[size_t(y) * stride]);
        }
        return pixels;
    }
    static std::vector<uint8_t> TopRowFirst(const std::vector<uint8_t>& rows, int32_t side) {
        return TopRowFirst(rows, side, side);
    }
    // Pixels of RGBA bytes with some red or green (over a blue clear colour).
    static size_t CountDrawnPixels(const std::vector<uint8_t>& pixels) {
        size_t n = 0;
        for (size_t i = 0; i + 1 < pixels.size(); i += 4) n += pixels[i] != 0 || pixels[i + 1] != 0;
        return n;
    }
    // The same view from `eye` towards `at`, up the y axis.
    void DrawForwardFrom(render::RenderTargets* targets, int32_t side, const math::Vector4T<float>& clear,
                         const std::vector<graphics::Drawable*>& drawables, std::vector<uint8_t>& pixels,
                         const math::Vector3T<float>& eye, const math::Vector3T<float>& at) {
        using namespace graphics;
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, eye, at, math::Vector3T<float>(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.0f, 1.0f, 1000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
        SceneViewData sceneView;
        ViewTransforms transforms;
        transforms.Set(view, projection);
        sceneView.SetTransforms(transforms);
        sceneView.RenderPassPushBack(&forward);
        sceneView.GetRenderTargets().m_renderTargets = targets;
        sceneView.GetRenderTargets().m_clearColour = clear;
        sceneView.GetRenderTargets().m_clearDepth = 1.0f;
        sceneView.GetRenderTargets().m_flags =
            render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH;
        render::Viewport viewport;
        viewport.m_Width = viewport.m_Height = side;
        sceneView.GetRenderTargetViewports().push_back(viewport);
        sceneView.SetRenderFlags(SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);
        DrawableQueue::ConfigList configs;
        Renderer renderer(m_core.get(), configs, 1, 0);
        for (Drawable* drawable : drawables) renderer.AddDrawable(drawable);
        renderer.RenderView(GraphEntityList(), sceneView, nullptr, m_core->GetEffectManager(), false,
                            RenderPassBitSet());
        renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();
        pixels.assign(size_t(side) * side * 4, 0);
        Primary().ReadColourTargetData(targets, pixels.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0,
                                       uint32_t(side), uint32_t(side));
    }
    // The target's pixels, top row first, as 0xAARRGGBB.
    std::vector<uint32_t> Picture() {
        const uint32_t w = m_pictureWidth;
        const uint32_t h = m_pictureHeight;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        Primary().ReadColourTargetData(m_targets.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, w, h);
        std::vector<uint32_t> out(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[((size_t(h) - 1 - y) * w + x) * 4];
                out[size_t(y) * w + x] =
                    uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
            }
        return out;
    }
    // A texture's texels as the primary context sees them, row 0 first, as
    // stored (the first byte lowest).
    std::vector<uint32_t> ReadTexture(render::Texture2D& texture, uint32_t width, uint32_t height) {
        render::RenderTargets targets;
        EXPECT_TRUE(targets.Create("TextureReadBack", 0));
        EXPECT_TRUE(targets.BindColourTargetTexture(&texture));
        std::vector<uint32_t> texels(size_t(width) * height);
        Primary().ReadColourTargetData(&targets, texels.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, width,
                                       height);
        targets.Destroy();
        return texels;
    }
    uint32_t PixelAt(const std::vector<uint32_t>& picture, uint32_t x, uint32_t y) const {
        return picture[size_t(y) * m_pictureWidth + x];
    }

    // Sprite groups a test serves, set before SetUp.
    cachegen::CaskFixtureArchive m_sprites;
    // The particle records, set by a test before SetUp; the core reads
    // emitters and effectors both from group 0.
    cachegen::CaskFixtureArchive m_particles;
    // The groups of the particle archive that hold emitter and effector
    // records; one group serves both unless a test says otherwise.
    unsigned m_particleEmitterGroup = 0;
    unsigned m_particleEffectorGroup = 0;
    std::unique_ptr<LocalPacks> m_packs;
    CaskResourceProvider* m_provider = nullptr;
    std::unique_ptr<graphics::MW7GraphicsArchiveBundle> m_bundle;
    std::unique_ptr<graphics::MW7TextureDataProvider> m_textureData;
    std::unique_ptr<graphics::MW7MaterialRawProvider> m_materialSource;
    std::unique_ptr<graphics::MW7Core> m_core;
    shared_ptr<render::RenderTargets> m_targets;
    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
};

}  // namespace tvk::test
