#pragma once
// A classic asset server on 127.0.0.1 with a port of the system's choosing.
// It answers the handshake, records every request, and answers each request
// whose group it holds with the group's response in 512-byte blocks (unless
// answering is switched off, when a test writes the bytes itself). Archives
// can be served whole: their indexes and the master index are made from the
// groups, or whole from a fixture's stored containers. It can be told to
// misbehave on chosen responses (faults below), and reports every event to
// an observer as one line. One client connection at a time; a new one
// replaces the old. Requests may come pipelined: all that arrived together
// are answered in one write.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "cachegen/index_encoder.h"
#include "testworld/assets/loopback_server.h"

namespace tvk::testworld {

using cachegen::Bytes;

struct AssetRequest {
    uint8_t priority = 0;  // 1 urgent, 0 prefetch
    uint8_t archive = 0;
    uint16_t group = 0;
    bool operator==(const AssetRequest&) const = default;
};

class AssetServer : public LoopbackServer<AssetRequest> {
public:
    using Request = AssetRequest;

    using Compression = cachegen::Compression;

    // One archive to serve: its groups' stored containers and the index
    // layout (CRCs and ids are filled in from the groups).
    struct Archive {
        std::map<uint16_t, Bytes> groups;
        std::map<uint16_t, std::vector<cachegen::IndexFile>> files;  // default: one file, id 0
        // Name hashes of groups; any name (of a group or a file) makes the
        // index one with names.
        std::map<uint16_t, int32_t> groupNames;
        uint8_t indexFormat = 6;
        Compression indexCompression = cachegen::Compression::GZIP;
    };

    // What a faulty response does instead of the right bytes.
    enum class Fault : uint8_t {
        NONE,
        DELAY,            // the right response, after delayMs
        CUT,              // the first 512-byte block, then the connection is closed
        BAD_CRC,          // the right length, one data byte changed
        WRONG_SIZE,       // a length field 1000 bytes too long, the bytes there are, then closed
        UNSOLICITED,      // a response nobody asked for (3/77), then the right one
        CLOSE_MID_BLOCK,  // closed in the middle of the second block
        STALL,            // nothing at all; the connection stays open
    };
    struct FaultPlan {
        Fault kind = Fault::NONE;
        uint32_t after = 0;  // responses of archives 0 to 254 answered rightly first
        uint32_t count = 1;  // faulty responses, then right ones again
        int delayMs = 300;
    };
    // "none", "delay", "cut", "bad-crc", "wrong-size", "unsolicited",
    // "close-mid-block", "stall"; false for any other name.
    static bool ParseFault(const std::string& name, Fault& out);
    static const char* FaultName(Fault fault);
    // Every fault's name, in the order of Fault.
    static std::vector<std::string> FaultNames();

    // Listens on a port of the system's choosing; with a range, on one in
    // [low, high] (the system is asked again until it offers one).
    AssetServer();
    AssetServer(uint16_t low, uint16_t high);
    ~AssetServer();

    void SetGroup(uint8_t archive, uint16_t group, Bytes container);
    // Serves the archives, their indexes (255, A) and the master index (255, 255).
    void ServeArchives(const std::map<uint8_t, Archive>& archives);
    // Serves a fixture's containers as they are (indexes and master index included).
    void ServeStored(const cachegen::StoredContainers& stored);
    // The stored index container served for an archive.
    Bytes IndexContainer(uint8_t archive) const;

    void SetHandshakeAnswer(uint8_t answer) { m_handshakeAnswer = answer; }
    // Held, a handshake is read and recorded and its answer waits, so the
    // client waits in its handshake, until the hold ends (then it is
    // answered) or the client goes. Reported as "asset handshake ... -> held".
    void HoldHandshakes(bool hold);
    // Requests for this group are recorded and never answered (the others
    // are), so a client waits on it as on a slow download.
    void Withhold(uint8_t archive, uint16_t group);
    // Ends the withholding: requests already made for the group are answered
    // now, later ones as usual. False when the group was not withheld.
    bool Release(uint8_t archive, uint16_t group);
    // The observer (SetObserver) is told one line per connection, handshake
    // and request.
    void SetFault(const FaultPlan& plan);

    // Handshakes as (type, version), in order.
    std::vector<std::pair<uint8_t, uint32_t>> Handshakes() const;
    void ClearRequests();

    // Writes to the current client (false when there is none).
    bool SendRaw(const Bytes& bytes);

    // The response of a container: 8-byte header, then its bytes after the
    // first 5 in blocks of 512 with a 0xFF marker in front of every block
    // but the first.
    static Bytes EncodeResponse(uint8_t archive, uint16_t group, const Bytes& container);
    // The same cut after its first block (for preemption).
    static Bytes FirstBlock(uint8_t archive, uint16_t group, const Bytes& container);

private:
    void Listen(uint16_t low, uint16_t high);
    void Serve(int fd);
    // A group's container and its response, encoded once.
    struct Stored {
        Bytes container;
        std::shared_ptr<const Bytes> response;
    };
    // Bytes of an answer on their way out, shared with the store where they
    // are a group's response as it is.
    using Piece = std::shared_ptr<const Bytes>;

    // Records a request and appends its answer, if any, to out; false when
    // the connection is to end (after out is sent).
    bool Receive(const Request& r, std::vector<Piece>& out);
    // With m_mutex held: the fault the next answer to r takes (archives 0 to
    // 254 count towards the plan).
    void TakeFault(const Request& r, Fault& fault, int& delayMs);
    bool Answer(const Request& r, const Stored& stored, Fault fault, int delayMs, std::vector<Piece>& out);
    static uint32_t GroupKey(uint8_t archive, uint16_t group) { return uint32_t(archive) << 16 | group; }
    // Writes the pieces to the current client in order (false when there is none).
    bool SendPieces(const std::vector<Piece>& pieces);
    bool ReadAll(int fd, uint8_t* out, size_t n);
    // Appends whatever bytes arrived (at least one); false at the end.
    bool ReadSome(int fd, Bytes& in);
    // While handshakes are held: false when the client went or the server stops.
    bool WaitWhileHandshakesHeld(int fd);

    std::atomic<uint8_t> m_handshakeAnswer{0};
    std::atomic<bool> m_holdHandshakes{false};

    // Guarded by m_mutex:
    std::unordered_map<uint32_t, std::shared_ptr<const Stored>> m_groups;  // by GroupKey
    std::map<std::pair<uint8_t, uint16_t>, bool> m_withheld;
    FaultPlan m_fault;
    uint32_t m_answered = 0;  // responses of archives 0 to 254 since the plan was set
    std::map<uint8_t, Bytes> m_indexes;
    std::vector<std::pair<uint8_t, uint32_t>> m_handshakes;
    std::mutex m_writeMutex;  // one writer on the client socket at a time
};

}  // namespace tvk::testworld
