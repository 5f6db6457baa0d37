/*
 * Plays the game server's side of a connection on a loopback port, with replies and faults set
 * from outside. One thread runs Serve for a connection: opening byte, status, nonce and login
 * packet, then SendReplies until a reply ends the login, then RunGame for the message loop.
 * Setters, records and waits are called from other threads and share their state under m_mutex,
 * with m_changed waking the waits. The two Isaac streams belong to the serving thread alone, and
 * their values must be taken in exactly the order of the bytes on the wire, which is why other
 * threads queue messages instead of sending them.
 */
#include "testworld/game_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "bytepacking/packet.h"
#include "encryption/isaac.h"
#include "encryption/xtea.h"
#include "game/marrow5/network/pow/hash_cash.h"
#include "math/bigint/big_integer.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/socket_send.h"

namespace tvk::testworld {

namespace {

using quellmark::shared::LoginPhaseProt;

// The login reply for a packet that does not open, a wrong nonce or password, or a login with
// nothing scripted for it.
constexpr uint8_t REFUSED = 3;

// The client's incoming stream is seeded with its login seeds plus 50 each, so {1, 2, 3, 4}
// becomes {51, 52, 53, 54} and the two directions differ.
std::array<int, 4> PlusFifty(const std::array<int, 4>& seeds) {
    return {seeds[0] + 50, seeds[1] + 50, seeds[2] + 50, seeds[3] + 50};
}

// High byte first; bits above the low 16 are dropped, so 0x1234 goes out as 0x12, 0x34.
void Put2(GameServer::Bytes& to, uint32_t v) {
    to.push_back(uint8_t(v >> 8));
    to.push_back(uint8_t(v));
}
void Put8(GameServer::Bytes& to, uint64_t v) {
    for (int i = 7; i >= 0; --i) to.push_back(uint8_t(v >> (8 * i)));
}
void PutString(GameServer::Bytes& to, const std::string& s) {
    to.insert(to.end(), s.begin(), s.end());
    to.push_back(0);
}
// A message type masked with the client's incoming stream: one byte, or two
// for a type past the one-byte range.
void PutType(GameServer::Bytes& to, int32_t type, Isaac& toClient) {
    // Takes one stream value per byte written, so it must run once for a message and in sending
    // order; an extra call would put the client's stream out of step for the rest of the
    // connection.
    if (type < quellmark::shared::ServerProt::ONE_BYTE_TYPE_LIMIT) {
        to.push_back(uint8_t(type + toClient.TakeNextValue()));
        return;
    }
    to.push_back(uint8_t((type >> 8) + toClient.TakeNextValue()));
    to.push_back(uint8_t(type + toClient.TakeNextValue()));
}

}  // namespace

// One connection's socket and cipher streams. The descriptor is borrowed and not closed here; the
// zero seeds are replaced by Serve once the login has opened, before anything is masked.
struct GameServer::Session {
    int fd = -1;
    Isaac fromClient{{0, 0, 0, 0}};  // the client's outgoing stream
    Isaac toClient{{0, 0, 0, 0}};    // the client's incoming stream

