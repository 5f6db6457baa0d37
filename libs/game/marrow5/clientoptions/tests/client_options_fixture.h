#pragma once
// For tests of the options store: the engine core on a real render device
// (Xvfb with Mesa), and the store's "Config" section in a temporary home,
// one settings database a test. Entries are written before a store is made
// and read back after it saved through a second section over the same file.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "game/marrow5/clientoptions/client_options.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/filesystem/tests/filesystem_sqlfs_test_support.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/settings/system_settings.h"
#include "log_capture.h"

namespace tvk::game::test {

class ClientOptionsFixture : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_core->SetViewportRTSize(WINDOW_WIDTH, WINDOW_HEIGHT));
        // The options' apply steps write the post-processing configuration.
        ASSERT_TRUE(m_core->InitPostProcessing());
        const std::string name = std::string("Opt") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_system = std::make_unique<SystemSettings>(name, ModeGame::QUELLMARK, true);
    }
    void TearDown() override {
        m_options.reset();
        MW7CoreFixture::TearDown();
    }

    graphics::EffectManager* Effects() { return &m_core->GetEffectManager(); }

    // Entries of the "Config" section, written before any store reads it.
    void Store(std::initializer_list<std::pair<const char*, int64_t>> entries) {
        Settings section(m_system.get(), Settings::USER, "Config");
        section.WaitForSettingsToBeReady();
        for (const auto& [key, value] : entries) ASSERT_TRUE(section.SetValue(key, value));
        ASSERT_TRUE(tvk::test::Sync(*section.GetFileSystem()));
    }
    // A store whose section has been read; not loaded yet.
    ClientOptions& Make(bool safeMode = false) {
        m_options.reset();
        m_options = std::make_unique<ClientOptions>(m_system.get(), m_core.get(), Effects(), safeMode);
        m_options->GetSettings().WaitForSettingsToBeReady();
        return *m_options;
    }
    ClientOptions& Loaded(bool safeMode = false) {
        ClientOptions& options = Make(safeMode);
        EXPECT_NE(options.LoadSettings(m_core.get(), Effects()), ClientOptions::LOAD_NOT_YET);
        return options;
    }
    // An entry as a second section over the same database reads it; "" when absent.
    std::string Stored(const char* key) {
        if (m_options) {
            EXPECT_TRUE(tvk::test::Sync(*m_options->GetSettings().GetFileSystem()));
        }
        Settings section(m_system.get(), Settings::USER, "Config");
        section.WaitForSettingsToBeReady();
        std::string text;
        return section.GetValue(text, key) ? text : std::string();
    }

    std::unique_ptr<SystemSettings> m_system;
    std::unique_ptr<ClientOptions> m_options;
};

}  // namespace tvk::game::test
