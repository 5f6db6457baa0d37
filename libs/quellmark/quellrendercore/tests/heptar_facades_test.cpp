// The version-7 parts of the render core's facades: the render side's
// thread check, the engine options that travel with every flip and come
// back to the logic thread, the tracked values among them, and the
// resource provider that serves nothing.
#include <gtest/gtest.h>

#include <iterator>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "cachegen/texture_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_archive_settings.h"
#include "core_fixture.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/no_cask_resource_provider.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/mutation_tracked.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark {
namespace {

class HeptarFacades : public test::RenderCoreFixture {};

TEST_F(HeptarFacades, TheEnginesRenderPartIsOnlyForTheRenderThread) {
    EXPECT_EQ(&QuellRenderCore_RenderThread_Heptar::Instance(),
              static_cast<QuellRenderCore_RenderThread_Heptar*>(m_core.get()));
    EXPECT_EQ(&QuellRenderCore_LogicThread_Heptar::Instance(),
              static_cast<QuellRenderCore_LogicThread_Heptar*>(m_core.get()));
    EXPECT_EQ(m_core->GetMW7Core(), nullptr);
    std::string message;
    std::thread logic([&] {
        test::AssertCapture asserts;
        QuellRenderCore_RenderThread_Heptar::Instance();
        message = asserts.LastMessage();
    });
    logic.join();
    EXPECT_EQ(message, "The MW7 renderer may only be accessed from the render thread.");
}

TEST_F(HeptarFacades, OptionsStartAtTheEnginesDefaultsAndComeBackFromEveryFlip) {
    QuellRenderCore_LogicThread_Heptar& logic = *m_core;
    const ::tvk::graphics::SunlightOptions& sun = logic.GetSunlightOptions();
    EXPECT_FLOAT_EQ(sun.m_sunElevation, 0.5f);
    EXPECT_FLOAT_EQ(sun.m_sunIntensity, 0.75f);
    EXPECT_EQ(sun.m_shadowQuality, ::tvk::graphics::GRAPHICS_QUALITY_ULTRA);
    EXPECT_FLOAT_EQ(logic.GetLightScatteringParams().m_parameters.y, 17500.0f);
    EXPECT_EQ(logic.GetEffectTransitionMilliseconds(), 0);
    const RenderState::HeptarOptions& before = m_core->GetLogicRenderState().m_heptarOptions;
    EXPECT_FALSE(before.m_effectList.IsDirty() || before.m_lightScatteringParams.IsDirty() ||
                 before.m_volumetricScatteringParams.IsDirty());

    logic.GetSunlightOptions().m_sunIntensity = 0.4f;
    logic.GetLightScatteringParamsMutable().m_parameters.x = 0.002f;
    logic.GetEffectTransitionMilliseconds() = 250;
    RenderState* written = &m_core->GetLogicRenderState();
    m_core->FlipThreadRenderStates();
    // The render thread reads what was written, the change still marked for
    // it to take; the logic thread goes on from it in the other state, where
    // it is marked no more (it is taken once).
    EXPECT_EQ(&m_core->GetRenderStateVYR(), written);
    for (const RenderState* state : {&m_core->GetRenderStateVYR(), &m_core->GetLogicRenderState()}) {
        const RenderState::HeptarOptions& o = state->m_heptarOptions;
        EXPECT_FLOAT_EQ(o.m_sunlightOptions.m_sunIntensity, 0.4f);
        EXPECT_FLOAT_EQ(o.m_lightScatteringParams.Get().m_parameters.x, 0.002f);
        EXPECT_EQ(o.m_lightScatteringParams.IsDirty(), state == written);
        EXPECT_FALSE(o.m_volumetricScatteringParams.IsDirty());
        EXPECT_EQ(o.m_effectTransitionMilliseconds, 250);
    }
    EXPECT_FLOAT_EQ(logic.GetSunlightOptions().m_sunIntensity, 0.4f);
}

// The process's one material source: this is the only test that fills it.
TEST_F(HeptarFacades, MaterialsForCombiningComeFromTheClassicTextureDefinitions) {
    QuellRenderCore_LogicThread_Heptar& logic = *m_core;
    EXPECT_EQ(logic.GetMaterialManagerForCombining(), nullptr);
    cachegen::TextureRecord record;
    record.solid = 0;
    record.spriteIds = {300};
    record.layerColours = {0};
    graphics::test::SpriteArchive textures(9, {{"", {{"t0", cachegen::EncodeTextureRecord(record)},
                                                      {"t1", cachegen::EncodeTextureRecord(record)}}}});
    ASSERT_TRUE(textures.ok);
    std::thread thread([&] {
        QuellRenderCore_LogicThread_Common& common = *m_core;
        common.SetThreadID();
        logic.SetMaterials(*textures.archive);
    });
    thread.join();
    const ::tvk::graphics::MaterialManager* materials = logic.GetMaterialManagerForCombining();
    ASSERT_NE(materials, nullptr);
    EXPECT_TRUE(materials->MaterialsReady());
    EXPECT_TRUE(materials->IsValidMaterial(1));
    EXPECT_EQ(materials->GetMaterial(1).GetAlphaMode(), &::tvk::graphics::AlphaMode::ALPHA_TESTED);
    m_core->DestroyResources();
    EXPECT_EQ(logic.GetMaterialManagerForCombining(), nullptr);
}

// At shut-down the logic side lets go of what its state still holds of the
// engine (the frame's models, lights and interface views, a map build's
// terrain not yet taken) before the render side tears the engine down;
// with no model renderer given, and with no engine made at all.
TEST_F(HeptarFacades, DestroyingTheLogicResourcesEmptiesTheLogicStatesVersion7Records) {
    RenderState& state = m_core->GetLogicRenderState();
    auto submission = tvk::make_shared<RenderState::ModelSubmissionHeptar>();
    state.m_modelSubmissionsHeptar.push_back(submission);
    state.m_overlaysHeptar.push_back({submission, {}});
    state.m_lightSubmissionsHeptar.push_back({});
    state.m_mapRebuildResults = RenderState::MapRebuildResultsPtr(new heptar::MapRebuildResults(),
                                                                  &heptar::MapRebuildHandler::DeleteRebuildResults);
    ASSERT_EQ(m_core->GetModelRendererResources(), nullptr);
    ASSERT_EQ(m_core->GetMW7Core(), nullptr);
    m_core->DestroyResources();
    EXPECT_TRUE(state.m_modelSubmissionsHeptar.empty());
    EXPECT_TRUE(state.m_overlaysHeptar.empty());
    EXPECT_TRUE(state.m_lightSubmissionsHeptar.empty());
    EXPECT_EQ(state.m_mapRebuildResults, nullptr);
    EXPECT_TRUE(submission.unique()) << "the submission is held only here";
}

TEST(MutationTracked, MadeCleanMarkedByAskingToChangeAndCopiedWhole) {
    MutationTracked<int> value(5);
    EXPECT_FALSE(value.IsDirty());
    EXPECT_EQ(value.Get(), 5);
    value.GetMutable();  // asking is enough, the value need not change
    EXPECT_TRUE(value.IsDirty());
    value.GetMutable() = 9;
    const MutationTracked<int> copy = value;
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.Get(), 9);
    value.ResetDirty();
    EXPECT_FALSE(value.IsDirty());
    EXPECT_TRUE(copy.IsDirty());
}