    // Exactly n bytes, or false once the peer ends, fails or the server stops.
    bool Read(uint8_t* into, size_t n, const std::atomic<bool>& stop) const {
        // Waiting in slices of 50 ms lets a stop be noticed while the peer is silent. A length of
        // 0 succeeds at once, as for a login packet with an empty body.
        size_t got = 0;
        while (got < n) {
            if (stop) return false;
            pollfd p = {fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready < 0) return false;
            if (ready == 0) continue;
            const ssize_t r = ::recv(fd, into + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }
    bool Send(const Bytes& bytes) const { return SendAllBytes(fd, bytes.data(), bytes.size()); }
    // Until the peer closes (or the server stops).
    void AwaitClose(const std::atomic<bool>& stop) const {
        // What arrives is read and thrown away: closing a socket with unread bytes can reset the
        // connection and lose a reply the client has not read yet.
        uint8_t sink[256];
        while (!stop) {
            pollfd p = {fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready < 0) return;
            if (ready > 0 && ::recv(fd, sink, sizeof(sink), 0) <= 0) return;
        }
    }
};

GameServer::Reply GameServer::Reply::Raw(Bytes bytes) {
    Reply r;
    r.bytes = std::move(bytes);
    return r;
}

GameServer::Reply GameServer::Reply::Stall() {
    Reply r;
    r.kind = Kind::STALL;
    return r;
}

// The length bytes announce 65535 bytes that do not follow; the connection then stays open, so the
// client is left waiting for them.
GameServer::Reply GameServer::Reply::StatedLengthThenNothing(uint8_t code) { return Raw({code, 0xFF, 0xFF}); }

GameServer::Reply GameServer::Reply::Garbage() {
    // Filled by a generator with a fixed start, so a failing run can be repeated with the same 512
    // bytes.
    Bytes noise(512);
    uint32_t state = 0x2545F491u;
    for (uint8_t& b : noise) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        b = uint8_t(state >> 24);
    }
    // Pins the byte the client reads as the reply code, whatever the generator gives.
    noise[0] = 0xC5;
    return Raw(std::move(noise));
}

// Sets the first message only; the reply's other fields keep their defaults unless the caller
// changes them.
GameServer::Reply GameServer::Reply::LoggedIn(int32_t firstType, Bytes firstPayload) {
    Reply r;
    r.kind = Kind::LOGGED_IN;
    r.firstType = firstType;
    r.firstPayload = std::move(firstPayload);
    return r;
}

GameServer::Reply GameServer::Reply::Reconnected(Bytes payload) {
    Reply r;
    r.kind = Kind::RECONNECTED;
    r.bytes = std::move(payload);
    return r;
}

GameServer::Reply GameServer::Reply::ProofOfWork(Bytes challenge) {
    Reply r;
    r.kind = Kind::PROOF_OF_WORK;
    r.bytes = std::move(challenge);
    return r;
}

// Port 0 lets the system choose, and m_port receives the choice. If listening fails no thread is
// started, which the destructor allows for.
GameServer::GameServer(const cachegen::RsaKeyText& loginKey) : m_key(loginKey) {
    m_listen = ListenOnLoopback(0, m_port);
    if (m_listen >= 0) m_thread = std::thread([this] { Run(); });
}

// The stop flag comes first so the thread's loops end, then the shutdown wakes it from a blocked
// socket call. The listening socket is closed after the join because the thread uses it until
// then.
GameServer::~GameServer() {
    m_stop = true;
    DropConnection();
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

void GameServer::SetObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

// The observer is copied under the lock and called outside it, so it may call the server's own
// methods without a deadlock.
void GameServer::Report(const std::string& line) {
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observer = m_observer;
    }
    if (observer) observer(line);
}

void GameServer::SetStatus(uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

// Keyed by the login packet's type; the reply stays in force for later logins of that type until
// it is cleared with an empty value.
void GameServer::SetFaultReply(uint8_t packetType, std::optional<Reply> reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (reply)
        m_faultReplies[packetType] = std::move(*reply);
    else
        m_faultReplies.erase(packetType);
}

void GameServer::SetOpeningStall(OpeningStall stall) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openingStall = stall;
}

void GameServer::SetNonce(int64_t nonce) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nonce = nonce;
}

// Replaces whatever is left of an earlier script.
void GameServer::Script(std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.assign(replies.begin(), replies.end());
}

// Serves logins that find the script empty; scripted replies still go first.
void GameServer::SetStandingLogin(Reply reply, std::vector<std::pair<int32_t, Bytes>> messages) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_standing = true;
    m_standingReply = std::move(reply);
    m_standingMessages = std::move(messages);
}

// An empty password turns the check off.
void GameServer::SetPassword(std::string password) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = std::move(password);
}

