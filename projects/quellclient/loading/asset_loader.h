#pragma once
// The client's loading: the classic store it reads, what the loading stages
// made from it, the stages themselves (one stage's work per logic tick,
// never waiting on an asset), the fonts by group, and the configuration
// reload that throws it all away and loads again from stage 0.
#include <cstdint>
#include <string>

#include "hal/settings/system_settings.h"
#include "quellclient/loading/classic_store.h"
#include "quellclient/loading/loaded_assets.h"
#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark {

class Client;
namespace torvik3 {
class Cask;
}

class AssetLoader {
public:
    // The archives the title screen takes its background and sprites from,
    // and the client scripts' archive.
    static constexpr int32_t TITLE_ARCHIVE = 10;
    static constexpr int32_t SPRITE_ARCHIVE = 8;
    static constexpr int32_t CLIENT_SCRIPT_ARCHIVE = 12;
    // Textures whose pixels are built at once; the least recently used one
    // is released for another.
    static constexpr int32_t TEXTURE_CACHE_CAPACITY = 20;

    explicit AssetLoader(Client& client) : m_client(client) {}
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    LoadedAssets& GetAssets() { return m_assets; }
    const LoadedAssets& GetAssets() const { return m_assets; }
    ClassicStore& GetClassicStore() { return m_classicStore; }
    const ClassicStore& GetClassicStore() const { return m_classicStore; }

    // The process's exit code when the classic loader cannot be set up.
    static constexpr int32_t LOADER_FAILED_EXIT_CODE = -1;

    // ---- Loading stages ----
    // One stage of loading; stage 15 switches to main state 10.
    void MainLoad();
    // The classic loader and resource provider over the world's two asset
    // servers and the cache folder; false when it cannot be set up, with
    // what failed (the cache folder and the system's reason) in `failure`.
    bool InitCaskRemoteLoader(std::string& failure);
    // The same, at the start and at a reload; when the loader cannot be set
    // up the client says so in one ERROR line with the folder and the reason,
    // and ends (exit code -1) through the application's orderly stop.
    bool InitCaskRemoteLoaderOrEnd();
    // The archive from the loader's table (null when it could not be made);
    // an open error is logged.
    torvik3::Cask* OpenCask(torvik3::CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                            bool optional);
    void AddPrecacheCASK(torvik3::Cask* archive, const std::string& label);
    // The weighted sum of the archives' index percentages (100 when all are in).
    int GetIndexProgress();
    // A font by its group in the fonts archive, kept once built; font 1
    // ("p12_full") while the group is not downloaded.
    jstring::PixfontGeneric& GetFontFromGroupId(int groupId);
    // The same, or null where no font is loaded yet (a script can ask before
    // the loading stages are through).
    jstring::PixfontGeneric* FindFontFromGroupId(int groupId);
    // The client-script archive (null before the archives are opened).
    torvik3::Cask* GetClientScripts() const { return m_assets.m_archives[CLIENT_SCRIPT_ARCHIVE]; }

    // ---- Configuration reload and shut-down ----
    // Throws away everything loaded from the classic store, sets up a new
    // classic loader and resource provider and loads again from stage 0 (main
    // state 2). Ends the process with exit code -1 when the new loader cannot
    // be set up (InitCaskRemoteLoaderOrEnd). Logic thread.
    void ReloadConfigs();
    // Empties the classic config caches the client resets (the list in the
    // config decoder library) and the players' model cache; interface
    // components come last.
    static void ResetCache();
    // Drops the unpacked bytes of every file of every open archive.
    void DiscardCASKData();
    void ResetSprites();
    // Lists first: they read through the provider and the config archive.
    void ReleaseVarTypes();
    // The archives go; the config types, which hold them class-wide, are
    // told there are none.
    void DropArchives();

private:
    bool LoadSpriteSets();
    // Once every sprite set is in: the map-scene sprites, compass, edge
    // arrow, markers, dots and dot styles.
    void GiveMinimapItsSprites();
    void GiveMinimenuItsSprites();
    void GiveOverlaysTheirSprites();
    void TintMapScenes();
    void InitConfigTypes();
    void InitLateConfigTypes();

    Client& m_client;
    // The resource provider reads the game mode and language from these, so
    // they outlive the store.
    SystemSettings m_systemSettings;
    ClassicStore m_classicStore;
    LoadedAssets m_assets;
};

}  // namespace tvk::quellmark
