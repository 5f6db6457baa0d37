/*
 * Turns a table of code lengths into prefix codes, packs text into those codes and reads it back.
 * The constructor builds two forms of the same codes: arrays by byte value for encoding and a flat
 * tree for decoding. Encoding and the length calculation both pass over bytes without a code, so
 * they agree while the buffer has room. The bit stream has no end mark, so the decoder relies on
 * the caller's count.
 */
#include "game/shared/chat/huffman.h"

namespace tvk::game {

Huffman::Huffman(const unsigned char* lengths, size_t count) { ReadyInit(lengths, count); }

void Huffman::ReadyInit(const unsigned char* lengths, size_t count) {
    m_codes.assign(count, 0);
    m_lengths.assign(count, 0);
    m_tree.assign(8, 0);
    // Entry n is the next code of n bits, left-aligned in 32 bits. Entry 0 stays 0.
    uint32_t next[33] = {};
    size_t free = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t length = lengths[i];
        m_lengths[i] = length;
        // Codes longer than 32 bits cannot be held; such a table is corrupt
        // and the value simply gets no code.
        if (length == 0 || length > 32) {
            m_lengths[i] = 0;
            continue;
        }
        // Codes are given out in value order: lengths 1, 2, 2 yield 0, 10 and 11.
        const uint32_t code = next[length];
        m_codes[i] = code;
        const uint32_t bit = 1u << (32 - length);
        uint32_t newCode;
        // With the last bit set both siblings are used, so this length goes on from the next
        // shorter one's entry. Otherwise the 1 sibling comes next, and shorter lengths still at
        // this code must move off it.
        if ((code & bit) != 0) {
            newCode = next[length - 1];
        } else {
            newCode = code | bit;
            for (uint32_t j = length - 1; j >= 1; --j) {
                if (next[j] != code) break;
                const uint32_t bitJ = 1u << (32 - j);
                if ((next[j] & bitJ) != 0) {
                    next[j] = next[j - 1];
                    break;
                }
                next[j] |= bitJ;
            }
        }
        next[length] = newCode;
        // Longer lengths still at this code would yield codes that begin with it, which the
        // decoder could not tell apart.
        for (uint32_t k = length + 1; k <= 32; ++k)
            if (next[k] == code) next[k] = newCode;
        // A 0 bit leads to the next index, a 1 bit to the index stored in the node; 0 means
        // unfilled. Lengths 1, 2, 2 give the entries 2, -1, 4, -2, -3.
        size_t node = 0;
        for (uint32_t b = 0; b < length; ++b) {
            const uint32_t mask = 0x80000000u >> b;
            if ((code & mask) != 0) {
                if (m_tree[node] == 0) m_tree[node] = static_cast<int32_t>(free);
                node = static_cast<size_t>(m_tree[node] < 0 ? 0 : m_tree[node]);
            } else {
                ++node;
            }
            if (node >= m_tree.size()) m_tree.resize(m_tree.size() * 2 > node ? m_tree.size() * 2 : node + 1, 0);
        }
        // A leaf holds the complement, so value 0 becomes -1 and differs from an unfilled node.
        m_tree[node] = ~static_cast<int32_t>(i);
        if (node >= free) free = node + 1;
    }
    m_ready = true;
}

int32_t Huffman::CalculateEncodedLength(const unsigned char* text, size_t first, size_t count) const {
    uint64_t bits = 0;
    for (size_t i = first; i < first + count; ++i) {
        const unsigned char b = text[i];
        if (b < m_lengths.size()) bits += m_lengths[b];
    }
    return static_cast<int32_t>((bits + 7) / 8);
}

int32_t Huffman::Encode(const unsigned char* text, size_t first, size_t count, unsigned char* buffer,
                        size_t bufferSize, size_t startByte) const {
    uint64_t p = static_cast<uint64_t>(startByte) * 8;
    uint32_t cur = 0;
    auto store = [&](uint64_t at, uint32_t value) {
        if (at < bufferSize) buffer[at] = static_cast<unsigned char>(value);
    };
    for (size_t i = first; i < first + count; ++i) {
        const unsigned char b = text[i];
        if (b >= m_codes.size()) continue;
        const uint32_t code = m_codes[b];
        const uint32_t length = m_lengths[b];
        if (length == 0) continue;
        const uint32_t h = static_cast<uint32_t>(p % 8);
        const uint64_t at = p / 8;
        // The code's top bits fill what is left of the current byte. With h = 6 and the code
        // 10110, the bits 10 end this byte and 110 starts the next.
        cur = (h != 0 ? cur : 0) | (code >> (h + 24));
        store(at, cur);
        if (h + length > 8) {
            cur = code >> (h + 16);
            store(at + 1, cur);
            if (h + length > 16) {
                cur = code >> (h + 8);
                store(at + 2, cur);
                if (h + length > 24) {
                    cur = code >> h;
                    store(at + 3, cur);
                    if (h + length > 32) {
                        cur = code << (8 - h);
                        store(at + 4, cur);
                    }
                }
            }
        }
        p += length;
    }
    // Positions advance even where store drops a byte, so the end is cut back to the buffer.
    uint64_t end = (p + 7) / 8;
    if (end > bufferSize) end = bufferSize;
    return end > startByte ? static_cast<int32_t>(end - startByte) : 0;
}

int32_t Huffman::Decode(const unsigned char* data, size_t dataSize, size_t startByte, std::string& out, size_t first,
                        size_t count) const {
    if (out.size() != first || count == 0) return 0;
    size_t produced = 0;
    size_t node = 0;
    size_t at = startByte;
    while (at < dataSize) {
        const unsigned char byte = data[at++];
        for (int bit = 7; bit >= 0; --bit) {
            if ((byte >> bit) & 1) {
                // A 1-branch that was never filled in leads nowhere.
                if (node >= m_tree.size() || m_tree[node] <= 0) return static_cast<int32_t>(at - startByte);
                node = static_cast<size_t>(m_tree[node]);
            } else {
                ++node;
            }
            if (node >= m_tree.size()) return static_cast<int32_t>(at - startByte);
            if (m_tree[node] < 0) {
                // With the codes 0, 10 and 11 the byte 0x58 gives 0, 1, 2. Its last three bits are
                // padding, which would decode as more zeros if the count did not stop the loop.
                out.push_back(static_cast<char>(~m_tree[node]));
                if (++produced >= count) return static_cast<int32_t>(at - startByte);
                node = 0;
            }
        }
    }
    return static_cast<int32_t>(at - startByte);
}

}  // namespace tvk::game
