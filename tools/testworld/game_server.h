#pragma once
// The test world's game server on 127.0.0.1 with a port of the system's
// choosing. It speaks the login exchange: it takes the opening byte and
// answers with a status byte and its nonce, opens the login packet's RSA
// block with the deployment's private login key and its enciphered tail with
// the seeds found in the block, then sends the scripted replies in turn
// (checking proof-of-work answers as they come). After a login or
// reconnection reply it frames server messages that a test queues and
// records every client message, types unmasked with the seeds' streams.
// Connections are served one after another; a new one waits for the last.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cachegen/deployment_keys.h"

namespace tvk::testworld {

class GameServer {
public:
    using Bytes = std::vector<uint8_t>;

    // What the server does where the client waits for a reply.
    struct Reply {
        enum class Kind : uint8_t {
            RAW,             // the bytes as they are (a reply code and what follows)
            LOGGED_IN,       // reply 2: the success block, then the game
            RECONNECTED,     // reply 15 with the first message's payload, then the game
            ONE_TIME_TOKEN,  // reply 64, masked; the next reply follows at once
            PROOF_OF_WORK,   // reply 69 with a challenge; the answer is checked
            CLOSE,           // the connection is closed without a reply
            STALL,           // nothing is sent; the connection stays open
        };
        Kind kind = Kind::RAW;
        Bytes bytes;  // RAW: the reply; RECONNECTED: the payload; PROOF_OF_WORK: the challenge
        // LOGGED_IN
        bool trusted = false;
        uint32_t passCode = 0;
        uint8_t staffLevel = 0;
        bool flag = false;
        uint16_t playerIndex = 1;
        uint8_t membership = 0;
        uint64_t accountStorageId = 0;
        uint64_t accountId = 0;
        bool withNotificationId = false;
        uint64_t notificationId = 0;
        int32_t firstType = 0;  // 128 or more: sent as a two-byte type
        Bytes firstPayload;
        // 0 or more: the first message's size as stated, whatever
        // firstPayload holds (a stated size with fewer bytes behind it stalls
        // the client's read).
        int32_t statedFirstSize = -1;
        // ONE_TIME_TOKEN (the four parts only when tokenParts is set)
        bool tokenParts = false;
        std::array<std::string, 4> token;
        std::string displayName;

        static Reply Raw(Bytes bytes);
        static Reply LoggedIn(int32_t firstType, Bytes firstPayload);
        static Reply Reconnected(Bytes payload);
        static Reply ProofOfWork(Bytes challenge);
        static Reply Stall();
        // Faults a client cannot use: a reply code that states 65 535 bytes
        // to follow (15, 29 or 69), then nothing; and 512 bytes of noise,
        // the same every time, whose first byte (0xC5) is no reply code.
        static Reply StatedLengthThenNothing(uint8_t code);
        static Reply Garbage();
    };

    // A login packet as received and opened.
    struct Login {
        uint8_t type = 0;  // LoginPhaseProt::LOGIN or RECONNECTION
        uint16_t length = 0;
        Bytes body;  // the bytes after the length, as sent
        uint32_t major = 0;
        uint32_t minor = 0;
        uint8_t clientType = 0;
        uint8_t platform = 0;
        uint8_t twoFactor = 0;
        Bytes rsaPlain;  // the opened RSA block
        bool rsaOpened = false;
        std::array<int, 4> seeds{};
        int64_t nonce = 0;
        Bytes rsaRest;  // the block after the nonce
        Bytes tail;     // deciphered, from the login name on
    };

    struct ClientMessage {
        int32_t type = 0;
        Bytes payload;  // without type and length bytes
        size_t wireSize = 0;
    };

    struct ProofOfWorkAnswer {
        Bytes answer;
        bool verified = false;
    };

    // The private half of the login key ("login" of the deployment keys).
    explicit GameServer(const cachegen::RsaKeyText& loginKey);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    void SetObserver(std::function<void(const std::string&)> observer);

