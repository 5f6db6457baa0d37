#pragma once
// Test and benchmark helper: a config provider over a scripted store. Every
// archive of the engine's table has an index with group 0 (one file of two
// bytes) unless a test lays it out otherwise; the config archive holds a player variable
// (a boolean), two clan variables (an integer and a string) and a variable
// bit over clan variable 1 (bits 4 to 7). Tests add groups and set the
// strategies before Start.
#include <memory>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "scripted_store.h"
#include "wait_for.h"

namespace tvk::test {

constexpr uint32_t kConfig = 2;

class ConfigProviderHarness {
public:
    ConfigProviderHarness() {
        CaskArchive::Initialise(nullptr);
        m_store.highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
        for (uint32_t a = 0; a <= m_store.highestArchive; ++a) {
            m_store.layouts[a].groups = {test::IndexGroup(0, {0})};
            m_store.groups[a << 24 | 0] = {uint8_t(a), 0xAA};
        }
        m_store.layouts[kConfig].groups = {test::IndexGroup(60, {0}), test::IndexGroup(66, {0, 1}),
                                           test::IndexGroup(69, {0})};
        m_store.groups[kConfig << 24 | 60] = {3, 1, 0};  // a boolean
        m_store.groups[kConfig << 24 | 66] = test::StoredGroup({{3, 0, 0}, {3, 36, 0}});  // int, string
        m_store.groups[kConfig << 24 | 69] = {1, 6, 0, 1, 2, 4, 7, 0};  // clan variable 1, bits 4 to 7
        // The eight defaults records, each an empty file but the graphics one.
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        m_store.layouts[defaults].groups.clear();
        for (game::DefaultsGroup g : game::ConfigProviderDefaultsLoader::GROUPS) {
            m_store.layouts[defaults].groups.push_back(test::IndexGroup(uint32_t(g), {0}));
            m_store.groups[defaults << 24 | uint32_t(g)] = {0};
        }
        m_store.groups[defaults << 24 | uint32_t(game::DefaultsGroup::GRAPHICS)] = {9, 7, 0};  // NPC chat timeout 7
        m_strategies.fill(game::configtype::NOT_LOADED);
    }
    virtual ~ConfigProviderHarness() {
        m_config.reset();
        m_store.provider.reset();
        CaskArchive::Destroy();
    }
    ConfigProviderHarness(const ConfigProviderHarness&) = delete;
    ConfigProviderHarness& operator=(const ConfigProviderHarness&) = delete;
    void Start(bool scripts = false) {
        m_store.Start(*CaskArchive::CASK_ARCHIVESET);
        m_config = std::make_unique<game::ConfigProvider>(*m_store.provider, &Language::EN, &ModeGame::QUELLMARK, true,
                                                          nullptr, m_strategies, scripts);
        OnStart();
    }
    void Step() {
        m_store.Frame();
        m_config->MainLogic();
    }
    bool RunUntilStage(int32_t stage) {
        return test::WaitFor([&] {
            Step();
            return m_config->GetStage() >= stage;
        });
    }

    // Called once the provider is made, before its first step; the
    // effects archive must have a decoder, here one that keeps nothing.
    virtual void OnStart() {
        ConfigDecoderInfo vfx;
        vfx.decode = [](uint32_t, uint32_t, uint32_t, uint32_t, const shared_ptr<Packet>&,
                        const std::vector<shared_ptr<Packet>>*) {};
        vfx.completed = [] {};
        m_config->SetDecoder(CaskArchive::CASK_VFX, std::move(vfx));
    }

    test::ScriptedStore m_store;
    game::configtype::ConfigTypeListContainerStrategyArray m_strategies{};
    std::unique_ptr<game::ConfigProvider> m_config;
};

}  // namespace tvk::test