std::string GameServer::PasswordOf(const Login& login) {
    // The block after the nonce: the authenticator mode and its four bytes,
    // the login mode (0 a password), then the password, zero-terminated.
    constexpr size_t kModeAt = 5;
    constexpr uint8_t kPasswordMode = 0;
    const Bytes& rest = login.rsaRest;
    // At least seven bytes are needed: five before the mode, the mode and one of the password.
    // Anything else gives an empty string, which Serve refuses when a password is set.
    if (login.type != LoginPhaseProt::LOGIN || rest.size() <= kModeAt + 1 || rest[kModeAt] != kPasswordMode) return {};
    std::string password;
    for (size_t i = kModeAt + 1; i < rest.size() && rest[i] != 0; ++i) password.push_back(char(rest[i]));
    return password;
}

// Queued for RunGame, which masks and sends it. With no game running it waits in the queue, and
// goes out once a login reaches the game loop.
void GameServer::SendServerMessage(int32_t type, const Bytes& payload) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outgoing.push_back({false, type, payload});
}

// Sent exactly as given: no type, no length and no stream value taken.
void GameServer::SendRaw(const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outgoing.push_back({true, 0, bytes});
}

// The answer is called on the serving thread, so a slow one holds up the connection; its messages
// are queued for the client.
void GameServer::AnswerClientMessages(int32_t type, Answer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientAnswers[type] = std::move(answer);
}

void GameServer::SetReading(bool reading) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reading = reading;
}

// Adds to what is still to be sent but restarts the sent count at 0.
void GameServer::Flood(uint64_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flood += count;
    m_floodSent = 0;
}

// Shuts the socket down without closing it, as the serving thread still holds the descriptor; that
// thread sees the end of the stream and leaves by itself.
void GameServer::DropConnection() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
}

size_t GameServer::Openings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openings;
}

std::vector<GameServer::Login> GameServer::Logins() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

std::vector<GameServer::ClientMessage> GameServer::ClientMessages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientMessages;
}

std::vector<GameServer::ProofOfWorkAnswer> GameServer::ProofOfWorkAnswers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

// Counts logins since the last ClearRecords, refused ones included, and returns at once if enough
// are already there; false means the time ran out.
bool GameServer::WaitForLogins(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_logins.size() >= count; });
}

bool GameServer::WaitForClientMessages(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_clientMessages.size() >= count; });
}

// Also true at once when no client has connected yet, so wait for a login first if one is
// expected.
bool GameServer::WaitForDisconnect(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_client < 0; });
}

void GameServer::ClearRecords() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logins.clear();
    m_clientMessages.clear();
    m_answers.clear();
    m_openings = 0;
}

void GameServer::Run() {
    // m_client is set for DropConnection and cleared before the descriptor is handed back, so a
    // late drop cannot shut down a number the system has given to something else.
    ServeConnections(m_listen, m_stop, [this](int fd) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = fd;
        }
        Serve(fd);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = -1;
        }
        m_changed.notify_all();
    });
}

// Reads the clear header, opens the RSA block and then the tail with the seeds found in it. On
// false the fields read so far stay in login, and Serve records them too.
bool GameServer::OpenLogin(Login& login) const {
    BucketPacket body(login.body);
    login.major = body.g4();
    login.minor = body.g4();
    login.clientType = body.g1();
    login.platform = body.g1();
    login.twoFactor = body.g1();
    const uint32_t rsaLength = body.g2();
    // Checked after the header is read, so a server without a key still records the clear fields.
    if (m_key.n.empty() || m_key.d.empty()) return false;  // no key was loaded
    // The stated length counts a leading byte that must be 0: a length of 129 means that byte and
    // 128 bytes of cipher.
    if (!body.Ok() || rsaLength < 1 || body.GetSpace() < rsaLength || body.g1() != 0) return false;
    const math::BigInteger cipher(body.GetDataPtr() + body.GetPos(), rsaLength - 1);
    body.Skip(rsaLength - 1);
    const math::BigInteger d(m_key.d.c_str(), m_key.radix);
    const math::BigInteger n(m_key.n.c_str(), m_key.radix);
    const std::string plain = cipher.PowMod(d, n).Get();
    login.rsaPlain.assign(plain.begin(), plain.end());
    BucketPacket block(login.rsaPlain);
    // The opened block must begin with 1, which a block made for another key would rarely give.
    if (block.g1() != 1) return false;
    for (int& seed : login.seeds) seed = static_cast<int>(block.g4());
    login.nonce = static_cast<int64_t>(block.g8());
    if (!block.Ok()) return false;
    // The marker, four seeds and nonce take 1 + 16 + 8 = 25 bytes; the rest, from offset 25, is
    // what PasswordOf reads.
    login.rsaRest.assign(login.rsaPlain.begin() + long(block.GetPos()), login.rsaPlain.end());
    login.tail.assign(body.GetDataPtr() + body.GetPos(), body.GetDataPtr() + body.GetSize());
    // Whole 8-byte blocks only: of a 30-byte tail, 24 bytes are deciphered and the last 6 stay as
    // they came.
    xtea::DecryptBlocks(login.tail.data(), login.tail.size() / 8, login.seeds);
    login.rsaOpened = true;
    return true;
}

