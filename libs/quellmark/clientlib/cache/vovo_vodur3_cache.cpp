#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

#include "logger/logger.h"
#include "tvl/fixed_string.h"

namespace tvk::quellmark {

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
    fixed_string<260> historic;
    historic.sprintf("%storvik_%s_preferences%s%s.dat", m_homeDirectory.c_str(), modeName.c_str(),
                     tag != nullptr ? tag : "", GetHistoricPostfix());
    file = std::make_unique<File>(Filename(historic), File::READONLY_OPEN_MODE, &error);
    if (file->isopen()) {
        LOG_DEBUG("Prefs: Opening existing prefs in historic location: ");
        return file;
    }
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
