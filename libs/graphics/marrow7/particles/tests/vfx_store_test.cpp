// Modular effect templates from the VFX archive as the game gets them: an
// archive of records made by our own encoder, served by the test world's
// store on loopback to a real resource provider and delivered file by file
// by the config provider to the decoder the particle manager installs.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/vfx_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_constants.h"
#include "constants/constants.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/tests/served_store.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

using cachegen::VfxEmitter;
using cachegen::VfxTemplate;

constexpr uint32_t FOUNTAIN = 3;
constexpr uint32_t BROKEN = 7;

class VfxStoreTest : public ::testing::Test {
protected:
    VfxStoreTest() { m_store.Install(); }
    ~VfxStoreTest() override {
        m_manager.reset();
        m_config.reset();
        m_store.Stop();
    }

    // Every archive the config provider reads has an index; the effects
    // archive holds the groups given, the defaults their eight records.
    void Start(const cachegen::CaskFixtureArchive& vfx) {
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives;
        for (uint32_t a = 0; a < CaskConstants::NUM_FIXED_ARCHIVES; ++a) {
            cachegen::CaskFixtureArchive& archive = archives[uint8_t(a)];
            archive.groups.resize(1);
            archive.groups[0].files = {{uint8_t(a), 0xAA}};
        }
        archives[uint8_t(CaskArchive::CASK_VFX->GetArchiveID())] = vfx;
        cachegen::CaskFixtureArchive& defaults = archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())];
        defaults.groups.clear();
        for (game::DefaultsGroup g : game::ConfigProviderDefaultsLoader::GROUPS) {
            defaults.groups.emplace_back();
            defaults.groups.back().id = uint32_t(g);
            defaults.groups.back().files = {{0}};
        }
        CaskResourceProvider& provider = m_store.Serve(archives);
        game::configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(game::configtype::NOT_LOADED);
        m_config = std::make_unique<game::ConfigProvider>(provider, &Language::EN, &ModeGame::QUELLMARK, true,
                                                          nullptr, strategies, false);
        // The manager's decoder is in place before the provider's first step.
        m_manager = std::make_unique<ParticleManager>(m_config.get(), 4, &m_pool);
        m_manager->Initialise(&provider, CaskArchive::CASK_CONFIG_PARTICLE, CaskArchive::CASK_VFX, nullptr, 0,
                              0);
    }
    bool RunUntilLoaded() {
        return test::WaitFor([&] {
            m_store.Frame();
            m_config->MainLogic();
            return m_config->GetStage() >= game::ConfigProvider::STAGE_LOADED;
        });
    }

    test::ServedStore m_store;
    ThreadPool m_pool{2, "VfxStoreTP"};
    std::unique_ptr<game::ConfigProvider> m_config;
    std::unique_ptr<ParticleManager> m_manager;
};

// A group whose effect decodes is kept under its group number and plays;
// one that fails is logged and kept nowhere, and the rest still load.
TEST_F(VfxStoreTest, EffectsOfTheArchiveBecomeTemplatesByGroup) {
    VfxEmitter fountain;
    cachegen::VfxFlow flow;
    fountain.modules.push_back(cachegen::VfxFlowModule(flow));
    VfxEmitter broken;
    broken.modules.push_back(cachegen::VfxModule{11, {}});
    cachegen::CaskFixtureArchive vfx;
    vfx.groups.resize(2);
    vfx.groups[0].id = FOUNTAIN;
    vfx.groups[0].files = {cachegen::EncodeVfxTemplate(VfxTemplate{2, "fountain", 2, {fountain}})};
    vfx.groups[1].id = BROKEN;
    vfx.groups[1].files = {cachegen::EncodeVfxTemplate(VfxTemplate{1, "broken", 0, {broken}})};
    Start(vfx);
    test::LogCapture log;
    ASSERT_TRUE(RunUntilLoaded());

    const shared_ptr<ModularParticleSystemTemplate>& loaded = m_manager->GetModularParticleSystemTemplate(FOUNTAIN);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "fountain");
    EXPECT_EQ(loaded->GetNumLoops(), 2u);
    ASSERT_EQ(loaded->GetEmitterTemplates().size(), 1u);
    EXPECT_EQ(loaded->GetEmitterTemplates()[0].GetModules().size(), 1u);
    EXPECT_EQ(m_manager->GetModularParticleSystemTemplate(BROKEN), nullptr);
    EXPECT_TRUE(log.Contains("Invalid particle module id 11"));
    EXPECT_TRUE(log.Contains("Could not decode VFX 7 (broken)"));

    VFXAttachmentInfo::RawData record;
    record.m_id = uint16_t(FOUNTAIN);
    shared_ptr<ModularParticleSystem> system =
        m_manager->RegisterSystem(make_shared<VFXAttachmentInfo>(record, math::Matrix44T<float>()));
    ASSERT_NE(system, nullptr);
    for (int frame = 0; frame < 5; ++frame) m_manager->UpdateParticleSystems(0.1f);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    m_manager->FlushModularParticleSystems();
}

}  // namespace
}  // namespace tvk::graphics
