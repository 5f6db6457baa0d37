// The game connection, the messages the client sends on it, the server's
// messages read from it, and the session's end: lost, dropped, logged out or
// moved to another world.
#include "quellclient/connection/game_session.h"

#include <chrono>
#include <thread>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/sound/bgsound.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using core::SafeTime;
using shared::ClientMessage;
using shared::ClientProt;

// The input reports receive this session while it is still being built. The members declared after
// them, such as the telemetry and the counters, do not exist yet, so their constructor must not
// use those.
GameSession::GameSession(Client& client) : m_client(client), m_inputReports(client, *this) {}

// Defined here because the header only forward-declares ServerConnection, and the unique_ptr needs
// the complete type to delete it.
GameSession::~GameSession() = default;

ServerConnection& GameSession::GetOrCreateConnection() {
    if (!m_connection) m_connection = std::make_unique<ServerConnection>();
    return *m_connection;
}

bool GameSession::IsConnected() const {
    return m_connection && m_connection->GetConnectionState() == ServerConnection::CONNECTED;
}

// Afterwards GetConnection gives null and TcpIn returns at once without treating the gap as a
// loss. Logout, by contrast, closes the connection but keeps the object.
void GameSession::DestroyConnection() {
    if (!m_connection) return;
    m_connection->Close();
    m_connection.reset();
}

// Neither pointer passes ownership to the caller. An installed sink wins even while a game
// connection exists.
ClientMessageSink* GameSession::GetMessageSink() const {
    if (m_messageSink != nullptr) return m_messageSink;
    return m_connection.get();
}

// This and Send go straight to the game connection, past any installed sink. A message is made
// with that connection's outgoing encryption, so it belongs on that connection.
ClientMessage GameSession::MakeMessage(int32_t type) {
    return ClientMessage::MakeClientMessage(type, GetOrCreateConnection().GetOutgoingEncryption());
}

void GameSession::Send(ClientMessage&& message) { GetOrCreateConnection().SendClientMessage(std::move(message)); }

bool GameSession::SendNameMessage(int32_t type, std::initializer_list<uint8_t> prefix, const std::string* name) {
    ClientMessageSink* const sink = GetMessageSink();
    if (sink == nullptr) return false;
    const uint64_t length =
        prefix.size() + (name != nullptr ? Packet::predictLengthPStringUTF8ToCP1252(*name, false) : 0);
    // The length is predicted before the message is made, so a refused one takes no mask value
    // from the encryption. The limit is what one byte can hold; 256 would be written as 0.
    if (length > 255) {
        LOG_WARN("Client message %d: %llu bytes do not fit its length byte", type,
                 static_cast<unsigned long long>(length));
        return false;
    }
    ClientMessage message = ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    // Reserves the length byte, which is filled in once the body is written. For the prefix {1}
    // and the name "Bob" the body is 1 + 3 + 1 bytes with the terminator, so pSize1 receives 5.
    p.p1(0);
    const uint64_t start = p.GetPos();
    for (const uint8_t byte : prefix) p.p1(byte);
    if (name != nullptr) p.pStringUTF8ToCP1252(*name, false);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    sink->SendClientMessage(std::move(message));
    return true;
}

