// The in-game tick: server messages, the connection report and the input
// reports to the server, the channel follow-ups, the per-account stores and
// the friend notices, the keep-alive and idle timers. Everything is queued through the game
// connection's outgoing queue, each message made and queued in turn, since
// its masked type byte fixes its place in the stream.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/assert.h"
#include "logger/log_and_abort.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using core::SafeTime;
using shared::ClientMessage;
using shared::ClientProt;

namespace {

// Client key codes of the reports.
constexpr int32_t KEY_SHIFT = 81;
constexpr int32_t KEY_LEFT = 96;
constexpr int32_t KEY_RIGHT = 97;
constexpr int32_t KEY_UP = 98;
constexpr int32_t KEY_DOWN = 99;
constexpr int32_t KEY_COMMAND = 107;

// Bounds the work of one tick, so a burst of messages is spread over several ticks instead of
// holding up input and drawing.
constexpr int32_t MAX_MESSAGES_PER_TICK = 100;
constexpr int32_t MOVEMENT_REPORT_SAMPLES = 40;
// Tested before an entry is added. The largest entry takes 6 bytes, so the payload ends at 245 + 6
// = 251 bytes at most, which still fits the single length byte.
constexpr int32_t MOVEMENT_PAYLOAD_LIMIT = 245;
constexpr int32_t CAMERA_REPORT_TICKS = 20;
constexpr int64_t KEEP_ALIVE_TICKS = 51;
constexpr int32_t EXPECTED_DISCONNECT_TICKS = 250;

// Puts y in the high 16 bits and x in the low 16: x 10 and y 2 give 2 * 65536 + 10 = 131082. A -1
// in either stands for no position and gives the marker value.
uint32_t AbsolutePosition(int32_t x, int32_t y) {
    if (x == -1 || y == -1) return 0x80000000u;
    return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16;
}

}  // namespace

// Makes the connection object on first use, so MakeMessage and Send can rely on having one. It
// does not connect anything.
ServerConnection& Client::GetOrCreateGameConnection() {
    if (!m_gameCon) m_gameCon = std::make_unique<ServerConnection>();
    return *m_gameCon;
}

// A sink that was set takes precedence over the game connection. Unlike GetOrCreateGameConnection
// this creates nothing, so the result can be null and callers must test it.
ClientMessageSink* Client::GetClientMessageSink() const {
    if (m_clientMessageSink != nullptr) return m_clientMessageSink;
    return m_gameCon.get();
}

bool Client::IsGameConnected() const {
    return m_gameCon && m_gameCon->GetConnectionState() == ServerConnection::CONNECTED;
}

void Client::GetInterfaceSize(int32_t& width, int32_t& height) {
    // With a toolkit the size is that of its UI, otherwise that of the canvas. ReportClick clamps
    // clicks to this size.
    if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) {
        width = toolkit->GetScreen().GetUIWidth();
        height = toolkit->GetScreen().GetUIHeight();
    } else {
        width = GetCanvasWidth();
        height = GetCanvasHeight();
    }
}

bool Client::TcpIn() {
    if (!m_gameCon) return false;
    shared::ServerMessage message;
    // The connection state is looked at only when no message is waiting, so what arrived before a
    // drop is still handled before LostCon runs.
    if (!m_gameCon->GetNextServerMessage(message)) {
        if (m_gameCon->GetConnectionState() != ServerConnection::CONNECTED) LostCon();
        return false;
    }
    ++m_gameSession.m_serverMessagesHandled;
    m_connectionTelemetry.MarkServerDataSeen();
    return messages::DispatchServerMessage(*this, message);
}

void Client::LostCon() {
    const int64_t sinceLoop = SafeTime::CurrentTimeMillis() - GetLastGameLoopTimeMillis();
    // A reconnect is tried only when no disconnect was expected and the game loop last ran within
    // 60 seconds. After a pause of 120000 ms, or within the 250 ticks that follow an idle notice,
    // the drop leads to Logout instead.
    if (m_gameSession.m_expectedDisconnectTicks <= 0 && sinceLoop <= 60000) {
        m_connectionTelemetry.MarkLostCon();
        SetMainState(STATE_RECONNECT);
        return;
    }
    Logout();
}

