#pragma once
// The classic cache-directory locator: finds or chooses the folder of a
// game's asset cache, remembers it in a locator file in the home folder
// ("torvik_cl_<game>_<subfolder><attempt>.dat"), adopts a cache that an
// older client left under the home folder, and finds the unique-identifier
// file. Only the user's own home folder is searched, and only folders and
// files the user owns are adopted: shared places such as "/tmp/" or the
// working directory could be filled by anybody.
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/clientlib/cache/path_provider.h"

namespace tvk::quellmark::javapal {

class DirectoryLocator : public torvik3::PathProvider {
public:
    static constexpr int MAX_ATTEMPTS = 4;

    // Tries attempts 0 to 3 until every file in the directory opens.
    Filename GetCacheLocation(const std::string& game, const std::string& subfolder, int storeId) override;
    // The stored home folder; the user folder when none was set.
    Filename GetHomeDirectory() override;
    // home/random.dat when it exists, else the first in a historic folder,
    // else home/random.dat.
    Filename GetUIDLocation(int storeId) override;

    void SetHomeDirectory(const Filename& home) { m_homeDirectory = home; }
    Filename GetCacheDirectory(const std::string& game, const std::string& subfolder, int attempt, int storeId);
    void SetupHistoricDirectories(int storeId);
    bool SearchHistoricDirectories(const std::string& game);
    void ReadCacheLocatorFile(const Filename& file);
    // A locator file's bytes: its version (1 to 3), the state flag from
    // version 2, the cache path and, with flag 1, the old cache's path.
    // False, failing soft, on anything else.
    static bool DecodeCacheLocator(Packet& packet, std::string& path, std::string& old, uint8_t& flag);
    void WriteCacheLocator(const Filename& file, const std::string& location);
    // Copies every file of from into to; the first failure stops it.
    bool TransferOldCache(const Filename& from, const Filename& to);
    static bool CheckWritable(const Filename& path, bool remove);
    // The locator file of an attempt (no suffix for attempt 0).
    Filename GetLocatorFile(const std::string& game, const std::string& subfolder, int attempt);

    const std::string& GetLocatedCachePath() const { return m_cachePath; }
    const std::string& GetOldCacheLocation() const { return m_oldCacheLocation; }
    const std::vector<Filename>& GetHistoricDirectories() const { return m_historicDirectories; }
    const std::vector<std::string>& GetStoreNames() const { return m_storeNames; }

    // The version-3 string: a zero byte, the length as a variable-length
    // integer, the UTF-8 bytes. Reading fails soft on anything else.
    static bool Packet_gUTF8(std::string& out, Packet& packet);
    static void Packet_pUTF8(Packet& packet, const char* text, size_t length);
    static size_t PredictLengthUTF8(size_t length);

    // Whether path exists and belongs to the user running the client.
    static bool IsOwnedByUser(const Filename& path);

private:
    Filename m_homeDirectory;
    std::vector<Filename> m_historicDirectories;
    std::vector<std::string> m_storeNames;
    std::string m_cachePath;
    std::string m_oldCacheLocation;
};

}  // namespace tvk::quellmark::javapal
