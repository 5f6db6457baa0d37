// The client's classic asset loader: set up once the configuration is known,
// with the world's asset-server addresses and the cache folder, and the
// archives opened through it during loading.
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/loading/asset_loader.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "quellmark/torvik3/cask/quellmark_cask_resource_provider.h"

namespace tvk::quellmark {

using torvik3::CaskRemoteLoader;
using torvik3::CaskRemoteServerInfo;

// Works on a local loader and stores it only once Initialize has succeeded, so a failure leaves
// m_caskLoader and m_resourceProvider as they were and just fills in the failure text.
bool AssetLoader::InitCaskRemoteLoader(std::string& failure) {
    auto loader = std::make_unique<CaskRemoteLoader>();
    const std::string primary =
        m_client.GetSettings().m_gameHost + ":" + std::to_string(m_client.GetConfigDocument().m_assetPortPrimary);
    const std::string secondary =
        m_client.GetSettings().m_gameHost + ":" + std::to_string(m_client.GetConfigDocument().m_assetPortSecondary);
    // The entries point into primary and secondary, so both strings must stay alive while this
    // array is in use; a null address ends it.
    const CaskRemoteServerInfo servers[] = {{primary.c_str()}, {secondary.c_str()}, {nullptr}};

    const Filename dataDirectory = VovoVodur3Cache::GetDataDirectory();
    CaskRemoteLoader::RequestCacheDirectoryPermissions(Filename(VovoVodur3Cache::GetQMRKCacheFolderName()) /
                                                       VovoVodur3Cache::GetDataFolderName());
    // The suffix is joined to the folder's own name, not added as a subfolder: data directory
    // /a/cache with suffix beta gives /a/cache-beta.
    Filename cacheDirectory = dataDirectory;
    if (!m_client.GetConfigDocument().m_cacheDirSuffix.empty())
        cacheDirectory =
            Filename(std::string(dataDirectory.c_str()) + "-" + m_client.GetConfigDocument().m_cacheDirSuffix);

    const Error error = loader->Initialize(cacheDirectory, servers);
    if (error.IsError()) {
        // The caller's one line says it, with what it means for the client.
        failure = "Error initializing remote loader: the cache folder " + std::string(cacheDirectory.c_str()) +
                  " cannot be used: " + error.GetErrorString();
        return false;
    }
    m_systemSettings.SetModeGame(*m_client.GetConfigDocument().m_modeGame);
    m_systemSettings.SetLanguage(*m_client.GetSettings().m_language);
    // The loader moves into the store first because the provider is built over *m_caskLoader; the
    // local pointer is null from here on.
    m_classicStore.m_caskLoader = std::move(loader);
    m_classicStore.m_resourceProvider =
        std::make_unique<cask::QuellmarkCaskResourceProvider>(&m_systemSettings, *m_classicStore.m_caskLoader);
    return true;
}

// Turns a failed setup into the end of the client: one log line carrying the failure text, then
// EndProcess. Control still returns to the caller, which gets false.
bool AssetLoader::InitCaskRemoteLoaderOrEnd() {
    std::string failure;
    if (InitCaskRemoteLoader(failure)) return true;
    LOG_ERROR("Couldn't set up CaskLocalloader. Quitting... (%s)", failure.c_str());
    m_client.GetMainStates().EndProcess(LOADER_FAILED_EXIT_CODE);
    return false;
}

}  // namespace tvk::quellmark