// Takes replies until one settles the login: true when the game may start, false when the
// connection is over. A token or a proof of work leads on to the next reply.
bool GameServer::SendReplies(Session& session, std::optional<Reply> fault) {
    for (;;) {
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The fault is used once and ahead of the script; if it is a reply that leads on, the
            // script supplies what follows.
            if (fault) {
                reply = std::move(*fault);
                fault.reset();
            } else if (m_script.empty() && m_standing) {
                reply = m_standingReply;
                // Queued together with the copied reply, so each standing login gets its messages
                // again, sent by RunGame after the reply.
                for (const auto& [type, payload] : m_standingMessages) m_outgoing.push_back({false, type, payload});
            } else if (m_script.empty()) {
                reply = Reply::Raw({REFUSED});
            } else {
                reply = m_script.front();
                m_script.pop_front();
            }
        }
        switch (reply.kind) {
            case Reply::Kind::RAW:
                Report("game reply " + std::to_string(reply.bytes.empty() ? -1 : int(reply.bytes[0])));
                session.Send(reply.bytes);
                // Holding the connection open leaves it to the client to act on the reply and
                // close.
                session.AwaitClose(m_stop);
                return false;
            case Reply::Kind::CLOSE:
                Report("game reply: closed");
                return false;
            case Reply::Kind::STALL:
                Report("game reply: stalled");
                session.AwaitClose(m_stop);
                return false;
            case Reply::Kind::LOGGED_IN: {
                Bytes block;
                // A block of 26 fixed bytes, 8 more with a notification id, then the first
                // message's type and two-byte size: 29 bytes in all with a one-byte type and no
                // id.
                block.push_back(reply.trusted ? 1 : 0);
                for (int i = 3; i >= 0; --i) {
                    const uint8_t b = uint8_t(reply.passCode >> (8 * i));
                    // A trusted reply takes four stream values here, before the type below takes
                    // its own; otherwise the bytes go out plain and the type gets the next value.
                    // The client must follow the same order.
                    block.push_back(reply.trusted ? uint8_t(b + session.toClient.TakeNextValue()) : b);
                }
                block.push_back(reply.staffLevel);
                block.push_back(reply.flag ? 1 : 0);
                Put2(block, reply.playerIndex);
                block.push_back(reply.membership);
                Put8(block, reply.accountStorageId);
                Put8(block, reply.accountId);
                if (reply.withNotificationId) Put8(block, reply.notificationId);
                PutType(block, reply.firstType, session.toClient);
                // A stated size of 0 or more replaces the true one, so a reply can announce a size
                // its payload does not have.
                Put2(block, reply.statedFirstSize >= 0 ? uint32_t(reply.statedFirstSize)
                                                       : uint32_t(reply.firstPayload.size()));
                // The length byte covers the block alone; the first message's payload follows
                // uncounted.
                Bytes wire = {2, uint8_t(block.size())};
                wire.insert(wire.end(), block.begin(), block.end());
                wire.insert(wire.end(), reply.firstPayload.begin(), reply.firstPayload.end());
                Report("game reply 2: logged in");
                return session.Send(wire);
            }
            // The payload goes out unmasked and takes no stream values, so the game's first
            // message gets the next one.
            case Reply::Kind::RECONNECTED: {
                Bytes wire = {15};
                Put2(wire, uint32_t(reply.bytes.size()));
                wire.insert(wire.end(), reply.bytes.begin(), reply.bytes.end());
                Report("game reply 15: reconnected");
                return session.Send(wire);
            }
            case Reply::Kind::ONE_TIME_TOKEN: {
                Bytes plain;
                if (reply.tokenParts) {
                    for (const std::string& part : reply.token) PutString(plain, part);
                }
                PutString(plain, reply.displayName);
                Put8(plain, reply.accountId);
                Bytes wire = {64, uint8_t(plain.size())};
                // Masks the strings and the account id but not the code and length before them;
                // the values taken here shift those used by the login reply that follows.
                for (uint8_t b : plain) wire.push_back(uint8_t(b + session.toClient.TakeNextValue()));
                Report("game reply 64: one-time token");
                if (!session.Send(wire)) return false;
                break;
            }
            case Reply::Kind::PROOF_OF_WORK: {
                Bytes wire = {69};
                Put2(wire, uint32_t(reply.bytes.size()));
                wire.insert(wire.end(), reply.bytes.begin(), reply.bytes.end());
                Report("game reply 69: proof of work");
                if (!session.Send(wire)) return false;
                uint8_t head[3];
                // The answer has a type byte and a two-byte length; another type ends the
                // connection.
                if (!session.Read(head, 3, m_stop) || head[0] != LoginPhaseProt::PROOF_OF_WORK_ANSWER) return false;
                ProofOfWorkAnswer answer;
                answer.answer.resize(size_t(head[1] << 8 | head[2]));
                if (!session.Read(answer.answer.data(), answer.answer.size(), m_stop)) return false;
                if (!reply.bytes.empty()) {
                    BucketPacket challenge(reply.bytes);
                    challenge.g1();  // the kind
                    const game::HashCashChallenge hashCash(challenge);
                    BucketPacket answerPacket(answer.answer);
                    // The outcome is recorded for the caller and not acted on: the next reply is
                    // sent whether the answer holds or not.
                    answer.verified = challenge.Ok() && game::HashCashVerifier(hashCash).VerifyAnswer(answerPacket);
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_answers.push_back(answer);
                }
                m_changed.notify_all();
                break;
            }
        }
    }
}

