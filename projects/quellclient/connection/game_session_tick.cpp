// The in-game tick: server messages, the connection report and the input
// reports to the server, the channel follow-ups, the per-account stores and
// the friend notices, the keep-alive and idle timers. Everything is queued
// through the game connection's outgoing queue, each message made and queued
// in turn, since its masked type byte fixes its place in the stream.
#include "logger/log_and_abort.h"
#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using shared::ClientMessage;
using shared::ClientProt;

namespace {

// Client key codes of the staff level change.
namespace clientkey = input::clientkey;

constexpr int32_t MAX_MESSAGES_PER_TICK = 100;
constexpr int32_t MOVEMENT_REPORT_SAMPLES = 40;
constexpr int64_t KEEP_ALIVE_TICKS = 51;
constexpr int32_t EXPECTED_DISCONNECT_TICKS = 250;

}  // namespace

void GameSession::GameLoop(bool renderDeviceReady) {
    if (m_hardErrorPending) {
        m_hardErrorPending = false;
        LogAndAbort(__FILE__, __LINE__, "Hard error unhandled");
    }
    if (m_systemUpdateTimer >= 2) --m_systemUpdateTimer;
    if (m_expectedDisconnectTicks > 0) --m_expectedDisconnectTicks;
    if (m_lostConnectionPending) {
        m_lostConnectionPending = false;
        LostCon();
        return;
    }
    Client& client = m_client;
    if (!client.GetGameSession().IsFrozen()) {
        for (int32_t i = 0; i < MAX_MESSAGES_PER_TICK; ++i) {
            // A message that ended the session (an unrecognised type logs
            // out) leaves nothing more to read this tick.
            if (!TcpIn() || client.GetMainStates().GetMainState() != STATE_GAME) break;
        }
    }
    if (!renderDeviceReady) return;
    if (client.GetMainStates().GetMainState() != STATE_GAME) {
        Client::DoneSlowUpdate();
        return;
    }
    // The hooks the tick's interface work queued (resize hooks of layout).
    client.GetInterfaceTree().RunHookQueue();
    client.DispatchInput();
    if (!client.GetGameSession().IsFrozen()) client.GetSceneDraw().GlUpdateMouseOverTile();
    SendConnectionTelemetry();

    ClientInputHandler& input = client.GetInputHandler();
    InputState& inputState = client.GetInputState();
    int32_t uiWidth = 0;
    int32_t uiHeight = 0;
    client.GetInterfaceSize(uiWidth, uiHeight);
    const bool click = input.GetClickPosition().x != -1;
    if (click || input.GetMovementSampleCount() >= MOVEMENT_REPORT_SAMPLES) m_inputReports.ReportMouseMovement();
    if (click) m_inputReports.ReportClick(uiWidth, uiHeight);
    if (client.GetConfigDocument().GetServerMajorVersion() > 214 && inputState.GetWheelRotation() != 0) {
        ClientMessage message = MakeMessage(ClientProt::EVENT_MOUSE_SCROLL);
        message.p.p2(inputState.GetWheelRotation());
        Send(std::move(message));
    }
    if (input.GetKeyEventCount() != 0) m_inputReports.ReportKeys();
    m_inputReports.ReportCamera();
    client.GetSocialLists().GlCheckFriendChatState();
    client.GetSocialLists().GlCheckClanState();
    client.GlCheckMinimap();
    if (HiscoresManager* hiscores = client.GetChatState().GetHiscoresManager()) hiscores->ServiceHTTPRequests();
    client.GetComputerSettings().ServiceFolderRequest();
    if (client.GetMainStates().GetMainState() != STATE_GAME) return;
    // Channel changes in an instanced region are shown on its copies of
    // stored places once a tick.
    if (client.GetBuildArea().IsRegionMode()) client.GetWorldEffects().GetHighlightManager().ServiceRegionHighlights();
    // On running ticks the queued location changes and sounds come first,
    // then the players and NPCs move and their overhead text counts down.
    if (!client.GetGameSession().IsFrozen()) {
        client.GetBuildArea().LocChangeDoQueue();
        client.GetSoundSystem().GlDoSoundsQueue();
        ++m_ticksSinceDraw;
        client.GetPlayerTable().GlMovePlayers();
        client.GetNpcTable().GlMoveNpcs();
        client.GlTimeoutChat();
    }
    // Staff level change: the wheel with Shift and Command held is taken
    // from the scripts either way.
    if (client.IsPlayerAdmin() && input.KeyHeld(clientkey::COMMAND) && input.KeyHeld(clientkey::SHIFT) &&
        inputState.GetWheelRotation() != 0) {
        inputState.ClearWheelRotation();
    }
    // The interface walk, its hook queues and the drags, then the menu's
    // own tick over what the walk left.
    client.GetInterfaceLoop().Tick(uiWidth, uiHeight);
    client.GetMinimenu().GameLoop();
    client.GlWorldMap();
    actions::ServiceDeferredGroundOp(client);
    ++m_interfaceUpdateCycle;
    client.GetCameraState().Tick();
    client.GetSceneDraw().ServicePendingKeyFrameSets();

    if (ClientVarValues* values = client.GetAccountData().GetClientVarValues()) values->Service();
    if (client.GetIdleTimeRemaining() <= 0) {
        m_expectedDisconnectTicks = EXPECTED_DISCONNECT_TICKS;
        Send(MakeMessage(ClientProt::IDLE_NOTICE));
    }
    client.GetSocialLists().GetFriendSystem().Service();
    // The server times out a client it has not heard from: in the game the
    // keep-alive goes out every 51 running ticks whatever else is sent.
    if (m_connection && !client.GetGameSession().IsFrozen()) {
        m_connection->IncrementNoTimeOutTickCounter();
        if (m_connection->GetTicksSinceNoTimeOutPacket() >= KEEP_ALIVE_TICKS) {
            Send(MakeMessage(ClientProt::NO_TIMEOUT));
            m_connection->ResetNoTimeOutTickCounter();
        }
    }
}

}  // namespace tvk::quellmark
