#pragma once
// A residue of the shared packed-Vorbis setup: the spectral detail of a
// packet in partitions, classified by a class book and filled in up to
// eight passes of vector books. Type 0 decodes each partition interleaved,
// every other type in sequence (type 2 is type 1 for one channel).
#include <array>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/bit_unpacker.h"
#include "quellmark/torvik3/sound/vorbis_codebook.h"

namespace tvk::quellmark::sound {

class Residue {
public:
    // Partitions one packet may walk: far more than any block holds.
    static constexpr int MAX_PARTITIONS = 1 << 16;

    // The header after the 16-bit type; false when a book number is outside
    // the codebooks or a book cannot serve its role.
    bool Read(int type, BitUnpacker& in, const std::vector<CodeBook>& books);
    // Adds the decoded vectors into spectrum[0 .. halfN - 1]; values that
    // would land past it are read and dropped. Nothing is read when
    // doNotDecode is set; a packet that ends stops the decoding.
    void PacketDecode(float* spectrum, int halfN, bool doNotDecode, const std::vector<CodeBook>& books,
                      BitUnpacker& in) const;

    int m_type = 0;
    int m_begin = 0;
    int m_end = 0;
    int m_partitionSize = 1;
    int m_classifications = 1;
    int m_classbook = 0;
    std::vector<std::array<int, 8>> m_books;  // per classification and pass; -1 none
};

}  // namespace tvk::quellmark::sound
