#pragma once
// The process's identity, filled in at start-up by the application: the
// software name, the game mode and the language. Settings stores name their
// database from it.
#include <string>

#include "constants/constants.h"
#include "core/assert.h"

namespace tvk {

class SystemSettings {
public:
    SystemSettings() = default;
    SystemSettings(const std::string& softwareName, const ModeGame& modeGame, bool softwareNameAsSettingPath)
        : m_SoftwareName(softwareName), m_modeGame(&modeGame), m_softwareNameAsSettingPath(softwareNameAsSettingPath) {}

    const std::string& GetSoftwareName() const {
        TVK_ASSERT(!m_SoftwareName.empty());
        return m_SoftwareName;
    }
    void SetSoftwareName(const std::string& name) { m_SoftwareName = name; }

    const ModeGame& GetModeGame() const { return *m_modeGame; }
    void SetModeGame(const ModeGame& mode) { m_modeGame = &mode; }

    const Language& GetLanguage() const { return *m_language; }
    void SetLanguage(const Language& language) { m_language = &language; }

    // Whether the software name is part of the settings database's name.
    bool GetSoftwareNameAsSettingPath() const { return m_softwareNameAsSettingPath; }
    void SetSoftwareNameAsSettingPath(bool value) { m_softwareNameAsSettingPath = value; }

private:
    std::string m_SoftwareName = "scratch";
    const ModeGame* m_modeGame = &ModeGame::enumArray[0];
    const Language* m_language = &Language::EN;
    bool m_softwareNameAsSettingPath = false;
};

}  // namespace tvk
