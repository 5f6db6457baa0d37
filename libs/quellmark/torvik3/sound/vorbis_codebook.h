#pragma once
// One codebook of the shared packed-Vorbis setup: codeword lengths turned
// into Vorbis I codewords, decoded through a table of the first bits and a
// tree for the longer words, and, for books with a value mapping, the
// vector of every entry. Reading checks every count against the bits that
// are left and against a budget shared by the whole setup, so a hostile
// setup cannot size tables beyond it.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/bit_unpacker.h"

namespace tvk::quellmark::sound {

class CodeBook {
public:
    // Table and vector entries that one setup may size in all.
    static constexpr uint64_t MAX_SETUP_VALUES = uint64_t(1) << 23;

    // Reads one codebook; false when it is malformed or over the budget
    // (which it lowers by what it sizes).
    bool Read(BitUnpacker& in, uint64_t& budget);

    // The entry of the next codeword, or -1 for bits that are no codeword.
    int DecodeScalar(BitUnpacker& in) const;
    // The vector of the next codeword (m_dimensions values), or null for no
    // codeword or a book without values.
    const float* DecodeVQ(BitUnpacker& in) const;

    static int Lookup1Values(int entries, int dimensions);
    static float Float32Unpack(uint32_t v);

    int m_dimensions = 0;
    int m_entries = 0;
    int m_lookupType = 0;
    std::vector<uint8_t> m_lengths;  // 0: unused entry
    std::vector<float> m_vectors;    // m_entries x m_dimensions when mapped

private:
    static constexpr int TABLE_BITS = 10;
    bool AssignCodewords(uint64_t& budget);
    // Each entry's vector from the multiplicands read for the book.
    void FillVectors(const std::vector<uint32_t>& multiplicands, float minimum, float delta, bool sequence,
                     float* out) const;

    // The table's bits: TABLE_BITS, or the longest codeword's length when it
    // is shorter (a book of short words needs no larger table).
    int m_tableBits = 0;
    // Per first m_tableBits bits (first read lowest): entry + 1 and length,
    // or 0 when the word is longer and the tree decides.
    std::vector<int32_t> m_tableEntry;
    std::vector<uint8_t> m_tableLength;
    // Two children per node: > 0 a node, < 0 -(entry + 1), 0 none.
    std::vector<int32_t> m_tree;
};

}  // namespace tvk::quellmark::sound
