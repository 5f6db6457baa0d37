#pragma once
// The client's per-user files: where its home, cache and public folders are,
// and the opening of its preference files, which falls back to the name
// older clients used ("<home>torvik_<mode>_preferences<tag><postfix>.dat").
#include <cstdint>
#include <memory>
#include <string>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"

namespace tvk::quellmark {

class VovoVodur3Cache {
public:
    static constexpr int32_t HISTORIC_CACHE_RC = 33;
    static constexpr int32_t HISTORIC_CACHE_WIP = 34;

    // Created or truncated; null (and logged) when it cannot be.
    static std::unique_ptr<File> OpenPrefsForWrite(const Filename& name, Error& error);
    // Read-only: name, else the historic file for tag and modeName; null (and
    // logged) when neither opens. The error holds the last attempt's result.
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
};

}  // namespace tvk::quellmark
