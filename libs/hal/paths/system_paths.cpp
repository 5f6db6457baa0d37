/*
 * Works out the program's data folders once, lets them be changed while listeners are told, and
 * numbers the running processes by locks in a shared file. Init fills the static members that the
 * folder getters, the setters and the lock code rely on, so those call it first. GetInstanceNumber
 * takes a slot on demand, and GetInstanceCount and IsOnlyInstance expect one to be held already.
 * The disk space, working directory and executable path helpers use none of this state.
 */
#include "hal/paths/system_paths.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

Filename SystemPaths::m_PathCacheFolder;
Filename SystemPaths::m_PathUserFolder;
Filename SystemPaths::m_PathDefaultCacheFolder;
Filename SystemPaths::m_PathDefaultUserFolder;
Filename SystemPaths::m_PathUserPicturesFolder;
bool SystemPaths::m_bInit = false;
int SystemPaths::m_maxInstances = 16;
// -1 means that no slot is held; a held slot lies between 0 and m_maxInstances - 1, here 15.
int SystemPaths::m_instanceNumber = -1;
// Kept open once opened, because the slot is locked through it and the other slots are queried
// through it.
File SystemPaths::m_lockFile;
std::set<SystemPathsCallbackInterface*> SystemPaths::m_callbacks;

void SystemPaths::Init() {
    if (m_bInit) return;
    const char* home = std::getenv("HOME");
    if (home != nullptr) {
        const Filename base = Filename(home) / "Torvik";
        m_PathCacheFolder = base;
        m_PathCacheFolder.CreateDirectories();
        m_PathCacheFolder.ExcludeFromBackup();
        m_PathUserFolder = base;
        m_PathUserPicturesFolder = base;
    }
    // Copied before CheckLauncherCFG runs, so the defaults keep the folder under HOME even when
    // the launcher file moves the current ones. The launcher file and the instance lock are both
    // found through the default folder.
    m_PathDefaultCacheFolder = m_PathCacheFolder;
    m_PathDefaultUserFolder = m_PathUserFolder;
    CheckLauncherCFG();
    CheckCacheFolder();
    // Set last, so the two helpers above must use the members directly: a getter called from them
    // would enter Init again and recurse without end.
    m_bInit = true;
}

void SystemPaths::CheckLauncherCFG() {
    // Without a data folder the launcher file would be looked for relative to
    // whatever the working directory happens to be.
    if (m_PathDefaultCacheFolder.IsEmpty()) return;
    File file(m_PathDefaultCacheFolder / "launcher" / "preferences.cfg", File::READONLY_OPEN_MODE);
    if (!file.isopen()) return;
    for (;;) {
        const std::string line = file.readline();
        if (line.empty()) break;
        // Splits at the first equals sign, so a value may contain more of them: cache_folder=/a=b
        // gives the key cache_folder and the value /a=b.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const Filename value(line.substr(equals + 1));
        if (key == "cache_folder") {
            // A value that is not an existing directory is ignored and the folder set so far
            // stays. If a key is repeated, the last usable value wins.
            if (value.IsDirectory()) m_PathCacheFolder = value;
        } else if (key == "user_folder") {
            if (value.IsDirectory()) m_PathUserFolder = value;
        }
    }
}

// The reference is to the static member itself, so a caller that keeps it sees later changes made
// by SetCacheFolder. Copy the value to hold on to the old folder.
const Filename& SystemPaths::GetCacheFolder() {
    Init();
    return m_PathCacheFolder;
}
const Filename& SystemPaths::GetUserFolder() {
    Init();
    return m_PathUserFolder;
}
const Filename& SystemPaths::GetDefaultCacheFolder() {
    Init();
    return m_PathDefaultCacheFolder;
}
const Filename& SystemPaths::GetDefaultUserFolder() {
    Init();
    return m_PathDefaultUserFolder;
}
// Needs no Init, as it reads only the environment. A relative XDG_DATA_HOME is passed over like an
// unset one: HOME=/home/u then gives /home/u/.local/share. The result is empty when HOME is unset
// or empty too.
Filename SystemPaths::GetPublicDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return Filename(data);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return Filename();
    return Filename(home) / ".local" / "share";
}

