#pragma once
// Where the program keeps its data: the cache folder, the user folder and the
// running executable's folder, with the launcher's overrides, change
// notifications for registered listeners and the instance slot that keeps
// several running copies apart. Everything is static.
#include <cstdint>
#include <set>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"

namespace tvk {

// Base of objects told when a folder changes. Listeners register and
// unregister themselves; the registry owns nothing.
class SystemPathsCallbackInterface {
public:
    virtual void OnCacheFolderChanged(const Filename& oldFolder, const Filename& newFolder) {
        (void)oldFolder;
        (void)newFolder;
    }
    virtual void OnUserFolderChanged(const Filename& oldFolder, const Filename& newFolder) {
        (void)oldFolder;
        (void)newFolder;
    }
    virtual ~SystemPathsCallbackInterface() = default;
};

class SystemPaths {
public:
    enum Scope : int32_t { CACHE_FOLDER = 0, USER_FOLDER = 1 };

    // Works the folders out once; every getter and setter calls it.
    static void Init();

    static const Filename& GetCacheFolder();
    static const Filename& GetUserFolder();
    static const Filename& GetDefaultCacheFolder();
    static const Filename& GetDefaultUserFolder();
    static const Filename& GetUserPicturesFolder();
    // Where files meant for the user to open go: $XDG_DATA_HOME when it is an
    // absolute path, else $HOME/.local/share; empty without either. Read at
    // each call, so a changed environment counts.
    static Filename GetPublicDataFolder();

    // Creates the cache folder when it is missing.
    static void CheckCacheFolder();
    // A new value is created and announced to the listeners with the old one.
    static void SetCacheFolder(const Filename& path);
    static void SetUserFolder(const Filename& path);

    static void RegisterPathChangeCallback(SystemPathsCallbackInterface* listener);
    static void UnregisterPathChangeCallback(SystemPathsCallbackInterface* listener);
    static void RunCallbacks(Scope scope, const Filename& oldFolder, const Filename& newFolder);

    static Filename GetLockFilename();
    static void GetInstanceUniqueLock();
    // This process's slot, 0 to 15; -1 when none could be had (asked again at
    // the next call).
    static int GetInstanceNumber();
    static int GetInstanceCount();
    static bool IsOnlyInstance();

    // Bytes available to the user on the volume of path (or of its nearest
    // existing ancestor); 0 with the error on failure.
    static uint64_t GetFreeDiskSpace(const Filename& path, Error* err = nullptr);
    static bool ChangeWorkingDirectory(const Filename& path);
    static Filename GetFullApplicationPath();
    static Filename GetApplicationFolder();

private:
    static void CheckLauncherCFG();

    static Filename m_PathCacheFolder;
    static Filename m_PathUserFolder;
    static Filename m_PathDefaultCacheFolder;
    static Filename m_PathDefaultUserFolder;
    static Filename m_PathUserPicturesFolder;
    static bool m_bInit;
    static int m_maxInstances;
    static int m_instanceNumber;
    static File m_lockFile;
    static std::set<SystemPathsCallbackInterface*> m_callbacks;
};

}  // namespace tvk