// Takes one connection from its opening byte to the end of its game; returning from here ends it.
void GameServer::Serve(int fd) {
    Session session;
    session.fd = fd;
    uint8_t opening = 0;
    if (!session.Read(&opening, 1, m_stop)) return;
    uint8_t status;
    int64_t nonce;
    OpeningStall stall;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the byte is checked, so an opening of an unknown kind counts as well.
        ++m_openings;
        status = m_status;
        nonce = m_nonce;
        stall = m_openingStall;
    }
    m_changed.notify_all();
    if (opening == LoginPhaseProt::OPENING && stall == OpeningStall::BEFORE_STATUS) {
        Report("game opening " + std::to_string(opening) + ": stalled before the status");
        session.AwaitClose(m_stop);
        return;
    }
    Report("game opening " + std::to_string(opening) + " -> status " + std::to_string(status));
    if (opening != LoginPhaseProt::OPENING || !session.Send({status})) return;
    // With any status but 0 the client gets no nonce, and the connection waits for it to close.
    if (status != 0) {
        session.AwaitClose(m_stop);
        return;
    }
    if (stall == OpeningStall::BEFORE_NONCE) {
        Report("game opening: stalled before the nonce");
        session.AwaitClose(m_stop);
        return;
    }
    Bytes nonceBytes;
    Put8(nonceBytes, uint64_t(nonce));
    if (!session.Send(nonceBytes)) return;

    Login login;
    uint8_t head[3];
    if (!session.Read(head, 3, m_stop)) return;
    login.type = head[0];
    // High byte first: 0x01, 0x2C is a body of 300 bytes.
    login.length = uint16_t(head[1] << 8 | head[2]);
    login.body.resize(login.length);
    if (!session.Read(login.body.data(), login.body.size(), m_stop)) return;
    const bool opened = OpenLogin(login);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the checks below, so refused logins can be looked at as well; waiters
        // are woken after the lock is let go.
        m_logins.push_back(login);
    }
    m_changed.notify_all();
    std::string user;
    // The deciphered tail begins with the user name, ended by a zero byte.
    for (size_t i = 0; opened && i < login.tail.size() && login.tail[i] != 0; ++i) user.push_back(char(login.tail[i]));
    Report("game login packet " + std::to_string(login.type) + " of " + std::to_string(login.length) + " bytes" +
           (opened ? ", user \"" + user + "\"" : ", not opened"));
    std::string password;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        password = m_password;
    }
    const bool wrongPassword =
        opened && !password.empty() && login.type == LoginPhaseProt::LOGIN && PasswordOf(login) != password;
    // The nonce inside the RSA block must be the one sent on this connection, so a login packet
    // made for another nonce is refused.
    if (!opened || login.nonce != nonce || wrongPassword) {
        if (wrongPassword) Report("game login refused: wrong password");
        session.Send({REFUSED});
        session.AwaitClose(m_stop);
        return;
    }
    // Must come before SendReplies, since token and login replies already take values from
    // toClient.
    session.fromClient.Init(login.seeds);
    session.toClient.Init(PlusFifty(login.seeds));
    std::optional<Reply> fault;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_faultReplies.find(login.type);
        if (found != m_faultReplies.end()) fault = found->second;
    }
    if (fault) Report("game login answered by its fault");
    if (SendReplies(session, std::move(fault))) RunGame(session);
}

