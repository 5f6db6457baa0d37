// Configuration reload: everything loaded from the classic store is thrown
// away and loading starts again from stage 0 with a new loader, for when the
// content the client holds no longer fits the server (a world with the other
// beta flag, or the login server asking for it).

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/fonts/font_loader.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/loading/asset_loader.h"
#include "quellclient/script/client_script.h"
#include "quellclient/sound/bgsound.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/vd2lib/configdecoder/classic_cache_reset.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark {

// The config types first, then the players' models (built for the renderer
// in use); interface components come last.
void AssetLoader::ResetCache() {
    configdecoder::ResetClientCaches();
    vd2lib::PlayerModel::ResetCache();
    vd2lib::IfType::ResetCache();
}

void AssetLoader::DiscardCASKData() {
    for (torvik3::Cask* archive : m_assets.m_archives) {
        if (archive != nullptr) archive->DiscardAllFiles();
    }
}

void AssetLoader::ResetSprites() {
    m_assets.m_spriteSetA = {};
    m_assets.m_spriteSetB = {};
    m_assets.m_spriteSetC = {};
    m_assets.m_spriteSetD = {};
    m_assets.m_spriteSetE = {};
    m_assets.m_spriteSetF = {};
    m_assets.m_spriteSetG = {};
    jstring::PixfontGeneric::m_inlineImages = nullptr;
    m_assets.m_minimapSprite1.reset();
    m_assets.m_minimapSprite2.reset();
    m_assets.m_minimapSprites7 = {};
    m_assets.m_minimapSprites9 = {};
    m_assets.m_spriteSetsPresent = 0;
}

void AssetLoader::ReleaseVarTypes() {
    m_classicStore.m_clanSettingVarTypeList.reset();
    m_classicStore.m_clanVarTypeList.reset();
    game::BaseVarType::Destroy();
    ScriptVarType::LOOKUP_MAP.clear();
    ScriptVarType::Destroy();
}

void AssetLoader::ReloadConfigs() {
    LOG_DEBUG("Reloading new config packs.");
    m_client.SaveAndClosePerAccountData();
    if (ServerConnection* connection = m_client.GetGameSession().GetConnection()) connection->Close();
    // The variable type lists read through the provider and the config
    // archive, so they go before either.
    ReleaseVarTypes();
    // The store's threads stop before the data they fill is dropped.
    if (m_classicStore.m_caskLoader) m_classicStore.m_caskLoader->Shutdown();
    if (m_classicStore.m_resourceProvider) m_classicStore.m_resourceProvider->Shutdown();
    DiscardCASKData();
    ResetCache();
    // Scripts stay cached; their archive goes with the others.
    ClientScript::SetArchive(nullptr);
    m_classicStore.m_dbTableIndexCache.reset();
    DropArchives();
    m_classicStore.m_resourceProvider.reset();
    m_classicStore.m_caskLoader.reset();

    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(100, 0);
    midi2::MidiManager::ResetPreviousSongs();
    midi2::MidiManager::ResetPendingRequests();
    midi2::MidiManager::ResetTaskList();

    // The ambient location sounds hold streams on the effect mixer and the
    // location types just dropped.
    bgsound::Reset();
    // The player is told to quit through its queue before it is released.
    if (m_client.GetSoundSystem().m_pcmPlayer) m_client.GetSoundSystem().m_pcmPlayer->QueueQuit();
    m_client.GetSoundSystem().m_soundEffectMixer.reset();
    m_client.GetSoundSystem().m_masterMixer.reset();
    m_client.GetSoundSystem().m_pcmPlayer.reset();
    m_client.GetSoundSystem().m_pMidi = {};
    m_client.GetSoundSystem().m_decimator.reset();

    ResetSprites();
    // The minimap's sprites and the world map come again with the new
    // archives.
    m_client.GetMinimap().Destroy();
    if (worldmap::Worldmap* map = m_client.GetWorldmap()) map->Reset(-1, -1, -1);
    m_client.SetWorldmap(nullptr);
    m_client.GetEntityOverlays().DestroyAllStaticOverlays();
    // The field that had the keyboard belongs to the interfaces just dropped.
    m_client.GetInputFieldKeyboardHandler().ClearFocusedComponent();
    // Made again from the new config archive; the clan channels come again
    // from the server.
    m_client.GetAccountData().m_clientVarValues.reset();
    m_client.GetSocialLists().ClearClanChannels();
    TitleScreen::Close();
    // The font map and its handles stay until stage 5 replaces them.
    m_assets.m_fontLoader.reset();
    m_assets.m_fontP11.reset();
    m_assets.m_fontP12.reset();
    m_assets.m_fontB12.reset();
    m_assets.m_wordPack.reset();

    // A loader that cannot be set up ends the client; until its stop the
    // loading screen is drawn, as at any reload, and nothing loads.
    (void)InitCaskRemoteLoaderOrEnd();
    m_assets.m_loadStage = 0;
    m_client.GetMainStates().SetMainState(STATE_LOADING);
}

}  // namespace tvk::quellmark
