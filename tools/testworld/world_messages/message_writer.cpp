/*
 * Appends to one growing byte buffer and returns the writer from each write so that calls chain.
 * Whole-byte writes all end in P1, while PBit sets bits in the buffer directly. The two modes
 * exclude each other: asserts require bit writes to stand between BitStart and BitEnd, and byte
 * writes to stand outside.
 */
#include "testworld/world_messages/message_writer.h"

#include <cassert>

namespace tvk::testworld {

// Keeps only the low eight bits, which lets the wider forms pass shifted or offset values without
// masking them.
MessageWriter& MessageWriter::P1(int32_t v) {
    assert(!m_inBits);
    m_bytes.push_back(uint8_t(v));
    m_bitPos = m_bytes.size() * 8;
    return *this;
}

MessageWriter& MessageWriter::P2(int32_t v) { return P1(v >> 8).P1(v); }

MessageWriter& MessageWriter::P4(uint32_t v) { return P1(int32_t(v >> 24)).P1(int32_t(v >> 16)).P1(int32_t(v >> 8)).P1(int32_t(v)); }

MessageWriter& MessageWriter::P3(int32_t v) { return P1(v >> 16).P1(v >> 8).P1(v); }

MessageWriter& MessageWriter::PadTo(size_t size) {
    while (m_bytes.size() < size) P1(0);
    return *this;
}

MessageWriter& MessageWriter::P2Alt1(int32_t v) { return P1(v).P1(v >> 8); }

MessageWriter& MessageWriter::P2Alt2(int32_t v) { return P1(v >> 8).P1(v + 128); }

MessageWriter& MessageWriter::P2Alt3(int32_t v) { return P1(v + 128).P1(v >> 8); }

MessageWriter& MessageWriter::P4Alt1(uint32_t v) {
    return P1(int32_t(v)).P1(int32_t(v >> 8)).P1(int32_t(v >> 16)).P1(int32_t(v >> 24));
}

// 0x01020304 goes out as 02 01 04 03.
MessageWriter& MessageWriter::P4Alt3(uint32_t v) {
    return P1(int32_t(v >> 16)).P1(int32_t(v >> 24)).P1(int32_t(v)).P1(int32_t(v >> 8));
}

MessageWriter& MessageWriter::PBytes(const Bytes& bytes) {
    for (const uint8_t b : bytes) P1(b);
    return *this;
}

// Adding 32768 sets the top bit that marks the long form: 300 becomes 0x812C, sent as 81 2C.
MessageWriter& MessageWriter::PSmart1or2(int32_t v) {
    if (v >= 0 && v < 128) return P1(v);
    return P2(v + 32768);
}

MessageWriter& MessageWriter::PSmart2or4s(int32_t v) {
    if (v == -1) return P2(32767);
    if (v >= 0 && v < 32768) return P2(v);
    return P4(uint32_t(v) | 0x80000000u);
}

MessageWriter& MessageWriter::PString(const std::string& text) {
    for (char c : text) P1(static_cast<uint8_t>(c));
    return P1(0);
}

MessageWriter& MessageWriter::BitStart() {
    m_inBits = true;
    m_bitPos = m_bytes.size() * 8;
    return *this;
}

MessageWriter& MessageWriter::PBit(int32_t bits, uint32_t value) {
    assert(m_inBits);
    for (int32_t i = bits - 1; i >= 0; --i) {
        const size_t byte = m_bitPos / 8;
        if (byte >= m_bytes.size()) m_bytes.push_back(0);
        // At bit position 11 this sets mask 0x10 in byte 1. New bytes start as zero, so clear bits
        // need no write.
        if ((value >> i) & 1u) m_bytes[byte] |= uint8_t(0x80u >> (m_bitPos % 8));
        ++m_bitPos;
    }
    return *this;
}

// Unused bits of the last byte stay zero, and the position moves up to the byte boundary.
MessageWriter& MessageWriter::BitEnd() {
    m_inBits = false;
    m_bitPos = m_bytes.size() * 8;
    return *this;
}

}  // namespace tvk::testworld
