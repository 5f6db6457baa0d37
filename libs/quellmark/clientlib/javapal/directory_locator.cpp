#include "quellmark/clientlib/javapal/directory_locator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "core/assert.h"
#include "hal/file/file.h"
#include "hal/paths/system_paths.h"
#include "logger/logger.h"
#include "tvl/fixed_string.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::javapal {

namespace {

constexpr uint8_t LOCATOR_VERSION = 3;

std::string ReadAll(File& file, Error* error) {
    std::string text;
    const int64_t length = file.length(error);
    if (length <= 0) return text;
    text.resize(static_cast<size_t>(length));
    const size_t n = file.read(text.data(), text.size(), 0, error);
    text.resize(n);
    return text;
}

// Versions 1 and 2: a zero-terminated Windows-1252 text.
bool ReadLegacyString(std::string& out, Packet& packet) {
    const std::string text = packet.gStringCP1252ToUTF8(false);
    if (!packet.Ok()) return false;
    out = text;
    return true;
}

}  // namespace

Filename DirectoryLocator::GetHomeDirectory() {
    if (m_homeDirectory.IsEmpty()) m_homeDirectory = SystemPaths::GetUserFolder();
    return m_homeDirectory;
}

bool DirectoryLocator::IsOwnedByUser(const Filename& path) {
    struct stat info;
    return !path.IsEmpty() && ::stat(path.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

void DirectoryLocator::SetupHistoricDirectories(int storeId) {
    // The older clients also looked in system folders, "/tmp/" and the
    // working directory; those are shared, so only the home folder is kept.
    m_historicDirectories = {GetHomeDirectory()};
    m_storeNames.clear();
    m_storeNames.push_back(".torvik_cache_" + std::to_string(storeId));
    m_storeNames.push_back(".file_store_" + std::to_string(storeId));
}

bool DirectoryLocator::SearchHistoricDirectories(const std::string& game) {
    for (const std::string& store : m_storeNames) {
        for (const Filename& directory : m_historicDirectories) {
            const Filename candidate = directory / store / game;
            if (!candidate.IsDirectory() || !IsOwnedByUser(candidate)) continue;
            if (!CheckWritable(candidate / "test.dat", true)) continue;
            candidate.GetName(m_cachePath);
            LOG_PRINTF("Cache: Legacy cache found: %s", m_cachePath.c_str());
            return true;
        }
    }
    return false;
}

Filename DirectoryLocator::GetLocatorFile(const std::string& game, const std::string& subfolder, int attempt) {
    fixed_string<260> name;
    name.sprintf("torvik_cl_%s_%s%s.dat", game.c_str(), subfolder.c_str(),
                 attempt == 0 ? "" : std::to_string(attempt).c_str());
    return GetHomeDirectory() / name.c_str();
}

bool DirectoryLocator::DecodeCacheLocator(Packet& packet, std::string& path, std::string& old, uint8_t& flag) {
    path.clear();
    old.clear();
    flag = 0;
    const uint8_t version = packet.g1();
    bool ok = packet.Ok() && version >= 1 && version <= 3;
    flag = ok && version >= 2 ? packet.g1() : 0;
    if (ok) {
        ok = version == 3 ? Packet_gUTF8(path, packet) : ReadLegacyString(path, packet);
    }
    if (ok && flag == 1) {
        ok = version == 3 ? Packet_gUTF8(old, packet) : ReadLegacyString(old, packet);
    }
    return ok && packet.Ok();
}

void DirectoryLocator::ReadCacheLocatorFile(const Filename& file) {
    m_cachePath.clear();
    m_oldCacheLocation.clear();
    Error error;
    File in(file, File::READONLY_OPEN_MODE, &error);
    const std::string bytes = in.isopen() ? ReadAll(in, &error) : std::string();
    Packet packet(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string path;
    std::string old;
    uint8_t flag = 0;
    if (!DecodeCacheLocator(packet, path, old, flag)) {
        const std::string reason = error.IsError() ? error.GetErrorString() : std::string("unreadable");
        LOG_PRINTF("Cache: Error opening cache locator file (%s): %s", file.c_str(), reason.c_str());
        return;
    }
    m_cachePath = path;
    if (flag == 1) m_oldCacheLocation = old;
    LOG_PRINTF("Cache: Read cache locator file from: %s, state: %d ", file.c_str(), flag);
    if (!Filename(m_cachePath).Exists()) {
        LOG_PRINTF("Cache: Cache locator location does not exist: %s", m_cachePath.c_str());
        m_cachePath.clear();
    } else if (!CheckWritable(Filename(m_cachePath) / "test.dat", true)) {
        LOG_PRINTF("Cache: Cache locator location not writable: %s", m_cachePath.c_str());
        m_cachePath.clear();
    }
}

void DirectoryLocator::WriteCacheLocator(const Filename& file, const std::string& location) {
    LOG_PRINTF("Cache: Writing cache locator file with new location: %s", location.c_str());
    Packet packet(2 + PredictLengthUTF8(location.size()));
    packet.p1(LOCATOR_VERSION);
    packet.p1(0);
    Packet_pUTF8(packet, location.data(), location.size());
    Error error;
    File out(file, File::DEFAULT_CREATE_MODE, &error);
    if (!out.isopen() || out.write(packet.GetDataPtr(), packet.GetSize(), &error) != packet.GetSize()) {
        LOG_PRINTF("Cache: Error writing cache locator file. %s", error.GetErrorString().c_str());
    }
}

bool DirectoryLocator::TransferOldCache(const Filename& from, const Filename& to) {
    LOG_PRINTF("Cache: Copying cache from old location: %s", from.c_str());
    for (const Filename& source : from.GetAllFiles()) {
        if (!source.IsFile()) continue;
        const Filename target = to / source.GetFile();
        LOG_PRINTF("Cache: Copying old file: %s to %s", source.c_str(), target.c_str());
        Error error;
        if (!source.Copy(target, true, &error)) {
            LOG_PRINTF("Cache: Error when copying cache from old location. %s", error.GetErrorString().c_str());
            return false;
        }
    }
    return true;
}

bool DirectoryLocator::CheckWritable(const Filename& path, bool remove) {
    File file(path, File::DEFAULT_CREATE_MODE);
    if (!file.isopen()) return false;
    file.close();
    if (remove) path.RemoveFile();
    return true;
}

Filename DirectoryLocator::GetCacheDirectory(const std::string& game, const std::string& subfolder, int attempt,
                                             int storeId) {
    TVK_ASSERT(!GetHomeDirectory().IsEmpty());
    const Filename locator = GetLocatorFile(game, subfolder, attempt);
    m_cachePath.clear();
    m_oldCacheLocation.clear();
    if (locator.Exists()) ReadCacheLocatorFile(locator);
    bool found = false;
    if (m_cachePath.empty() && attempt == 0) {
        SetupHistoricDirectories(storeId);
        found = SearchHistoricDirectories(game);
    }
    if (m_cachePath.empty()) {
        LOG_PRINTF("Cache: No previous cache found, using default.");
        fixed_string<64> folder;
        folder.sprintf("torvikcache%s", attempt == 0 ? "" : std::to_string(attempt).c_str());
        (GetHomeDirectory() / folder.c_str() / game / subfolder).GetName(m_cachePath);
        found = true;
    }
    if (!m_oldCacheLocation.empty()) {
        const Filename target(m_cachePath);
        target.CreateDirectories();
        TransferOldCache(Filename(m_oldCacheLocation), target);
        WriteCacheLocator(locator, m_cachePath);
    } else if (found) {
        WriteCacheLocator(locator, m_cachePath);
    }
    LOG_PRINTF("Cache: Using cache at: %s", m_cachePath.c_str());
    return Filename(m_cachePath);
}

Filename DirectoryLocator::GetCacheLocation(const std::string& game, const std::string& subfolder, int storeId) {
    GetHomeDirectory();
    Filename directory;
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        directory = GetCacheDirectory(game, subfolder, attempt, storeId);
        if (!directory.Exists() && !directory.CreateDirectories()) continue;
        bool allOpen = true;
        for (const Filename& entry : directory.GetAllFiles()) {
            if (!entry.IsFile()) continue;
            File file(entry, File::DEFAULT_OPEN_MODE);
            if (!file.isopen()) {
                allOpen = false;
                break;
            }
        }
        if (allOpen) return directory;
    }
    return directory;
}

Filename DirectoryLocator::GetUIDLocation(int storeId) {
    const Filename home = GetHomeDirectory() / "random.dat";
    if (home.Exists()) {
        LOG_PRINTF("UID: Found UID in user's home directory: %s", home.c_str());
        return home;
    }
    SetupHistoricDirectories(storeId);
    for (const std::string& store : m_storeNames) {
        for (const Filename& directory : m_historicDirectories) {
            const Filename candidate = directory / store / "random.dat";
            if (candidate.IsFile() && IsOwnedByUser(candidate)) {
                LOG_PRINTF("UID: Opening UID in historic directory: %s", candidate.c_str());
                return candidate;
            }
        }
    }
    return home;
}

size_t DirectoryLocator::PredictLengthUTF8(size_t length) {
    size_t varint = 1;
    for (size_t v = length >> 7; v != 0; v >>= 7) ++varint;
    return 1 + varint + length;
}

bool DirectoryLocator::Packet_gUTF8(std::string& out, Packet& packet) {
    if (packet.g1() != 0 || !packet.Ok()) return false;
    const uint64_t length = packet.gVarInt();
    if (!packet.Ok() || length > packet.GetSize() - packet.GetPos()) return false;
    out.assign(reinterpret_cast<const char*>(packet.GetDataPtr() + packet.GetPos()), static_cast<size_t>(length));
    packet.SetPos(packet.GetPos() + length);
    return true;
}

void DirectoryLocator::Packet_pUTF8(Packet& packet, const char* text, size_t length) {
    packet.p1(0);
    packet.pVarInt(length);
    packet.pArrayBuffer(reinterpret_cast<const unsigned char*>(text), 0, length);
}

}  // namespace tvk::quellmark::javapal