const Filename& SystemPaths::GetUserPicturesFolder() {
    Init();
    return m_PathUserPicturesFolder;
}

// Climbs to the nearest existing ancestor so that the topmost missing folder is the one made with
// CreateFolderForEveryone. For /a/b/c where only /a exists, the loop ends with path /a and
// lastPath /a/b; /a/b is created first and CreateDirectories then adds c.
void SystemPaths::CheckCacheFolder() {
    if (m_PathCacheFolder.Exists()) return;
    Filename lastPath = m_PathCacheFolder;
    Filename path = m_PathCacheFolder.GetParentPath();
    while (!path.IsEmpty() && !path.Exists()) {
        lastPath = path;
        path = path.GetParentPath();
    }
    if (path.IsEmpty()) return;  // nothing above exists: nowhere to create it
    TVK_ASSERT(path.Exists() && !lastPath.Exists());
    if (lastPath == m_PathCacheFolder) {
        m_PathCacheFolder.CreateFolderForEveryone();
    } else {
        lastPath.CreateFolderForEveryone();
        m_PathCacheFolder.CreateDirectories();
    }
}

void SystemPaths::SetCacheFolder(const Filename& path) {
    Init();
    if (path == m_PathCacheFolder) return;
    const Filename oldFolder = m_PathCacheFolder;
    m_PathCacheFolder = path;
    CheckCacheFolder();
    // CheckCacheFolder returns without creating anything when it finds no existing ancestor, so
    // this call still makes the attempt. Listeners are told only afterwards.
    m_PathCacheFolder.CreateDirectories();
    RunCallbacks(CACHE_FOLDER, oldFolder, m_PathCacheFolder);
}

void SystemPaths::SetUserFolder(const Filename& path) {
    Init();
    if (path == m_PathUserFolder) return;
    const Filename oldFolder = m_PathUserFolder;
    m_PathUserFolder = path;
    m_PathUserFolder.CreateDirectories();
    RunCallbacks(USER_FOLDER, oldFolder, m_PathUserFolder);
}

// The set holds plain pointers and does not own the listeners, so each must be unregistered before
// it is destroyed. Registering one twice leaves a single entry.
void SystemPaths::RegisterPathChangeCallback(SystemPathsCallbackInterface* listener) { m_callbacks.insert(listener); }

void SystemPaths::UnregisterPathChangeCallback(SystemPathsCallbackInterface* listener) { m_callbacks.erase(listener); }

void SystemPaths::RunCallbacks(Scope scope, const Filename& oldFolder, const Filename& newFolder) {
    // A listener may unregister itself (or others) while being told.
    const std::vector<SystemPathsCallbackInterface*> listeners(m_callbacks.begin(), m_callbacks.end());
    for (SystemPathsCallbackInterface* listener : listeners) {
        // Skips a listener that an earlier one removed during this round, since its pointer may no
        // longer be valid. A listener added meanwhile is not in the copy and first hears of the
        // next change.
        if (m_callbacks.count(listener) == 0) continue;
        if (scope == CACHE_FOLDER) {
            listener->OnCacheFolderChanged(oldFolder, newFolder);
        } else if (scope == USER_FOLDER) {
            listener->OnUserFolderChanged(oldFolder, newFolder);
        }
    }
}

// Uses the default folder rather than the current one, so processes started with the same HOME
// share one lock file even after the cache folder has been moved.
Filename SystemPaths::GetLockFilename() {
    Init();
    const Filename folder = m_PathDefaultCacheFolder / "launcher";
    if (!folder.Exists()) folder.CreateDirectories();
    return folder / "instance.lock";
}

