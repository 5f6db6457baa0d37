/*
 * Checks how a settings store's database file gets its name and folder, and what a default
 * SystemSettings holds. The first test calls the naming function alone; the second carries the
 * same rule through a real store down to a file on disk, so a change to the rule shows in both.
 */
#include <gtest/gtest.h>

#include <string>

#include "hal/filesystem/file_system_sqlite.h"
#include "hal/settings/settings.h"
#include "hal/filesystem/tests/filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

TEST(SettingsNaming, DatabaseNameFollowsScopeAndSoftwareName) {
    struct Case {
        Settings::Scope scope;
        bool softwareNameAsPath;
        const char* name;
    };
    const Case cases[] = {
        {Settings::USER, false, "Settings"},
        {Settings::GLOBAL, false, "GlobalSettings"},
        {Settings::USER, true, "Settings-S"},
        {Settings::GLOBAL, true, "GlobalSettings-S"},
    };
    // For example ("S", GLOBAL, true) gives "GlobalSettings" plus "-S"; with false the software
    // name leaves no trace in the result.
    for (const Case& c : cases) EXPECT_EQ(Settings::GetDatabaseName("S", c.scope, c.softwareNameAsPath), c.name);
}

TEST(SettingsNaming, SystemSettingsNameTheFileAndItsFolder) {
    struct Case {
        Settings::Scope scope;
        const char* file;
    };
    const Case cases[] = {
        {Settings::USER, "Settings-Tool.tcache"},
        {Settings::GLOBAL, "GlobalSettings-Tool.tcache"},
    };
    SystemSettings system("Tool", ModeGame::QUELLMARK, true);
    for (const Case& c : cases) {
        Settings s(&system, c.scope, "Config");
        s.SetValue("k", 1);
        // The cast is unchecked and relies on the store being backed by SQLite.
        auto* fs = static_cast<FileSystem_SQLite*>(s.GetFileSystem().get());
        // The write above is queued, so the file is looked for after Sync has let it finish.
        ASSERT_TRUE(test::Sync(*fs));
        const Filename scopeFolder =
            c.scope == Settings::USER ? SystemPaths::GetUserFolder() : SystemPaths::GetCacheFolder();
        EXPECT_EQ(fs->GetDatabaseFilename(), scopeFolder / "Quellmark" / c.file);
        EXPECT_EQ(fs->GetScope(), c.scope == Settings::USER ? FileSystem::USER_FOLDER : FileSystem::CACHE_FOLDER);
        EXPECT_TRUE(fs->GetDatabaseFilename().IsFile());
    }
}

TEST(SettingsNaming, SystemSettingsDefaults) {
    SystemSettings system;
    EXPECT_EQ(system.GetSoftwareName(), "scratch");
    EXPECT_FALSE(system.GetSoftwareNameAsSettingPath());
    // Addresses are compared: languages and game modes are shared objects told apart by identity.
    EXPECT_EQ(&system.GetLanguage(), &Language::EN);
    system.SetModeGame(ModeGame::QUELLMARK);
    system.SetLanguage(Language::DE);
    EXPECT_EQ(&system.GetModeGame(), &ModeGame::QUELLMARK);
    EXPECT_EQ(&system.GetLanguage(), &Language::DE);
}

}  // namespace
}  // namespace tvk