TEST(NoCaskResourceProvider, EveryRequestIsMissing) {
    NoCaskResourceProvider provider;
    CaskArchiveSettings archive(40, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                CaskDiskCacheFormat::CLIENT_COMPRESSED, "none");
    bool requested = true;
    const CaskIndex* index = reinterpret_cast<const CaskIndex*>(&archive);
    const CaskMasterIndex* master = reinterpret_cast<const CaskMasterIndex*>(&archive);
    EXPECT_EQ(provider.IndexReady(archive), &DataStatus::MISSING);
    EXPECT_EQ(provider.FileReady(archive, 0, 0, &Priority::HIGHEST, true), &DataStatus::MISSING);
    EXPECT_EQ(provider.GroupPreloaded(archive, 0, true, requested), &DataStatus::MISSING);
    EXPECT_EQ(provider.GetIndex(&index, archive), &DataStatus::MISSING);
    EXPECT_EQ(provider.GetMasterIndex(&master), &DataStatus::MISSING);
    EXPECT_FALSE(requested);
    EXPECT_EQ(index, nullptr);
    EXPECT_EQ(master, nullptr);
    EXPECT_FALSE(provider.EnsureArchiveLoadedIfAvailableOnDisk(archive));
}

TEST(HeptarGamma, TheSameGammaChangesNothing) {
    heptar::QuellRenderCore_TextureDataProvider textures;
    EXPECT_TRUE(QuellRenderCore_RenderThread_Heptar::UpdateGamma(0.8f, textures, nullptr));
    EXPECT_FLOAT_EQ(textures.GetGamma(), 0.8f);
    EXPECT_FALSE(QuellRenderCore_RenderThread_Heptar::UpdateGamma(0.8f, textures, nullptr));
}

