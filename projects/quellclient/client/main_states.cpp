// Entering a main state and the per-tick loop.
#include "quellclient/client/main_states.h"

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "framework/base_app.h"
#include "hal/platform/process_end.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"

namespace tvk::quellmark {

using core::SafeTime;

namespace {

bool RenderDeviceReadyNow() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr && device->GetReadyState() == render::RenderContextReadyState::STATE_READY;
}

}  // namespace

void MainStates::SetMainState(MainState state) {
    if (state == m_mainState) return;
    const MainState previous = m_mainState;
    m_mainState = state;
    if (m_client.GetSettings().IsVerboseLogging()) LOG_INFO("Mainstate: %i", state);
    if (state == STATE_LOGIN || state == STATE_RECONNECT || state == STATE_WORLD_HOP)
        m_client.GetGameSession().GetConnectionTelemetry().MarkLoginStarted(state);
    if (state == STATE_LOGIN || state == STATE_RECONNECT) {
        m_client.GetLoginAttempt().m_loginStartTime = SafeTime::CurrentTimeMillis();
        if (state == STATE_RECONNECT) m_client.DeriveTOTPMode(false);
    }
    if (state == STATE_MAP_BUILD) m_client.GetBuildArea().ResetProgress();
    // What is drawn changes with the state: the overlay's frame rates start
    // again with it, not as records of the title screen or of the build.
    m_client.ResetFPSCounter();
    // The staff level is the session's: whatever way the session ended (a
    // logout, a lost connection given up, a refused reconnection, a world
    // hop) every one of them leaves it through a state outside a session, so
    // the level goes here, before the command set below is rebuilt and the
    // staff commands with it. The next login's reply sets it again.
    if (!IsSessionState(state)) m_client.GetLoginAttempt().SetStaffModLevel(0);
    // The command set follows the player's right as of the main state.
    m_client.GetOwnConsole().FollowMainState();
    // The title screen opens (not in the background of a world hop): the
    // side bars of the session close with it.
    if (state == STATE_FETCH_CONFIG || state == STATE_LOADING || state == STATE_TITLESCREEN_LOADING ||
        state == STATE_TITLESCREEN || state == STATE_ERROR || state == STATE_TITLESCREEN_LOGIN_ERROR ||
        state == STATE_LOGIN)
        m_client.GetWindowLayout().ClearSideBars();
    // The title screen opens with the title states and the login, runs in
    // the background of a logout transfer and closes with the game.
    torvik3::Cask* titleArchive = m_client.GetAssetLoader().GetAssets().GetArchive(AssetLoader::TITLE_ARCHIVE);
    torvik3::Cask* spriteArchive = m_client.GetAssetLoader().GetAssets().GetArchive(AssetLoader::SPRITE_ARCHIVE);
    if (state == STATE_FETCH_CONFIG || state == STATE_LOADING || state == STATE_TITLESCREEN_LOADING ||
        state == STATE_TITLESCREEN || state == STATE_ERROR) {
        TitleScreen::Open(titleArchive, spriteArchive, true, 0);
    } else if (state == STATE_TITLESCREEN_LOGIN_ERROR) {
        TitleScreen::Open(titleArchive, spriteArchive, false, LOGINSCREEN_AUTHENTICATOR);
    } else if (state == STATE_LOGIN) {
        TitleScreen::Open(titleArchive, spriteArchive, false,
                          previous == STATE_TITLESCREEN_LOGIN_ERROR ? LOGINSCREEN_AUTHENTICATOR : 0);
    } else if (state == STATE_WORLD_HOP) {
        m_client.GetLoginAttempt().m_loginStartTime = SafeTime::CurrentTimeMillis();
        TitleScreen::OpenInBackgroundMode();
    } else if (state == STATE_WORLD_HOP_LOGIN) {
        return;
    } else {
        TitleScreen::Close();
    }
    if (state == STATE_TITLESCREEN) LOG_INFO("Switching to STATE_TITLESCREEN from state: %i", previous);
    if (state == STATE_GAME) LOG_INFO("Switching to STATE_GAME from state: %i", previous);
}