void GameServer::SetTicker(int32_t periodMs, Ticker ticker) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing the ticker also sets its period to 0, which RunGame takes as no ticks.
    m_tickMs = ticker ? periodMs : 0;
    m_ticker = std::move(ticker);
}

// Each pass handles a due tick, queued messages, a piece of a flood and then the client's bytes,
// on one thread so the streams keep their order.
void GameServer::RunGame(Session& session) {
    using shared_prot = quellmark::shared::ClientProt;
    Bytes in;
    // The first tick is due at once.
    auto nextTick = std::chrono::steady_clock::now();
    while (!m_stop) {
        Ticker ticker;
        int32_t tickMs = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ticker = m_ticker;
            tickMs = m_tickMs;
        }
        if (ticker && tickMs > 0 && std::chrono::steady_clock::now() >= nextTick) {
            // Counted from now and not from the time that was due, so a late pass does not bring a
            // burst of ticks to catch up.
            nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(tickMs);
            // The ticker runs without the lock, which SendServerMessage takes for itself; what it
            // returns is sent in this same pass.
            for (auto& [type, payload] : ticker()) SendServerMessage(type, payload);
        }
        std::deque<Outgoing> outgoing;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Swapping empties the queue in one step and keeps its order, and a slow send does not
            // hold the lock.
            outgoing.swap(m_outgoing);
        }
        for (Outgoing& o : outgoing) {
            Bytes wire;
            if (o.raw) {
                wire = std::move(o.bytes);
            } else {
                PutType(wire, o.type, session.toClient);
                // -1 means a one-byte length, -2 a two-byte length, and any other size is fixed
                // and sent without one. A type past the table gets the two-byte form, so 300 bytes
                // are announced as 0x01, 0x2C.
                const int32_t size = o.type < quellmark::shared::ServerProt::NUM_PROT_IDS
                                         ? quellmark::shared::ServerProt::SIZES[o.type]
                                         : -2;
                if (size == -1) wire.push_back(uint8_t(o.bytes.size()));
                if (size == -2) Put2(wire, uint32_t(o.bytes.size()));
                // This one type has its payload masked too, a value for each byte, taken after
                // those of the type.
                for (uint8_t b : o.bytes)
                    wire.push_back(o.type == quellmark::shared::ServerProt::URL_OPEN
                                       ? uint8_t(b + session.toClient.TakeNextValue())
                                       : b);
            }
            if (!session.Send(wire)) return;
        }
        uint64_t flood = 0;
        bool reading = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Sent in pieces of at most 65536, so ticks and queued messages still get their turn
            // between them.
            flood = std::min<uint64_t>(m_flood, 65536);
            m_flood -= flood;
            reading = m_reading;
        }
        if (flood != 0) {
            constexpr int32_t NO_PAYLOAD = 7;
            Bytes wire(flood);
            // Every byte is a whole message: a type without payload, masked with its own stream
            // value.
            for (uint8_t& b : wire) b = uint8_t(NO_PAYLOAD + session.toClient.TakeNextValue());
            if (!session.Send(wire)) {
                Report("game flood ended: the client has gone");
                return;
            }
            // Added after the send succeeds, so the count does not include a piece that failed.
            m_floodSent.fetch_add(flood);
            // Client messages are not read until the flood has been sent in full.
            continue;
        }
        if (!reading) {
            // Keeps the loop from spinning; ticks and queued messages still go out while the
            // client's bytes wait in the socket.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        pollfd p = {session.fd, POLLIN, 0};
        // The short wait bounds how long a queued message or a due tick is held up by a silent
        // client.
        const int ready = ::poll(&p, 1, 20);
        if (ready < 0) return;
        if (ready > 0) {
            uint8_t buffer[4096];
            const ssize_t n = ::recv(session.fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                Report("game connection closed by the client");
                return;
            }
            in.insert(in.end(), buffer, buffer + n);
        }
        // Whole messages only: a type takes its stream value once its
        // message is all there.
        while (!in.empty()) {
            // Looks at the stream value without taking it, because an incomplete message is
            // decoded again when more bytes arrive. The difference wraps at 256: byte 5 with a
            // stream value of 240 gives type 21.
            const int32_t type = uint8_t(in[0] - session.fromClient.PollNextValue());
            if (type >= shared_prot::NUM_PROT_IDS) {
                Report("game client message of unknown type " + std::to_string(type) + ": closing");
                return;
            }
            const int32_t rule = shared_prot::SIZES[type];
            size_t header = 1;
            // Right for a fixed size only; the two negative rules replace it with the length read
            // from the message.
            size_t size = size_t(rule);
            if (rule == -1) {
                if (in.size() < 2) break;
                header = 2;
                size = in[1];
            } else if (rule == -2) {
                if (in.size() < 3) break;
                header = 3;
                size = size_t(in[1] << 8 | in[2]);
            }
            // The partial message stays in the buffer until the rest comes: a two-byte length of
            // 300 needs 303 bytes in all.
            if (in.size() < header + size) break;
            session.fromClient.TakeNextValue();
            ClientMessage message;
            message.type = type;
            message.payload.assign(in.begin() + long(header), in.begin() + long(header + size));
            message.wireSize = header + size;
            in.erase(in.begin(), in.begin() + long(header + size));
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const auto found = m_clientAnswers.find(message.type);
                if (found != m_clientAnswers.end()) answer = found->second;
            }
            std::vector<std::pair<int32_t, Bytes>> replies;
            if (answer) {
                // Called without the lock, so the answer may use the server's methods.
                replies = answer(message);
                Report("game client message " + std::to_string(message.type) + " answered with " +
                       std::to_string(replies.size()));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Replies are queued and the message recorded under one lock, so whoever sees the
                // message finds its replies already queued. They go out on the next pass of the
                // outer loop.
                for (std::pair<int32_t, Bytes>& reply : replies)
                    m_outgoing.push_back({false, reply.first, std::move(reply.second)});
                m_clientMessages.push_back(std::move(message));
            }
            m_changed.notify_all();
        }
    }
}

}  // namespace tvk::testworld
