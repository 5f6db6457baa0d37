/*
 * Turns the bytes fed to it into whole containers, written to packets the caller supplies, and
 * checks a finished container against its request. Feed gathers the 8 header bytes over as many
 * calls as they take, StartResponse turns them into the key and sizes, and block data then
 * alternates with single marker bytes until m_received reaches m_expected. SetDestination belongs
 * between the HEADER event and the next Feed; a response without a destination is still parsed,
 * but its bytes are dropped.
 */
#include "quellmark/torvik3/cask/cask_response_parser.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "tvl/string/crc32.h"

namespace tvk::quellmark::torvik3 {

// The only way out of BROKEN. A half-filled destination is let go here, not freed.
void CaskResponseParser::Reset() {
    *this = CaskResponseParser();
}

void CaskResponseParser::StartResponse() {
    m_key = CaskRequestKey{m_header[0], int32_t(m_header[1]) << 8 | m_header[2]};
    m_length = uint32_t(m_header[4]) << 24 | uint32_t(m_header[5]) << 16 | uint32_t(m_header[6]) << 8 | m_header[7];
    m_destination = nullptr;
    // The container's first 5 bytes, its compression byte and length, came with the header and
    // count as received. An uncompressed length of 1000 expects 1005 bytes: 504 in the first block
    // bring the count to 509, then a marker and 496 more finish it.
    m_received = 5;
    m_expected = 0;
    // Tested before the sum below, which a length near the 32-bit limit would wrap.
    if (m_length > MAX_CONTAINER_LENGTH) {
        m_state = State::BROKEN;
        return;
    }
    m_expected = m_length + 5 + (GetCompression() != 0 ? 4 : 0);
    m_blockLeft = std::min(m_expected - m_received, FIRST_BLOCK_DATA);
    m_state = State::BLOCK;
}

void CaskResponseParser::SetDestination(CaskPacket* destination) {
    // Block bytes are copied to offset m_received, so a packet set later would lack its beginning.
    assert(m_state == State::BLOCK && m_received == 5);
    m_destination = destination;
    m_bytes = nullptr;
    m_room = 0;
    if (m_destination == nullptr) return;
    m_destination->Reserve(std::min(m_expected, FIRST_CAPACITY));
    m_bytes = m_destination->GetDataPtr();
    m_room = uint32_t(m_destination->GetSize());
    std::memcpy(m_bytes, m_header + 3, 5);
}

void CaskResponseParser::MakeRoom(uint32_t need) {
    using Bytes = CaskPacket::array_type;
    Bytes& bytes = m_destination->GetDataRef();
    // The cap makes the last growth end at the container's exact size: with 600000 bytes expected,
    // 262144 grows to 524288 and then to 600000.
    const uint64_t grown = std::min<uint64_t>(m_expected, std::max<uint64_t>(uint64_t(m_room) * 2, need));
    bytes.set_max_size(grown, Bytes::RESIZE_EXISTING | Bytes::KEEP_EXISTING | Bytes::UNINITIALISED);
    // Growing may move the storage, so the cached pointer is taken anew.
    m_bytes = bytes.data();
    m_room = uint32_t(grown);
}

uint32_t CaskResponseParser::Needed() const {
    switch (m_state) {
        case State::HEADER: return HEADER_SIZE - m_headerHave;
        // Also 0 right after the header of an empty, uncompressed container; one more Feed, even
        // of no bytes, then gives COMPLETE.
        case State::BLOCK: return m_blockLeft;
        case State::MARKER: return 1;
        case State::BROKEN: return 0;
    }
    return 0;
}

size_t CaskResponseParser::Feed(const uint8_t* data, size_t size, Event* event) {
    size_t taken = 0;
    *event = Event::NONE;
    for (;;) {
        switch (m_state) {
            // The event stays NONE here, so the one that broke the stream is reported once.
            case State::BROKEN: return taken;
            case State::HEADER: {
                if (taken == size) return taken;
                const size_t n = std::min<size_t>(size - taken, HEADER_SIZE - m_headerHave);
                std::memcpy(m_header + m_headerHave, data + taken, n);
                m_headerHave += uint32_t(n);
                taken += n;
                if (m_headerHave < HEADER_SIZE) return taken;
                m_headerHave = 0;
                StartResponse();
                *event = m_state == State::BROKEN ? Event::TOO_LONG : Event::HEADER;
                return taken;
            }
            case State::BLOCK: {
                // Checked before anything is taken, so an empty container
                // completes on the feed that follows its header.
                if (m_blockLeft == 0) {
                    if (m_received == m_expected) {
                        // The next byte begins the next response, outside any chain.
                        m_state = State::HEADER;
                        m_depth = 1;
                        m_destination = nullptr;
                        *event = Event::COMPLETE;
                        return taken;
                    }
                    m_state = State::MARKER;
                    continue;
                }
                if (taken == size) return taken;
                const size_t n = std::min<size_t>(size - taken, m_blockLeft);
                if (m_destination != nullptr) {
                    if (m_received + n > m_room) MakeRoom(m_received + uint32_t(n));
                    std::memcpy(m_bytes + m_received, data + taken, n);
                }
                m_received += uint32_t(n);
                m_blockLeft -= uint32_t(n);
                taken += n;
                continue;
            }
            case State::MARKER: {
                if (taken == size) return taken;
                const uint8_t byte = data[taken];
                // 0xFF always counts as the marker, so a response for archive 255 cannot begin
                // here.
                if (byte == BLOCK_MARKER) {
                    ++taken;
                    m_blockLeft = std::min(m_expected - m_received, BLOCK_DATA);
                    m_state = State::BLOCK;
                    continue;
                }
                // The tenth response of a chain may finish but not be preempted; the byte that
                // tried is left untaken.
                if (m_depth >= MAX_PREEMPTION_DEPTH) {
                    m_state = State::BROKEN;
                    *event = Event::TOO_DEEP;
                    return taken;
                }
                // The first byte of the preempting response's header.
                ++taken;
                ++m_depth;
                // At this event m_key still names the abandoned response, as StartResponse
                // replaces it only when the other 7 header bytes are in.
                m_header[0] = byte;
                m_headerHave = 1;
                m_destination = nullptr;
                m_state = State::HEADER;
                *event = Event::PREEMPTED;
                return taken;
            }
        }
    }
}

bool CaskResponseMatchesRequest(const uint8_t* container, size_t size, uint32_t crc, int32_t version) {
    // With a version but a crc of 0 the check still runs, and only a container whose CRC-32 is 0
    // passes.
    if (crc == 0 && version == 0) return true;
    return CRC32(container, size) == crc;
}

}  // namespace tvk::quellmark::torvik3