void SystemPaths::GetInstanceUniqueLock() {
    TVK_ASSERT(m_instanceNumber == -1);
    const Filename lockName = GetLockFilename();
    Error err;
    // The file may still be open from an earlier call that found every slot taken; such a retry
    // goes straight to the slots.
    if (!m_lockFile.isopen()) {
        if (m_PathDefaultCacheFolder.IsEmpty()) {
            // No data folder: a relative lock file would depend on the
            // working directory.
            err.SetCode(ENOENT);
            LOG_WARN("Could not create instance locking file: %s", err.GetErrorString().c_str());
            return;
        }
        File opened(lockName, File::DEFAULT_OPEN_MODE, &err);
        if (!opened.isopen()) {
            opened = File();
            File created(lockName, File::DEFAULT_CREATE_MODE, &err);
            if (!created.isopen()) {
                LOG_WARN("Could not create instance locking file: %s", err.GetErrorString().c_str());
                return;
            }
            opened = std::move(created);
        }
        m_lockFile = std::move(opened);
    }
    // The lowest free slot wins: if other processes hold 0 and 1, this one becomes instance 2.
    for (int slot = 0; slot < m_maxInstances; ++slot) {
        if (m_lockFile.lock(slot, 1)) {
            m_instanceNumber = slot;
            return;
        }
    }
    LOG_WARN("Could not find unique lock slot in %s. Will use default Settings.tcache", lockName.c_str());
}

// Returns -1 when no slot could be taken, and the next call then tries again.
int SystemPaths::GetInstanceNumber() {
    if (m_instanceNumber == -1) GetInstanceUniqueLock();
    return m_instanceNumber;
}

int SystemPaths::GetInstanceCount() {
    TVK_ASSERT(m_instanceNumber != -1);
    TVK_ASSERT(m_lockFile.isopen());
    if (!m_lockFile.isopen()) return 0;
    int count = 0;
    for (int slot = 0; slot < m_maxInstances; ++slot) {
        // The own slot is counted by its number, so the total does not depend on how islocked
        // reports a lock that this process holds itself. Holding slot 2 while another process
        // holds 0 gives 2.
        if (slot == m_instanceNumber || m_lockFile.islocked(slot, 1)) ++count;
    }
    return count;
}

bool SystemPaths::IsOnlyInstance() {
    TVK_ASSERT(m_instanceNumber != -1);
    TVK_ASSERT(m_lockFile.isopen());
    if (!m_lockFile.isopen()) return true;
    for (int slot = 0; slot < m_maxInstances; ++slot) {
        if (slot != m_instanceNumber && m_lockFile.islocked(slot, 1)) return false;
    }
    return true;
}

// The path need not exist yet: for /data/new/x with only /data present, the file system of /data
// is measured. A result of 0 can mean a full disk or a failure, and err tells them apart.
uint64_t SystemPaths::GetFreeDiskSpace(const Filename& path, Error* err) {
    Filename::SetErrorCode(0, err);
    Filename p = path;
    while (!p.IsEmpty() && !p.Exists()) p = p.GetParentPath();
    struct statvfs vfs;
    if (statvfs(p.c_str(), &vfs) != 0) {
        Filename::SetErrorCode(errno, err);
        return 0;
    }
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both are
    // widened before multiplying because 2,000,000 blocks of 4096 bytes are 8,192,000,000 bytes,
    // more than 32 bits hold.
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

// The working directory belongs to the whole process, so relative paths used on other threads
// change meaning too.
bool SystemPaths::ChangeWorkingDirectory(const Filename& path) { return chdir(path.c_str()) == 0; }

Filename SystemPaths::GetFullApplicationPath() {
    // readlink does not say how much room the name needs: a result that fills
    // the buffer may have been cut, so try once more with more room.
    std::vector<char> buffer(1024);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return Filename();
        // Only a result shorter than the buffer is known to be whole. readlink adds no terminating
        // null, hence the explicit length. The second attempt has 1024 * 16 + 1 = 16385 bytes; if
        // that is filled as well, the path returned is empty.
        if (static_cast<size_t>(n) < buffer.size()) return Filename(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 16 + 1);
    }
    return Filename();
}

Filename SystemPaths::GetApplicationFolder() {
    const Filename full = GetFullApplicationPath();
    if (full.IsEmpty()) return Filename();
    return full.GetParentPath();
}

}  // namespace tvk