// Ends the session and returns to the title screen. The connection is closed and drained first, so
// no late message can act on the state that is saved and cleared after it.
void Client::Logout() {
    m_loginAttempt.m_logoutTimeMillis = SafeTime::CurrentTimeMillis();
    m_serverValues.ResetServerTickCount();
    if (m_gameCon) {
        m_gameCon->Close();
        // Whatever the server sent last is dropped with the session, until
        // the reader's end report has come through.
        shared::ServerMessage discarded;
        // Blocks until the state leaves CONNECTED. The inner loop empties the queue on each round,
        // and the short sleep keeps the wait from spinning.
        while (m_gameCon->GetConnectionState() == ServerConnection::CONNECTED) {
            while (m_gameCon->GetNextServerMessage(discarded)) {
            }
            if (m_gameCon->GetConnectionState() == ServerConnection::CONNECTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    SaveAndClosePerAccountData();
    // The scene's map goes with the session: the next login builds its
    // area again even where the last one ended.
    m_buildArea.ForgetCentre();
    m_buildArea.SetMapBuilt(false);
    m_entityOverlays.DestroyAllStaticOverlays();
    // Stopping needs an initialised manager, while the list of previous songs is reset either way.
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(0, 0);
    midi2::MidiManager::ResetPreviousSongs();
    SetMainState(STATE_TITLESCREEN);
    if (m_loginManager) {
        if (auth::AuthLibWrapper* wrapper = m_loginManager->GetAuthWrapper()) wrapper->BeginFetchPurchaseHistory();
    }
}

void Client::LogoutWithReason(shared::PlayerFacingLogoutReason::ID reason) {
    // Logout comes first because it switches to the title screen state; the reason's screen is
    // then chosen on top of that. Reasons other than these two leave the plain title screen.
    Logout();
    if (reason == shared::PlayerFacingLogoutReason::SERVER_REQUEST) TitleScreen::ShowServerLogoffScreen();
    if (reason == shared::PlayerFacingLogoutReason::SERVER_REBOOT) TitleScreen::ShowServerRebootedScreen();
}

// Runs one tick in a fixed order: timers and server messages, then input reports, then movement on
// running ticks, then the interface walk and the periodic services. While m_frozen is set,
// messages, movement and the keep-alive are skipped, but input reports and the interface still
// run.
void Client::GameLoop() {
    if (m_gameSession.m_hardErrorPending) {
        m_gameSession.m_hardErrorPending = false;
        LogAndAbort(__FILE__, __LINE__, "Hard error unhandled");
    }
    // Counts down to 1 and rests there, so a timer that has run out can still be told from 0,
    // where none was set.
    if (m_gameSession.m_systemUpdateTimer >= 2) --m_gameSession.m_systemUpdateTimer;
    if (m_gameSession.m_expectedDisconnectTicks > 0) --m_gameSession.m_expectedDisconnectTicks;
    if (m_gameSession.m_lostConnectionPending) {
        // Cleared before the call so that one loss is handled once.
        m_gameSession.m_lostConnectionPending = false;
        LostCon();
        return;
    }
    if (!m_frozen) {
        for (int32_t i = 0; i < MAX_MESSAGES_PER_TICK; ++i) {
            // A message that ended the session (an unrecognised type logs
            // out) leaves nothing more to read this tick.
            if (!TcpIn() || m_mainState != STATE_GAME) break;
        }
    }
    if (m_renderDeviceNotReady) return;
    // Tested after the messages, as one of them may have ended the session or changed the state.
    if (m_mainState != STATE_GAME) {
        DoneSlowUpdate();
        return;
    }
    // The hooks the tick's interface work queued (resize hooks of layout).
    m_interfaceTree.RunHookQueue();
    DispatchInput();
    if (!m_frozen) GlUpdateMouseOverTile();
    SendConnectionTelemetry();

    int32_t uiWidth = 0;
    int32_t uiHeight = 0;
    GetInterfaceSize(uiWidth, uiHeight);
    const bool click = m_inputHandler.GetClickPosition().x != -1;
    // Samples are gathered until 40 are waiting or a click comes. Movement goes out before the
    // click, so the server receives the path to the point ahead of the click on it.
    if (click || m_inputHandler.GetMovementSampleCount() >= MOVEMENT_REPORT_SAMPLES) ReportMouseMovement();
    if (click) ReportClick(uiWidth, uiHeight);
    if (m_configDocument.GetServerMajorVersion() > 214 && m_inputState.m_wheelRotation != 0) {
        ClientMessage message = MakeMessage(ClientProt::EVENT_MOUSE_SCROLL);
        message.p.p2(m_inputState.m_wheelRotation);
        Send(std::move(message));
    }
    if (m_inputHandler.GetKeyEventCount() != 0) ReportKeys();
    ReportCamera();
    GlCheckFriendChatState();
    GlCheckClanState();
    GlCheckMinimap();
    m_chatState.m_hiscoresManager->ServiceHTTPRequests();
    m_computerSettings.ServiceFolderRequest();
    // The state is tested again because the calls since the last test may have left the game; what
    // follows works on the players, NPCs and interfaces of a running session.
    if (m_mainState != STATE_GAME) return;
    // On running ticks the queued location changes and sounds come first,
    // then the players and NPCs move and their overhead text counts down.
    if (!m_frozen) {
        LocChangeDoQueue();
        GlDoSoundsQueue();
        ++m_gameSession.m_ticksSinceDraw;
        GlMovePlayers();
        GlMoveNpcs();
        GlTimeoutChat();
    }
    // Staff level change: the wheel with Shift and Command held is taken
    // from the scripts either way.
    if (m_inputState.m_playerAdmin && m_inputHandler.KeyHeld(KEY_COMMAND) && m_inputHandler.KeyHeld(KEY_SHIFT) &&
        m_inputState.m_wheelRotation != 0) {
        m_inputState.m_wheelRotation = 0;
    }
    // The interface walk, its hook queues and the drags, then the menu's
    // own tick over what the walk left.
    GetInterfaceLoop().Tick(uiWidth, uiHeight);
    m_minimenu.GameLoop();
    GlWorldMap();
    ++m_gameSession.m_interfaceUpdateCycle;
    m_cameraState.Tick();
    ServicePendingKeyFrameSets();

    if (m_accountData.m_clientVarValues) m_accountData.m_clientVarValues->Service();
    if (GetIdleTimeRemaining() <= 0) {
        // Opens the period in which LostCon takes a dropped connection as the answer to this
        // notice and logs out instead of reconnecting.
        m_gameSession.m_expectedDisconnectTicks = EXPECTED_DISCONNECT_TICKS;
        Send(MakeMessage(ClientProt::IDLE_NOTICE));
    }
    m_socialLists.GetFriendSystem().Service();
    // The server times out a client it has not heard from: in the game the
    // keep-alive goes out every 51 running ticks whatever else is sent.
    if (m_gameCon && !m_frozen) {
        m_gameCon->IncrementNoTimeOutTickCounter();
        if (m_gameCon->GetTicksSinceNoTimeOutPacket() >= KEEP_ALIVE_TICKS) {
            Send(MakeMessage(ClientProt::NO_TIMEOUT));
            m_gameCon->ResetNoTimeOutTickCounter();
        }
    }
}

ClientMessage Client::MakeMessage(int32_t type) {
    return ClientMessage::MakeClientMessage(type, GetOrCreateGameConnection().GetOutgoingEncryption());
}

void Client::Send(ClientMessage&& message) { GetOrCreateGameConnection().SendClientMessage(std::move(message)); }

// Packs the waiting samples into at most one message, each as a time step and a move from the one
// before. Four entry forms of 2, 3, 5 and 6 bytes are told apart by the top bits of their first
// byte, and the shortest that fits is used.
void Client::ReportMouseMovement() {
    const int32_t count = m_inputHandler.GetMovementSampleCount();
    ClientMessage message;
    bool started = false;
    uint64_t lengthPos = 0;
    uint64_t headerPos = 0;
    int32_t entries = 0;
    int32_t remainderSum = 0;
    uint64_t previousTime = 0;
    int32_t index = 0;
    for (; index < count; ++index) {
        if (started && message.p.GetPos() - lengthPos > uint64_t(MOVEMENT_PAYLOAD_LIMIT)) break;
        const ClientInputHandler::MovementSample& sample = m_inputHandler.GetMovementSample(index);
        // -1 is kept as the mark for no position, and the upper bound keeps each coordinate within
        // 16 bits for AbsolutePosition.
        const int32_t x = std::clamp(sample.x, -1, 65534);
        const int32_t y = std::clamp(sample.y, -1, 65534);
        // The last position sent outlives the report, so a mouse at rest adds nothing, even across
        // reports.
        if (x == m_gameSession.m_lastSentMouseX && y == m_gameSession.m_lastSentMouseY) continue;
        // The message is made only when there is an entry to write: a made message has used up a
        // mask value and has to be sent.
        if (!started) {
            message = MakeMessage(ClientProt::EVENT_MOUSE_MOVE);
            TVK_ASSERT_MSG(message.p.GetSize() >= 260, "mes.p.GetSize() >= 260");
            // Holds the place of the length byte. The two bytes after it, written as 0 for now,
            // belong to the payload and receive the time remainders at the end.
            message.p.p1(0);
            lengthPos = message.p.GetPos();
            headerPos = lengthPos;
            message.p.p2(0);
            started = true;
        }
        int32_t t;
        int32_t dx;
        int32_t dy;
        if (entries == 0) {
            // The first entry has no earlier sample to measure from. This large step fails the
            // three shorter tests, so the entry carries 0xFFFF and an absolute position.
            t = 2147483647;
            dx = x;
            dy = y;
        } else {
            const int64_t elapsed = int64_t(sample.time) - int64_t(previousTime);
            // Time is sent in steps of 20 ms and the rest is pooled: 50 ms gives 2 steps and adds
            // 10 to the sum.
            t = static_cast<int32_t>(elapsed / 20);
            remainderSum += static_cast<int32_t>(elapsed % 20);
            dx = x - m_gameSession.m_lastSentMouseX;
            dy = y - m_gameSession.m_lastSentMouseY;
        }
        m_gameSession.m_lastSentMouseX = x;
        m_gameSession.m_lastSentMouseY = y;
        if (t <= 7 && dx >= -32 && dx <= 31 && dy >= -32 && dy <= 31) {
            // Three bits of time and six each for the moves, shifted by 32 to be non-negative. For
            // t 2, dx 3 and dy -1 this is 8192 + 35 * 64 + 31 = 10463. The largest value is 32767,
            // so the top bit stays clear and marks this form.
            message.p.p2(t * 4096 + (dx + 32) * 64 + (dy + 32));
        } else if (t <= 31 && dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127) {
            // The first byte lies between 128 and 159 here, between 192 and 223 in the next form,
            // and from 224 up in the last, so the ranges do not meet.
            message.p.p1(128 + t);
            message.p.p2((dx + 128) * 256 + (dy + 128));
        } else if (t <= 31) {
            message.p.p1(192 + t);
            message.p.p4(AbsolutePosition(x, y));
        } else {
            message.p.p2(0xE000 | (t & 0x1FFF));
            message.p.p4(AbsolutePosition(x, y));
        }
        ++entries;
        previousTime = sample.time;
        m_inputState.m_lastInputTimeMillis = std::max(m_inputState.m_lastInputTimeMillis, int64_t(sample.time));
    }
    if (started) {
        const uint64_t end = message.p.GetPos();
        // The length is counted from just after its own byte, so it has to be filled in while the
        // position is still at the end.
        message.p.pSize1(static_cast<uint8_t>(end - lengthPos));
        message.p.SetPos(headerPos);
        // Quotient and remainder of the pooled milliseconds: a sum of 25 over 4 entries is sent as
        // 6 and 1. A started message has at least one entry, so the division cannot be by zero.
        message.p.p1(remainderSum / entries);
        message.p.p1(remainderSum % entries);
        // Moved back to the end so that the message covers its entries and not just the header.
        message.p.SetPos(end);
        Send(std::move(message));
    }
    // The last sample examined stays as the base of the next report, with
    // any the full message left unexamined.
    if (index > 0) m_inputHandler.DropMovementSamples(index - 1);
}

void Client::ReportClick(int32_t uiWidth, int32_t uiHeight) {
    const int64_t time = static_cast<int64_t>(m_inputHandler.GetClickTime());
    // As unsigned: a clock that ran backwards reads as a long pause.
    uint64_t elapsed = static_cast<uint64_t>(time - m_gameSession.m_lastClickTimeMillis);
    // The cap leaves room for the button in the lowest bit: 32767 * 2 + 1 is 65535, the most two
    // bytes hold. A right click after 1500 ms is sent as 3001.
    if (elapsed > 32767) elapsed = 32767;
    m_gameSession.m_lastClickTimeMillis = time;
    const ClientInputHandler::Position click = m_inputHandler.GetClickPosition();
    // std::clamp needs its upper bound not below the lower one, which the inner max ensures for a
    // negative size.
    const int32_t x = std::clamp(click.x, 0, std::max(uiWidth, 0));
    const int32_t y = std::clamp(click.y, 0, std::max(uiHeight, 0));
    ClientMessage message = MakeMessage(ClientProt::EVENT_MOUSE_CLICK);
    message.p.p2(static_cast<int32_t>(elapsed) * 2 + (m_inputHandler.GetClickRightButton() ? 1 : 0));
    message.p.p2(x);
    message.p.p2(y);
    Send(std::move(message));
    const int32_t first = m_inputHandler.GetLowLevelMouseValue(0);
    const int32_t second = m_inputHandler.GetLowLevelMouseValue(1);
    // -1 means there are no low-level values for this click, and the second message is left out.
    // Otherwise it repeats the clamped position and capped time, with the low bit of second under
    // first.
    if (second != -1) {
        ClientMessage lowLevel = MakeMessage(ClientProt::EVENT_NATIVE_MOUSE_CLICK);
        lowLevel.p.p4_alt2(AbsolutePosition(x, y));
        lowLevel.p.p2_alt3(static_cast<int32_t>(elapsed));
        lowLevel.p.p1_alt1((second & 1) + first * 2);
        Send(std::move(lowLevel));
    }
}

void Client::ReportKeys() {
    ClientMessage message = MakeMessage(ClientProt::EVENT_KEYBOARD);
    // Holds the place of the two-byte length that pSize2 fills in once the events, 4 bytes each,
    // are written.
    message.p.p2(0);
    const uint64_t start = message.p.GetPos();
    const int64_t now = SafeTime::CurrentTimeMillis();
    const uint64_t count = m_inputHandler.GetKeyEventCount();
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t code = m_inputHandler.GetKeyEventCode(i);
        if (code == -1) continue;
        // All events of one report share the same now, so the first carries the time since the
        // previous report's keys and those after it carry 0.
        int64_t elapsed = now - m_gameSession.m_lastKeyTimeMillis;
        // The most that the three-byte field can hold.
        if (elapsed > 16777215) elapsed = 16777215;
        m_gameSession.m_lastKeyTimeMillis = now;
        message.p.p1_alt2(code);
        message.p.p3_alt1(static_cast<int32_t>(elapsed));
    }
    message.p.pSize2(static_cast<uint16_t>(message.p.GetPos() - start));
    Send(std::move(message));
}

// Sends the camera angles at most once in 20 ticks. An arrow key seen while the timer still runs
// is remembered in m_cameraKeysUsed, so even a short tap is reported once the timer reaches 0.
void Client::ReportCamera() {
    if (m_gameSession.m_cameraKeyTimer > 0) --m_gameSession.m_cameraKeyTimer;
    if (m_inputHandler.KeyHeld(KEY_LEFT) || m_inputHandler.KeyHeld(KEY_RIGHT) || m_inputHandler.KeyHeld(KEY_UP) ||
        m_inputHandler.KeyHeld(KEY_DOWN)) {
        m_gameSession.m_cameraKeysUsed = true;
    }
    if (!m_gameSession.m_cameraKeysUsed || m_gameSession.m_cameraKeyTimer > 0) return;
    m_gameSession.m_cameraKeyTimer = CAMERA_REPORT_TICKS;
    m_gameSession.m_cameraKeysUsed = false;
    ClientMessage message = MakeMessage(ClientProt::EVENT_CAMERA_POSITION);
    message.p.p2(m_cameraState.GetCameraYaw());
    message.p.p2_alt2(m_cameraState.GetCameraPitch());
    Send(std::move(message));
}

// Counts each call as a tick on the same counter GameLoop uses, and sends a keep-alive from the
// 50th on, or at once with force. With no connection object it does nothing.
void Client::PreventTimeout(bool force) {
    if (!m_gameCon) return;
    m_gameCon->IncrementNoTimeOutTickCounter();
    if (m_gameCon->GetTicksSinceNoTimeOutPacket() < 50 && !force) return;
    // Reset even if the test below sends nothing, so on a dead connection the next unforced try
    // comes only after the full count again.
    m_gameCon->ResetNoTimeOutTickCounter();
    // Making a message takes a mask value: none is made that cannot go out.
    if (m_gameSession.m_lostConnectionPending || m_gameCon->GetConnectionState() == ServerConnection::DISCONNECTED)
        return;
    Send(MakeMessage(ClientProt::NO_TIMEOUT));
}

}  // namespace tvk::quellmark
