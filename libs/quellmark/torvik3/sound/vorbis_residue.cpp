/*
 * Reads a residue configuration and adds a packet's coded detail to the spectrum. Read resolves
 * which book serves each classification in each pass; PacketDecode reads class words during the
 * first pass and uses the stored classes to choose vector books in all eight. Both need the same
 * codebooks, because decoding relies on the book numbers and dimensions Read checked.
 */
#include "quellmark/torvik3/sound/vorbis_residue.h"

#include <algorithm>

namespace tvk::quellmark::sound {

bool Residue::Read(int type, BitUnpacker& in, const std::vector<CodeBook>& books) {
    const int bookCount = int(books.size());
    m_type = type;
    m_begin = int(in.ReadBits(24));
    m_end = int(in.ReadBits(24));
    m_partitionSize = int(in.ReadBits(24)) + 1;
    m_classifications = int(in.ReadBits(6)) + 1;
    m_classbook = int(in.ReadBits(8));
    // A class book with no dimensions would keep the partition loop in PacketDecode from
    // advancing.
    if (m_classbook >= bookCount || books[size_t(m_classbook)].m_dimensions < 1) return false;
    std::vector<int> cascade(static_cast<size_t>(m_classifications));
    for (int& c : cascade) {
        // One bit per pass, low three first: 5 followed by high bits 1 gives 13, so passes 0, 2
        // and 3 have books.
        c = int(in.ReadBits(3));
        if (in.ReadBit()) c |= int(in.ReadBits(5)) << 3;
    }
    m_books.assign(size_t(m_classifications), {});
    for (size_t c = 0; c < cascade.size(); ++c) {
        for (int pass = 0; pass < 8; ++pass) {
            int& book = m_books[c][size_t(pass)];
            book = -1;
            if (!(cascade[c] & (1 << pass))) continue;
            book = int(in.ReadBits(8));
            // A vector book must have values to add.
            if (book >= bookCount || books[size_t(book)].m_vectors.empty()) return false;
        }
    }
    return !in.PastEnd();
}

void Residue::PacketDecode(float* spectrum, int halfN, bool doNotDecode, const std::vector<CodeBook>& books,
                           BitUnpacker& in) const {
    if (doNotDecode || m_end <= m_begin) return;
    const int partitions = std::min((m_end - m_begin) / m_partitionSize, MAX_PARTITIONS);
    const CodeBook& classbook = books[size_t(m_classbook)];
    const int classwords = classbook.m_dimensions;
    // The extra classwords entries take the overrun of the last class word: with 10 partitions and
    // 4 classes a word, the third word writes 8 to 11.
    std::vector<int> classes(size_t(partitions + classwords), 0);
    auto add = [&](int64_t at, float v) {
        if (at < halfN) spectrum[at] += v;
    };
    for (int pass = 0; pass < 8; ++pass) {
        int partition = 0;
        while (partition < partitions) {
            if (pass == 0) {
                int temp = std::max(0, classbook.DecodeScalar(in));
                // The entry number holds the classes as digits, the last partition's lowest: 7
                // with 3 classifications and 2 classwords gives classes 2, 1.
                for (int i = classwords - 1; i >= 0; --i) {
                    classes[size_t(partition + i)] = temp % m_classifications;
                    temp /= m_classifications;
                }
            }
            for (int i = 0; i < classwords && partition < partitions; ++i, ++partition) {
                if (in.PastEnd()) return;
                const int book = m_books[size_t(classes[size_t(partition)])][size_t(pass)];
                if (book < 0) continue;
                const CodeBook& vq = books[size_t(book)];
                const int dims = vq.m_dimensions;
                const int64_t offset = int64_t(m_begin) + int64_t(partition) * m_partitionSize;
                if (m_type == 0) {
                    // Values of one vector land step apart: for size 8 and dims 2, the first
                    // vector fills positions 0 and 4.
                    const int step = m_partitionSize / dims;
                    for (int k = 0; k < step; ++k) {
                        const float* v = vq.DecodeVQ(in);
                        if (v == nullptr || in.PastEnd()) return;
                        for (int j = 0; j < dims; ++j) add(offset + k + int64_t(j) * step, v[j]);
                    }
                } else {
                    // k advances per value, so a vector that does not divide the partition runs
                    // past its end: size 8 with dims 3 writes 9 values.
                    for (int k = 0; k < m_partitionSize;) {
                        const float* v = vq.DecodeVQ(in);
                        if (v == nullptr || in.PastEnd()) return;
                        for (int j = 0; j < dims; ++j) add(offset + k++, v[j]);
                    }
                }
            }
        }
    }
}

}  // namespace tvk::quellmark::sound