    // The byte after the opening byte (0 lets the exchange go on) and the nonce.
    void SetStatus(uint8_t status);
    // Where the opening is left unanswered, the connection kept open: before
    // the status byte, or after it before the nonce (a fault of every
    // connection until set back to NONE).
    enum class OpeningStall : uint8_t { NONE, BEFORE_STATUS, BEFORE_NONCE };
    void SetOpeningStall(OpeningStall stall);
    void SetNonce(int64_t nonce);
    // Replies used in order, one where the client waits for one; with none
    // left a login is refused with reply 3. A packet whose nonce is not the
    // server's is refused with reply 3 and takes no scripted reply.
    void Script(std::vector<Reply> replies);
    // Where the script has no reply left: every login is answered with
    // reply, and messages are queued after it (instead of refusing).
    void SetStandingLogin(Reply reply, std::vector<std::pair<int32_t, Bytes>> messages);
    // Every login whose packet is of the type (LoginPhaseProt::LOGIN or
    // RECONNECTION) is answered with the reply instead of the script or the
    // standing login; no reply (the default) for the type ends the fault.
    void SetFaultReply(uint8_t packetType, std::optional<Reply> reply);
    // Password logins whose password is not this one are refused with
    // reply 3 and take no scripted reply; empty (the default) checks none.
    void SetPassword(std::string password);
    // The password a login's block carries; empty for other login modes.
    static std::string PasswordOf(const Login& login);

    // Framed and sent once a game session runs (queued until then): the type
    // masked (128 or more: two bytes), a length prefix by the server size
    // table, the payload (type 51's masked too).
    void SendServerMessage(int32_t type, const Bytes& payload);
    // Bytes sent as they are, in turn with the messages.
    void SendRaw(const Bytes& bytes);
    // Each client message of the type, once recorded, is answered with the
    // server messages the function gives (type and payload, queued as
    // SendServerMessage queues them). Called on the server's thread.
    using Answer = std::function<std::vector<std::pair<int32_t, Bytes>>(const ClientMessage&)>;
    void AnswerClientMessages(int32_t type, Answer answer);
    // While a game session runs, the function is called every periodMs
    // (the world's tick) and what it gives is queued as SendServerMessage
    // queues it. Called on the server's thread; 0 or no function stops it.
    using Ticker = std::function<std::vector<std::pair<int32_t, Bytes>>()>;
    void SetTicker(int32_t periodMs, Ticker ticker);
    // A line for the server's log, as its own lines are reported.
    void Log(const std::string& line) { Report(line); }
    // Ends the current connection.
    void DropConnection();
    // Faults of a game session: the server stops reading (the client's sends
    // then fill the socket buffers and block), or reads again; and a flood of
    // count one-byte messages (a type without payload) sent as fast as the
    // client takes them, until the client goes.
    void SetReading(bool reading);
    void Flood(uint64_t count);
    // One-byte messages of the flood sent so far.
    uint64_t FloodSent() const { return m_floodSent.load(); }

    size_t Openings() const;
    std::vector<Login> Logins() const;
    std::vector<ClientMessage> ClientMessages() const;
    std::vector<ProofOfWorkAnswer> ProofOfWorkAnswers() const;
    bool WaitForLogins(size_t count, int timeoutMs = 10000) const;
    bool WaitForClientMessages(size_t count, int timeoutMs = 10000) const;
    bool WaitForDisconnect(int timeoutMs = 10000) const;
    void ClearRecords();

private:
    struct Session;

    void Run();
    void Serve(int fd);
    bool OpenLogin(Login& login) const;
    bool SendReplies(Session& session, std::optional<Reply> fault);
    void RunGame(Session& session);
    void Report(const std::string& line);

    cachegen::RsaKeyText m_key;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;  // guards everything below
    mutable std::condition_variable m_changed;
    uint8_t m_status = 0;
    OpeningStall m_openingStall = OpeningStall::NONE;
    int64_t m_nonce = 0x0123456789ABCDEFll;
    std::deque<Reply> m_script;
    std::map<uint8_t, Reply> m_faultReplies;  // by login packet type
    bool m_standing = false;
    Reply m_standingReply;
    std::vector<std::pair<int32_t, Bytes>> m_standingMessages;
    std::string m_password;
    struct Outgoing {
        bool raw = false;
        int32_t type = 0;
        Bytes bytes;
    };
    std::deque<Outgoing> m_outgoing;  // framed as they are sent, in the session's stream
    bool m_reading = true;
    uint64_t m_flood = 0;  // flood messages still to send
    std::atomic<uint64_t> m_floodSent{0};
    std::vector<Login> m_logins;
    std::vector<ClientMessage> m_clientMessages;
    std::map<int32_t, Answer> m_clientAnswers;  // by client message type
    int32_t m_tickMs = 0;
    Ticker m_ticker;
    std::vector<ProofOfWorkAnswer> m_answers;
    size_t m_openings = 0;
    int m_client = -1;
    std::function<void(const std::string&)> m_observer;
};

}  // namespace tvk::testworld
