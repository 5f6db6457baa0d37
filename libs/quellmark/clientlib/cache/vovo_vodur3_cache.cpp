/*
 * Takes the client's folders from a path provider and opens files in them. The identifier file
 * stays open in m_uidDat between loads and stores, while an opened preference file belongs to the
 * caller. StartCommon fills the paths the other methods build on, and CreateCache also needs the
 * logged-in account id, which names the folder it makes. The state is static and no method here
 * takes a lock.
 */
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

#include "logger/logger.h"
#include "quellmark/clientlib/cache/path_provider.h"
#include "tvl/fixed_string.h"

namespace tvk::quellmark {

void VovoVodur3Cache::StartCommon(torvik3::PathProvider& provider, const std::string& cacheName,
                                  const std::string& contentModeName, int storeId, int32_t archiveCount) {
    m_archiveCount = archiveCount;
    m_homeDirectory = provider.GetHomeDirectory();
    m_cacheDirectory = provider.GetCacheLocation(cacheName, contentModeName, storeId);
    m_publicDirectory = provider.GetPublicStorage();
    OpenUID(provider.GetUIDLocation(storeId));
}

Filename VovoVodur3Cache::GetRootStorage() { return m_homeDirectory / GetQMRKCacheFolderName(); }

Filename VovoVodur3Cache::GetDataDirectory() { return GetRootStorage() / GetDataFolderName(); }

Filename VovoVodur3Cache::GetAccountDirectory() {
    return GetRootStorage() / "users" / m_accountId;
}

void VovoVodur3Cache::CreateCache() {
    const Filename directory = GetAccountDirectory();
    // An existing folder is left as it is, so repeated logins to one account are harmless.
    if (directory.IsDirectory()) return;
    LOG_DEBUG("Creating local cahce during login");
    if (!directory.CreateDirectories()) LOG_ERROR("Error creating account cache directory at %s", directory.c_str());
}

std::string VovoVodur3Cache::GetPrefFilePostfix(const char* suffix) {
    return std::string("preferences") + (suffix != nullptr ? suffix : "") + ".dat";
}

void VovoVodur3Cache::OpenUID(const Filename& filename) {
    // Dropping the old file first means that a failed open leaves no file, not the previous one.
    m_uidDat.reset();
    Error error;
    auto file = std::make_unique<File>(filename, File::DEFAULT_OPEN_MODE | O_CREAT, &error);
    // Only an open file is stored, so LoadUID192 and StoreUID192 need no more than a null check.
    if (file->isopen()) m_uidDat = std::move(file);
}

VovoVodur3Cache::UID192 VovoVodur3Cache::LoadUID192() {
    UID192 none;
    none.fill(0xFF);
    if (!m_uidDat || !m_uidDat->seek(0, SEEK_SET)) return none;
    // Zeroed first, so that a short read leaves a defined tail: after 10 bytes read, the other 14
    // are 0.
    UID192 bytes {};
    if (m_uidDat->read(bytes.data(), bytes.size()) == 0) return none;
    for (uint8_t b : bytes) {
        if (b != 0) return bytes;
    }
    return none;
}

// The caller must provide at least offset + 24 bytes. Without an open file nothing is stored and
// nothing is reported.
void VovoVodur3Cache::StoreUID192(const uint8_t* bytes, size_t offset) {
    // Loads and stores share one file position, so each goes back to the start first.
    if (!m_uidDat || !m_uidDat->seek(0, SEEK_SET)) return;
    m_uidDat->write(bytes + offset, UID_SIZE);
}

std::unique_ptr<File> VovoVodur3Cache::OpenPrefsForWrite(const Filename& name, Error& error) {
    auto file = std::make_unique<File>(name, File::DEFAULT_CREATE_MODE, &error);
    if (!file->isopen()) {
        LOG_DEBUG("Unable to open or create Preferences file for writing at %s: %s", name.c_str(),
                  error.GetErrorString().c_str());
        return nullptr;
    }
    LOG_DEBUG("Prefs: Opening prefs for writing at %s", name.c_str());
    return file;
}

std::unique_ptr<File> VovoVodur3Cache::OpenPrefsForRead(const Filename& name, const char* tag,
                                                        const std::string& modeName, Error& error) {
    auto file = std::make_unique<File>(name, File::READONLY_OPEN_MODE, &error);
    if (file->isopen()) {
        LOG_DEBUG("Prefs: Opening existing prefs from %s", name.c_str());
        return file;
    }
    // Must be noted now, because the second attempt reuses the same error object.
    const bool missing = error.IsErrorNoSuchFile();
    fixed_string<260> historic;
    // The home directory brings its own separator: "/home/u/" with mode "x", no tag and no postfix
    // gives "/home/u/torvik_x_preferences.dat".
    historic.sprintf("%storvik_%s_preferences%s%s.dat", m_homeDirectory.c_str(), modeName.c_str(),
                     tag != nullptr ? tag : "", GetHistoricPostfix());
    file = std::make_unique<File>(Filename(historic), File::READONLY_OPEN_MODE, &error);
    if (file->isopen()) {
        LOG_DEBUG("Prefs: Opening existing prefs in historic location: ");
        return file;
    }
    // Neither there yet: the first save makes the file.
    if (missing && error.IsErrorNoSuchFile()) {
        LOG_DEBUG("Prefs: no preferences at %s yet", name.c_str());
        return nullptr;
    }
    // Reached when at least one of the two attempts failed for a reason other than a missing file.
    LOG_ERROR("Unable to open or create Preferences file for reading.");
    return nullptr;
}

const char* VovoVodur3Cache::GetHistoricPostfix() {
    switch (m_historicCacheId) {
        case HISTORIC_CACHE_RC: return "_rc";
        case HISTORIC_CACHE_WIP: return "_wip";
        default: return "";
    }
}

}  // namespace tvk::quellmark
