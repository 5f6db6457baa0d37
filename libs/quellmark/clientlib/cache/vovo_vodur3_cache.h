#pragma once
// The client's folders and per-user files: its home, cache and public
// folders (taken from a path provider), the root storage and the folder of
// the logged-in account under it, the unique-identifier file, and the
// opening of its preference files, which falls back to the name older
// clients used ("<home>torvik_<mode>_preferences<tag><postfix>.dat").
// Class-wide state, used from the app thread at start-up and from the logic
// thread afterwards.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"

namespace tvk::quellmark {

namespace torvik3 {
class PathProvider;
}

class VovoVodur3Cache {
public:
    static constexpr int32_t HISTORIC_CACHE_RC = 33;
    static constexpr int32_t HISTORIC_CACHE_WIP = 34;
    static constexpr size_t UID_SIZE = 24;
    using UID192 = std::array<uint8_t, UID_SIZE>;

    // Takes the folders from the provider and (re)opens its unique-identifier
    // file.
    static void StartCommon(torvik3::PathProvider& provider, const std::string& cacheName,
                            const std::string& contentModeName, int storeId, int32_t archiveCount);
    static int32_t GetArchiveCount() { return m_archiveCount; }
    static const char* GetQMRKCacheFolderName() { return "Quellmark"; }
    static const char* GetDataFolderName() { return "data"; }
    // home / "Quellmark".
    static Filename GetRootStorage();
    // root storage / "data": the classic asset cache.
    static Filename GetDataDirectory();
    // root storage / "users" / the logged-in account.
    static Filename GetAccountDirectory();
    // "preferences<suffix>.dat"; a null suffix adds nothing.
    static std::string GetPrefFilePostfix(const char* suffix);

    static void SetLoggedInAccountId(const std::string& id) { m_accountId = id; }
    static bool HasLoggedInAccountId() { return !m_accountId.empty(); }
    static void ClearLoggedInAccountId() { m_accountId.clear(); }
    // Creates the logged-in account's folder when it is missing; a failure
    // is logged and the login goes on without it.
    static void CreateCache();

    // Read-write, created when missing, content kept; m_uidDat stays empty
    // when it cannot be opened.
    static void OpenUID(const Filename& filename);
    // The stored identifier (missing bytes 0); 24 x 0xFF when there is no
    // file, nothing could be read, or all 24 bytes are 0.
    static UID192 LoadUID192();
    // The 24 bytes at bytes + offset, at the start of the file.
    static void StoreUID192(const uint8_t* bytes, size_t offset);

    // Created or truncated; null (and logged) when it cannot be.
    static std::unique_ptr<File> OpenPrefsForWrite(const Filename& name, Error& error);
    // Read-only: name, else the historic file for tag and modeName; null when
    // neither opens, logged as an error unless neither is there yet. The
    // error holds the last attempt's result.
    static std::unique_ptr<File> OpenPrefsForRead(const Filename& name, const char* tag, const std::string& modeName,
                                                  Error& error);
    // "_rc", "_wip" or "" by the historic cache id.
    static const char* GetHistoricPostfix();

    static std::string m_osName;
    static std::string m_osNameRaw;
    static std::string m_accountId;
    // The user's data folder, ending with a separator; set by the client core
    // before any preference file is opened.
    static Filename m_homeDirectory;
    static Filename m_cacheDirectory;
    static Filename m_publicDirectory;
    static std::unique_ptr<File> m_uidDat;
    static int32_t m_historicCacheId;
    static int32_t m_archiveCount;
};

}  // namespace tvk::quellmark
