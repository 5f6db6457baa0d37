#pragma once
// The download stream's responses as bytes: each response is an 8-byte
// header (archive, group, the container's compression byte and length),
// then the rest of the container in 512-byte blocks, the first holding the
// header and up to 504 container bytes, every later one a 0xFF marker and up
// to 511. A byte other than 0xFF at a block boundary starts another response
// that preempts the current one (the server repeats the abandoned one
// later); a chain of ten responses is the most accepted. The parser holds no
// socket: the download thread feeds it the bytes its socket holds, where they
// lie, and Feed stops at each event, so the bytes after a response's end are
// left for the next.
#include <cstddef>
#include <cstdint>

#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

class CaskResponseParser {
public:
    static constexpr uint32_t HEADER_SIZE = 8;
    static constexpr uint32_t FIRST_BLOCK_DATA = 504;
    static constexpr uint32_t BLOCK_DATA = 511;
    static constexpr uint8_t BLOCK_MARKER = 0xFF;
    static constexpr int MAX_PREEMPTION_DEPTH = 10;
    // No stored group is larger; a longer length field is a broken stream.
    static constexpr uint32_t MAX_CONTAINER_LENGTH = 64u << 20;
    // A destination's size at the header is the stated length up to this
    // bound, so that a group of the sizes the servers hold is one block,
    // written once: two and a half times the benchmark's 100 KB groups, five
    // times the test world's largest (45 KB). A longer one starts here and
    // doubles as its bytes arrive: the length is only the peer's word, and
    // one stating 64 MB and sending nothing must cost no more than this. Not
    // larger, as the fuzz runs pay for every block the address checker
    // shadows: at 512 KiB the response target ran half as many inputs a
    // second, at 1 MiB a quarter.
    static constexpr uint32_t FIRST_CAPACITY = 256u << 10;

    enum class Event : uint8_t {
        NONE,       // every byte fed was taken; more are needed
        HEADER,     // a response's header is complete: key and sizes are known
        COMPLETE,   // the response's container is whole
        PREEMPTED,  // the current response was abandoned for a new one, whose header follows
        TOO_LONG,   // the header's length field is beyond any group: the stream is broken
        TOO_DEEP,   // preempted once too often: the stream is broken
    };
    enum class State : uint8_t { HEADER, BLOCK, MARKER, BROKEN };

    // Ready for the first byte of a response, outside any preemption chain.
    void Reset();

    // Takes bytes up to the first event, which is stored in event; returns
    // how many were taken. Once the stream is broken nothing more is taken.
    size_t Feed(const uint8_t* data, size_t size, Event* event);

    State GetState() const { return m_state; }
    // How many bytes finish the header, the current block, or the marker
    // (one) ahead; 0 once the stream is broken.
    uint32_t Needed() const;

    // Of the response in progress, once its header is complete.
    const CaskRequestKey& GetKey() const { return m_key; }
    uint8_t GetCompression() const { return m_header[3]; }
    // The length field; of a TOO_LONG header too.
    uint32_t GetLength() const { return m_length; }
    // Bytes of the rebuilt container: compression byte, length, data and,
    // when compressed, the unpacked length.
    uint32_t GetExpected() const { return m_expected; }
    // Container bytes so far (5 once the header is complete).
    uint32_t GetReceived() const { return m_received; }
    // Responses of the current preemption chain, the current one included.
    int GetDepth() const { return m_depth; }

    // After HEADER: the packet the container goes to, or null to drop it (a
    // response nobody asked for). The packet's bytes are replaced by
    // min(GetExpected(), FIRST_CAPACITY) bytes starting with the container's
    // first 5; a longer container grows them as the rest arrives, doubling,
    // to GetExpected() once complete.
    void SetDestination(CaskPacket* destination);

private:
    void StartResponse();
    // Grows the destination to hold need bytes, doubling, never past the
    // expected size.
    void MakeRoom(uint32_t need);

    State m_state = State::HEADER;
    uint8_t m_header[HEADER_SIZE] = {};
    uint32_t m_headerHave = 0;
    CaskRequestKey m_key{};
    uint32_t m_length = 0;
    uint32_t m_expected = 0;
    uint32_t m_received = 0;
    uint32_t m_blockLeft = 0;
    CaskPacket* m_destination = nullptr;
    // The destination's bytes and how many it holds, kept here so that a
    // block's bytes go straight in and only a growth looks at the packet.
    uint8_t* m_bytes = nullptr;
    uint32_t m_room = 0;
    int m_depth = 1;
};

// Whether a rebuilt container is the one asked for: a request with a CRC or
// a version checks the container's CRC-32; one with neither (the master
// index) takes whatever arrives.
bool CaskResponseMatchesRequest(const uint8_t* container, size_t size, uint32_t crc, int32_t version);

}  // namespace tvk::quellmark::torvik3
