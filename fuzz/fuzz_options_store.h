#pragma once
// The engine options store as a fuzz target or seed program can have it: no
// render device (so no option takes a change) and its settings section in a
// home folder of the run's own, removed with everything in it at exit.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/marrow5/clientoptions/client_options.h"
#include "hal/settings/system_settings.h"
#include "hal/thread/this_thread.h"

namespace tvk::fuzz {

// Made once; null when no folder could be made.
inline game::ClientOptions* DevicelessOptionsStore() {
    static game::ClientOptions* store = [] () -> game::ClientOptions* {
        static std::string home = std::string("/tmp/tvk_fuzz_options_XXXXXX");
        if (mkdtemp(home.data()) == nullptr) return nullptr;
        setenv("HOME", home.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
        this_thread::SetMainThread(true);
        static SystemSettings system("FuzzOptions", ModeGame::QUELLMARK, true);
        // Kept to the end of the process: nothing is saved from it.
        auto* options = new game::ClientOptions(&system, nullptr, nullptr, false);
        options->SetSaveOnDestroy(false);
        options->GetSettings().WaitForSettingsToBeReady();
        // Never loaded (there is no renderer): the options whose ranges do
        // not start at 0 are given their defaults, so every value is one its
        // option accepts.
        auto byDefault = [](auto& option) { option.SetValueInternal(option.GetDefault()); };
        byDefault(options->m_windowMode);
        byDefault(options->m_maxForegroundFps);
        byDefault(options->m_maxBackgroundFps);
        byDefault(options->m_gameRenderScale);
        byDefault(options->m_interfaceScale);
        return options;
    }();
    return store;
}

}  // namespace tvk::fuzz
