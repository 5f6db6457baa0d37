// The client's side of the per-tick loop: the title screen's tick, the
// classic loader's service, input dispatch, the idle timer, the terms, the
// pass-code mode and the orderly end of the logic thread.
#include <algorithm>

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "hal/render/context/render_context.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/client_script.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark {

using core::SafeTime;

namespace {

// Without input for this long the game loop tells the server the player is idle.
constexpr int32_t IDLE_PERIOD_MS = 300000;

}  // namespace

void Client::TitleScreenTick() {
    const auto p12 = m_assetLoader.GetAssets().m_fontMap.find(Font::P12_FULL);
    const auto p11 = m_assetLoader.GetAssets().m_fontMap.find(Font::P11_FULL);
    TitleScreen::Loop(*this, m_frameComposer.GetFrameTarget(),
                      p12 != m_assetLoader.GetAssets().m_fontMap.end() ? p12->second.get() : nullptr,
                      p11 != m_assetLoader.GetAssets().m_fontMap.end() ? p11->second.get() : nullptr);
}

// The render thread owns the context and the counter: these are what it
// last read of them.
float Client::GetFPS() { return m_quellClient.GetLastFrameFps(); }

uint32_t Client::GetTriangleCount() { return m_quellClient.GetLastFrameTriangles(); }

void Client::ResetFPSCounter() {
    // The counter belongs to the app thread: the reset runs there.
    m_quellClient.QueueMainThreadEvent([](BaseApp* app) { app->KeepAliveUpdate(); });
}

int32_t Client::GetNPCCount() const { return m_npcTable.GetCount(); }

bool Client::GetUsingHeptar() const { return m_buildArea.GetRequestedUsingHeptar(); }

void Client::SetUsingHeptar(bool use, bool rebuild) {
    (void)rebuild;  // both wait for the next rebuild: the scene is never torn down mid-tick
    // The wanted engine goes with the request: a plain rebuild request
    // would keep the one in use, and the switch would do nothing. The
    // scene-wide flag changes with that rebuild: until then the scene holds
    // the models of the engine it was built for, and that engine draws them.
    m_buildArea.SetUsingHeptar(use, false);
}

void Client::ServiceNetClient() {
    if (m_mainStates.GetMainState() == STATE_ERROR) return;
    // The classic loader takes what its threads finished and issues more.
    if (m_assetLoader.GetClassicStore().m_caskLoader) m_assetLoader.GetClassicStore().m_caskLoader->MainLogic();
}

void Client::DispatchInput() {
    m_inputState.m_wheelRotation = 0;
    const int rotation = GetMouseListener().GetAndResetWheelRotation();
    if (rotation != 0) m_inputState.m_wheelRotation = rotation;
    m_inputHandler.ServicePreDispatch();
    // Pointer positions arrive in window pixels; the handlers turn them into
    // interface pixels through the screen, which knows where the canvas
    // stands in the window and at what scale.
    // Without a toolkit there is no screen to point at: a screen kept from
    // one that went would be read after it is freed.
    graphics::VYRPixToolkit* toolkit = GetPixToolkit();
    const graphics::VYRPixScreen* screen = toolkit != nullptr ? &toolkit->GetScreen() : nullptr;
    m_inputHandler.SetPixScreen(screen);
    TitleScreen::m_inputHandler.SetPixScreen(screen);
    if (GetInputEventQueue().Dispatch()) ResetIdleTimeRemaining();
}

void Client::ResetIdleTimeRemaining() { m_inputState.m_lastInputTimeMillis = SafeTime::CurrentTimeMillis(); }

int32_t Client::GetIdleTimeRemaining() const {
    if (m_inputState.m_lastInputTimeMillis < 0) return IDLE_PERIOD_MS;
    const int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(m_inputState.m_lastInputTimeMillis) -
                                                   static_cast<uint32_t>(SafeTime::CurrentTimeMillis()) +
                                                   static_cast<uint32_t>(IDLE_PERIOD_MS));
    return std::max(remaining, 0);
}