bool GameSession::SendConnectionTelemetry() {
    ClientMessageSink* const sink = GetMessageSink();
    // Without a sink the report stays pending, and a later call can still send it.
    if (!m_connectionTelemetry.IsReportPending() || sink == nullptr) return false;
    ClientMessage message =
        ClientMessage::MakeClientMessage(ClientProt::CONNECTION_TELEMETRY, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    p.p1(0);
    const uint64_t start = p.GetPos();
    m_connectionTelemetry.SerialiseTelemetry(p);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    sink->SendClientMessage(std::move(message));
    m_connectionTelemetry.MarkTelemetrySent();
    return true;
}

void GameSession::PreventTimeout(bool force) {
    if (!m_connection) return;
    m_connection->IncrementNoTimeOutTickCounter();
    // The 50th unforced call since the last reset gets through and the 49 before it return here. A
    // forced call passes at any count and also restarts the counting.
    if (m_connection->GetTicksSinceNoTimeOutPacket() < 50 && !force) return;
    m_connection->ResetNoTimeOutTickCounter();
    // Making a message takes a mask value: none is made that cannot go out.
    if (m_lostConnectionPending || m_connection->GetConnectionState() == ServerConnection::DISCONNECTED) return;
    Send(MakeMessage(ClientProt::NO_TIMEOUT));
}

bool GameSession::TcpIn() {
    if (!m_connection) return false;
    shared::ServerMessage message;
    // The message is asked for before the state is looked at, so messages still waiting on a
    // connection that has ended are handled first; only an empty read on an ended connection
    // counts as the loss.
    if (!m_connection->GetNextServerMessage(message)) {
        if (m_connection->GetConnectionState() != ServerConnection::CONNECTED) LostCon();
        return false;
    }
    ++m_serverMessagesHandled;
    m_connectionTelemetry.MarkServerDataSeen();
    // Runs last: counter and telemetry are already up to date, and the connection is not touched
    // again after the handler, which may have ended the session.
    return messages::DispatchServerMessage(m_client, message);
}

void GameSession::LostCon() {
    const int64_t sinceLoop = SafeTime::CurrentTimeMillis() - Client::GetLastGameLoopTimeMillis();
    // Reconnecting needs both an unannounced loss and a game loop that ran within the last minute.
    // A gap of 60000 ms still reconnects, 60001 ms logs out, and so does any positive count of
    // expected-disconnect ticks.
    if (m_expectedDisconnectTicks <= 0 && sinceLoop <= 60000) {
        m_connectionTelemetry.MarkLostCon();
        m_client.GetMainStates().SetMainState(STATE_RECONNECT);
        return;
    }
    Logout();
}

void GameSession::DropConnectionAsLost() {
    if (m_connection) m_connection->Close();
    LostCon();
}

// Blocks the logic thread until the connection leaves the CONNECTED state, then clears what
// belonged to the session before showing the title screen. The closed connection object stays, so
// GetOrCreateConnection returns the same one afterwards.
void GameSession::Logout() {
    m_client.GetLoginAttempt().SetLogoutTimeMillis(SafeTime::CurrentTimeMillis());
    m_client.GetServerValues().ResetServerTickCount();
    if (m_connection) {
        m_connection->Close();
        // Whatever the server sent last is dropped with the session, until
        // the reader's end report has come through.
        shared::ServerMessage discarded;
        while (m_connection->GetConnectionState() == ServerConnection::CONNECTED) {
            while (m_connection->GetNextServerMessage(discarded)) {
            }
            // The state is read again because draining may just have taken in the end report; the
            // 10 ms pause is then skipped.
            if (m_connection->GetConnectionState() == ServerConnection::CONNECTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    m_client.SaveAndClosePerAccountData();
    // The scene's map goes with the session: the next login builds its
    // area again even where the last one ended.
    m_client.GetBuildArea().ForgetCentre();
    m_client.GetBuildArea().SetMapBuilt(false);
    bgsound::Reset();
    m_client.GetEntityOverlays().DestroyAllStaticOverlays();
    // The scripts' active NPC, player, location and tile named this
    // session's scene.
    g_SRStatics.ResetActiveSubjects();
    // Stop is called only on an initialised manager, whereas the list of previous songs is reset
    // either way.
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(0, 0);
    midi2::MidiManager::ResetPreviousSongs();
    m_client.GetMainStates().SetMainState(STATE_TITLESCREEN);
    // Both the login manager and its wrapper can be null; the purchase history is then not
    // fetched.
    if (LoginManager* manager = m_client.GetLoginAttempt().GetLoginManager()) {
        if (auth::AuthLibWrapper* wrapper = manager->GetAuthWrapper()) wrapper->BeginFetchPurchaseHistory();
    }
}

void GameSession::LogoutWithReason(shared::PlayerFacingLogoutReason::ID reason) {
    // Has to come first: it switches to the title screen, on which the reason is then shown.
    Logout();
    if (reason == shared::PlayerFacingLogoutReason::SERVER_REQUEST) TitleScreen::ShowServerLogoffScreen();
    if (reason == shared::PlayerFacingLogoutReason::SERVER_REBOOT) TitleScreen::ShowServerRebootedScreen();
}

void GameSession::LogoutTransfer(const std::string& host, int32_t worldId, uint32_t flags) {
    GameWorld world;
    world.m_host = host;
    world.m_id = worldId;
    world.m_flags = flags;
    // IsBeta is asked after the fields are filled in, and the suffix stays at its default for any
    // other world.
    if (world.IsBeta()) world.m_cacheSuffix = Client::BETA_CACHE_DIR_SUFFIX;
    // Highlights and permanent variables are saved before the connection goes. Unlike Logout, this
    // neither waits for the reader to drain nor calls SaveAndClosePerAccountData itself.
    m_client.GetWorldEffects().GetHighlightManager().SaveToFiles();
    m_client.SavePermClientVars();
    m_client.GetMainStates().SetMainState(STATE_WORLD_HOP);
    DestroyConnection();
    TitleScreen::SwitchToWorld(world);
}

}  // namespace tvk::quellmark