// The engine is handed the store's own settings objects (the resource
// provider tells archives apart by address), in the engine's order, and only
// those eight need to be in the table.
TEST(HeptarArchiveBundle, TheEngineGetsTheStoresOwnSettingsOfItsEightArchives) {
    struct Row {
        CaskArchiveSettings* const* handle;
        uint32_t archiveId;
        const EncodeType* encoding;
    };
    const Row rows[] = {
        {&CaskArchive::CASK_TEXTURES_DXT, 52, &EncodeType::DXT},
        {&CaskArchive::CASK_TEXTURES_ETC, 55, &EncodeType::ETC},
        {&CaskArchive::CASK_TEXTURES_PNG_MIPPED, 54, &EncodeType::PNG_MIPPED},
        {&CaskArchive::CASK_SPRITES, 8, &EncodeType::NONE},
        {&CaskArchive::CASK_MATERIALS, 26, &EncodeType::NONE},
        {&CaskArchive::CASK_CONFIG_BILLBOARD, 29, &EncodeType::NONE},
        {&CaskArchive::CASK_CONFIG_PARTICLE, 27, &EncodeType::NONE},
        {&CaskArchive::CASK_VFX, 61, &EncodeType::NONE},
    };
    std::vector<bool>* onlyTheEngines = new std::vector<bool>(CaskConstants::NUM_FIXED_ARCHIVES, false);
    for (const Row& row : rows) (*onlyTheEngines)[row.archiveId] = true;
    for (std::vector<bool>* filter : {static_cast<std::vector<bool>*>(nullptr), onlyTheEngines}) {
        SCOPED_TRACE(filter == nullptr ? "every archive" : "only the engine's archives");
        CaskArchive::Initialise(filter);
        const ::tvk::graphics::MW7GraphicsArchiveBundle bundle = QuellRenderCore_RenderThread_Heptar::MakeArchiveBundle();
        const CaskArchiveSettings* const members[] = {
            &bundle.m_texturesCompressedDXT, &bundle.m_texturesCompressedETC, &bundle.m_texturesMippedPNG,
            &bundle.m_sprites,               &bundle.m_materials,             &bundle.m_billboardConfig,
            &bundle.m_particleConfig,        &bundle.m_vfx};
        for (size_t i = 0; i < std::size(rows); ++i) {
            ASSERT_NE(*rows[i].handle, nullptr) << rows[i].archiveId;
            EXPECT_EQ(members[i], *rows[i].handle) << "member " << i;
            EXPECT_EQ(members[i]->GetArchiveID(), rows[i].archiveId);
            EXPECT_EQ(members[i]->GetEncodeType(), rows[i].encoding) << rows[i].archiveId;
        }
        CaskArchive::Destroy();  // frees the filter too
    }
}

}  // namespace
}  // namespace tvk::quellmark