void Client::SaveAndClosePerAccountData() {
    if (!VovoVodur3Cache::HasLoggedInAccountId()) return;
    GetWorldEffects().GetHighlightManager().SaveToFiles();
    GetWorldEffects().GetHighlightManager().ResetAll();
    if (m_accountData.m_objTags != nullptr) {
        m_accountData.m_objTags->SaveTags();
        m_accountData.m_objTags->ResetAll();
    }
    m_accountData.m_lootTracker.Close();
    if (m_accountData.m_clientVarValues) m_accountData.m_clientVarValues->SaveAndReset();
    VovoVodur3Cache::ClearLoggedInAccountId();
}

bool Client::HasAcceptedTermsAndPrivacy() const {
    return m_computerSettings.m_deviceOptions && m_computerSettings.m_deviceOptions->GetTermsAndPrivacyVersion() >= m_configDocument.m_termsAndPrivacyVersion;
}

void Client::AcceptTermsAndPrivacy() {
    if (HasAcceptedTermsAndPrivacy() || !m_computerSettings.m_deviceOptions) return;
    m_computerSettings.m_deviceOptions->SetTermsAndPrivacyVersion(m_configDocument.m_termsAndPrivacyVersion);
    if (m_pApplicationContext) m_pApplicationContext->InitServices();
}

void Client::ClientGameInit() {
    m_cameraState.ResetShakes();
}

void Client::DeriveTOTPMode(bool afterCodeEntry) {
    if (afterCodeEntry) {
        // A typed code: trusted for later logins when the player ticked it.
        m_loginAttempt.m_totpMode = TitleScreen::m_loginTotpRememberUser ? 1 : 3;
        return;
    }
    // A remembered pass code for the account is sent in place of a typed one.
    const int32_t hash = m_loginAttempt.GetLoginManager() ? m_loginAttempt.GetLoginManager()->GetAuthenticatorUserHash() : 0;
    const bool remembered = hash != 0 && m_computerSettings.m_totpPassCodes && m_computerSettings.m_totpPassCodes->GetTotpPassCode(hash) != 0;
    m_loginAttempt.m_totpMode = remembered ? 0 : 2;
}

void Client::MainQuit() {
    if (debug::DebugUIManager* debugUI = debug::DebugUIManager::InstancePtr()) debugUI->UnregisterInputHandler();
    SaveAndClosePerAccountData();
    m_assetLoader.ReleaseVarTypes();
    // The loader's threads end before the archives they fill go away.
    if (m_assetLoader.GetClassicStore().m_caskLoader) m_assetLoader.GetClassicStore().m_caskLoader->Shutdown();
    if (m_assetLoader.GetClassicStore().m_resourceProvider) m_assetLoader.GetClassicStore().m_resourceProvider->Shutdown();
    // The scene's and the players' models go now, on this thread: the
    // version-7 engine that made theirs is torn down once this thread has
    // ended, and none of its objects may outlive it.
    if (dash3d::world* scene = m_buildArea.FindScene()) {
        scene->ResetMap();
        scene->ResetAll();
    }
    m_playerTable.ResetPlayers();
    ResetCache();
    // The music manager lets go of the players before the output stops.
    midi2::MidiManager::Shutdown();
    m_soundSystem.m_pMidi = {};
    if (m_soundSystem.m_pcmPlayer) m_soundSystem.m_pcmPlayer->QueueQuit();
    m_soundSystem.m_pcmPlayer.reset();
    // Scripts stay cached; their archive goes with the others.
    ClientScript::SetArchive(nullptr);
    m_assetLoader.DropArchives();
    m_assetLoader.GetClassicStore().m_resourceProvider.reset();
    m_assetLoader.GetClassicStore().m_caskLoader.reset();
}

}  // namespace tvk::quellmark
