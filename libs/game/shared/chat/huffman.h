#pragma once
// The chat-text code: one Huffman code per byte value, built from a table of
// code lengths (one byte per value). Codes are packed most significant bit
// first. The table comes from the asset archives, so decoding takes any bytes
// and never reads or writes outside the buffers it is given.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::game {

class Huffman {
public:
    // lengths: one code length in bits per byte value, 0 for no code.
    explicit Huffman(const unsigned char* lengths, size_t count);

    bool Ready() const { return m_ready; }

    // Whole bytes that count bytes of text from first on take.
    int32_t CalculateEncodedLength(const unsigned char* text, size_t first, size_t count) const;
    // Bytes written from startByte on; stops at the end of the buffer.
    int32_t Encode(const unsigned char* text, size_t first, size_t count, unsigned char* buffer, size_t bufferSize,
                   size_t startByte) const;
    // Appends up to count byte values to out (whose size must be first);
    // returns the input bytes touched. Stops early at the end of the data or
    // on a path the table does not have.
    int32_t Decode(const unsigned char* data, size_t dataSize, size_t startByte, std::string& out, size_t first,
                   size_t count) const;

private:
    void ReadyInit(const unsigned char* lengths, size_t count);

    std::vector<uint32_t> m_codes;
    std::vector<uint32_t> m_lengths;
    std::vector<int32_t> m_tree;
    bool m_ready = false;
};

}  // namespace tvk::game