void MainStates::EndProcess(int32_t exitCode) {
    m_ending = true;
    if (BaseApp* app = BaseApp::GetAppInstance()) {
        app->RequestStop(exitCode);
        return;
    }
    process_end::End(exitCode);
}

void MainStates::Tick() {
    // The application's stop has been asked for: nothing more is begun.
    if (m_ending) return;
    const bool clientLoading =
        m_mainState == STATE_FETCH_CONFIG || m_mainState == STATE_LOADING || m_mainState == STATE_TITLESCREEN_LOADING;
    // The key combination is a developer's test hook: it only counts while
    // the console's switch allows it.
    const bool keyCrash =
        clientLoading && m_client.GetSettings().IsForceCrashKeyAllowed() && javapal::RadiZeved::IsForceCrashQueued();
    if (m_client.GetSettings().IsForceCrash() || keyCrash) {
        LogFatalError("!m_forceCrash && !(clientLoading && RadiZeved::IsForceCrashQueued())", __FILE__, __LINE__, 0,
                      "Client was forced to crash!");
        InlineFatalBreak();
    }
    if (!m_client.GetGameSession().IsFrozen()) m_client.GetGameSession().AdvanceLoopCycle();

    const bool ready = RenderDeviceReadyNow();
    if (ready && m_renderDeviceNotReady) javapal::RadiZeved::DoneSlowUpdate();
    m_renderDeviceNotReady = !ready;

    if (m_mainState != STATE_FETCH_CONFIG) {
        m_scheduledFunctions.Execute();
        m_client.ServiceNetClient();
        // The music manager's task programs advance one step a tick.
        if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::Service();
        if (ready && m_mainState != STATE_MAP_BUILD && m_mainState != STATE_GAME && m_mainState != STATE_RECONNECT) {
            m_client.DispatchInput();
        }
    }
    // What the console queued (typed, pasted, a developer build's scripts)
    // runs once a tick.
    m_client.GetOwnConsole().MainLogic(0.0f);
    if (debug::DebugUIManager* debugUI = debug::DebugUIManager::InstancePtr()) debugUI->MainLogic(true);
    if (m_mainState != STATE_FETCH_CONFIG) m_client.GetComputerSettings().MainLogic();
    if (m_mainState != STATE_FETCH_CONFIG) m_client.GetGameOptions().MainLogic();
    const MainState state = m_mainState;
    if (state == STATE_FETCH_CONFIG) {
        m_client.GetConfigDocument().MainFetchConfig();
    } else if (state == STATE_LOADING) {
        m_client.GetAssetLoader().MainLoad();
    } else if (state == STATE_TITLESCREEN_LOADING && ready) {
        m_client.TitleScreenTick();
        m_client.GetAssetLoader().MainLoad();
    } else if (state == STATE_TITLESCREEN_LOADING) {
        m_client.GetAssetLoader().MainLoad();
    } else if ((state == STATE_TITLESCREEN || state == STATE_TITLESCREEN_LOGIN_ERROR) && ready) {
        m_client.TitleScreenTick();
    } else if (state == STATE_MAP_BUILD && ready) {
        m_client.GetBuildArea().MapBuildLoop();
    } else if ((state == STATE_LOGIN || state == STATE_WORLD_HOP_LOGIN) && ready) {
        m_client.TitleScreenTick();
        m_client.GetLoginAttempt().LoginPoll();
    }
    // The game loop and the reconnection run whatever the device: they read
    // the server (the game loop stops early while the device is not ready).
    if (state == STATE_GAME) m_client.GameLoop();
    if (state == STATE_RECONNECT) m_client.GetLoginAttempt().LoginPoll();
    if (state == STATE_WORLD_HOP && ready) m_client.TitleScreenTick();
    if (TotpPassCodes* codes = m_client.GetComputerSettings().GetTotpPassCodes()) codes->MainLogic();
    if (DiscordMain* discord = m_client.GetDiscord()) discord->MainLogic(m_client.GetGameSession().GetLoopCycle());
}

}  // namespace tvk::quellmark
