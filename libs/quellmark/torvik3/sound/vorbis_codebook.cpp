#include "quellmark/torvik3/sound/vorbis_codebook.h"

#include <algorithm>
#include <cmath>

#include "core/no_coverage.h"
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::sound {

namespace {

using core::math::MathTool;

bool Charge(uint64_t& budget, uint64_t amount) {
    if (amount > budget) return false;
    budget -= amount;
    return true;
}

}  // namespace

float CodeBook::Float32Unpack(uint32_t v) {
    double mantissa = double(v & 0x1FFFFFu);
    if (v & 0x80000000u) mantissa = -mantissa;
    const int exponent = int((v & 0x7FE00000u) >> 21);
    return float(std::ldexp(mantissa, exponent - 788));
}

int CodeBook::Lookup1Values(int entries, int dimensions) {
    if (entries <= 0 || dimensions <= 0) return 0;
    auto fits = [&](int64_t r) {
        int64_t p = 1;
        for (int i = 0; i < dimensions; ++i) {
            p *= r;
            if (p > entries) return false;
        }
        return true;
    };
    int64_t r = int64_t(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
    while (r > 0 && !fits(r)) --r;
    while (fits(r + 1)) ++r;
    return int(r);
}

bool CodeBook::Read(BitUnpacker& in, uint64_t& budget) {
    in.ReadBits(24);  // sync pattern, not checked
    m_dimensions = int(in.ReadBits(16));
    m_entries = int(in.ReadBits(24));
    if (in.PastEnd() || m_dimensions < 1 || m_entries < 1 || !Charge(budget, uint64_t(m_entries))) return false;
    if (in.ReadBit() == 0) {
        const bool sparse = in.ReadBit() != 0;
        // Every entry takes at least a bit, so the count is bounded by the data.
        if (uint64_t(m_entries) > in.BitsLeft()) return false;
        m_lengths.assign(size_t(m_entries), 0);
        for (uint8_t& length : m_lengths)
            if (!sparse || in.ReadBit() != 0) length = uint8_t(in.ReadBits(5) + 1);
    } else {
        // The length rises by one a run, so there are at most 32 runs. They
        // are read first: a book whose codewords the budget cannot hold (the
        // tree charges twice their total length) is refused before a table
        // of millions of lengths is made for it.
        struct Run {
            int count;
            uint8_t length;
        };
        Run runs[32];
        int runCount = 0;
        uint64_t totalLength = 0;
        int entry = 0;
        int length = int(in.ReadBits(5)) + 1;
        while (entry < m_entries) {
            const int count = int(in.ReadBits(MathTool::BitsRequired(m_entries - entry)));
            if (length > 32 || count > m_entries - entry || in.PastEnd()) return false;
            runs[runCount++] = {count, uint8_t(length)};
            totalLength += uint64_t(count) * uint64_t(length);
            entry += count;
            ++length;
        }
        // Lengths that rise give each entry the lowest free word in turn,
        // which works exactly when the words fit the code space (their
        // Kraft sum is at most one): an over-full book is refused here, not
        // after a table of its lengths and part of its tree are made.
        uint64_t space = 0;
        for (int r = 0; r < runCount; ++r) space += uint64_t(runs[r].count) << (32 - runs[r].length);
        if (space > (uint64_t(1) << 32)) return false;
        if (2 * totalLength > budget) return false;
        m_lengths.clear();
        m_lengths.reserve(size_t(m_entries));
        for (int r = 0; r < runCount; ++r) m_lengths.insert(m_lengths.end(), size_t(runs[r].count), runs[r].length);
    }
    if (in.PastEnd()) return false;

    m_lookupType = int(in.ReadBits(4));
    if (m_lookupType != 0) {
        const float minimum = Float32Unpack(in.ReadBits(32));
        const float delta = Float32Unpack(in.ReadBits(32));
        const int valueBits = int(in.ReadBits(4)) + 1;
        const bool sequence = in.ReadBit() != 0;
        const uint64_t values = m_lookupType == 1 ? uint64_t(Lookup1Values(m_entries, m_dimensions))
                                                  : uint64_t(m_entries) * uint64_t(m_dimensions);
        if (in.PastEnd() || values == 0 || values * uint64_t(valueBits) > in.BitsLeft()) return false;
        const uint64_t vectorValues = uint64_t(m_entries) * uint64_t(m_dimensions);
        if (!Charge(budget, values + vectorValues)) return false;
        std::vector<uint32_t> multiplicands(static_cast<size_t>(values));
        for (uint32_t& m : multiplicands) m = in.ReadBits(valueBits);
        m_vectors.assign(size_t(vectorValues), 0.0f);
        FillVectors(multiplicands, minimum, delta, sequence, m_vectors.data());
    }
    return !in.PastEnd() && AssignCodewords(budget);
}

// Run for every value of every entry (millions in a large book), on counts
// already checked against the bits and the budget: outside the fuzz build's
// coverage tracing.
TVK_NO_COVERAGE void CodeBook::FillVectors(const std::vector<uint32_t>& multiplicands, float minimum, float delta,
                                           bool sequence, float* out) const {
    const bool lookup1 = m_lookupType == 1;
    const uint64_t values = multiplicands.size();
    // Entry e's value offsets in a lookup-1 book are its digits in base
    // values, lowest first: kept as a counter stepped once per entry rather
    // than divided out per value.
    std::vector<uint32_t> digits(lookup1 ? size_t(m_dimensions) : 0, 0);
    for (int e = 0; e < m_entries; ++e) {
        float last = 0;
        const uint32_t* offsets = lookup1 ? digits.data() : &multiplicands[size_t(e) * size_t(m_dimensions)];
        for (int d = 0; d < m_dimensions; ++d) {
            const uint32_t m = lookup1 ? multiplicands[offsets[d]] : offsets[d];
            const float v = float(m) * delta + minimum + last;
            *out++ = v;
            if (sequence) last = v;
        }
        if (lookup1 && values > 1)
            for (uint32_t& digit : digits) {
                if (++digit < values) break;
                digit = 0;
            }
    }
}

namespace {

constexpr uint8_t kNoRoom = 255;

// Places one codeword of the given length for entry e at the leftmost free
// place at that depth, growing the tree as it goes; false when no place is
// left. minFree[node] is the shallowest depth at which the node's subtree
// still has room (kNoRoom: full). Run for every entry of a book (millions in
// an ordered one), and its steps are the tree's bookkeeping, not decisions
// about the input: outside the fuzz build's coverage tracing.
TVK_NO_COVERAGE bool PlaceCodeword(std::vector<int32_t>& tree, std::vector<uint8_t>& minFree, int length, size_t e,
                                   uint32_t& word) {
    int path[33];
    int node = 0;
    word = 0;
    for (int depth = 0;; ++depth) {
        path[depth] = node;
        int side = -1;
        for (int s = 0; s < 2 && side < 0; ++s) {
            const int32_t child = tree[size_t(node * 2 + s)];
            if (child == 0 || (child > 0 && minFree[size_t(child)] <= length)) side = s;
        }
        if (side < 0) return false;
        word = (word << 1) | uint32_t(side);
        const size_t slot = size_t(node * 2 + side);
        if (depth + 1 == length) {
            tree[slot] = -int32_t(e) - 1;
            for (int d = depth; d >= 0; --d) {
                const int n = path[d];
                uint8_t best = kNoRoom;
                for (int s = 0; s < 2; ++s) {
                    const int32_t c = tree[size_t(n * 2 + s)];
                    const uint8_t f = c == 0 ? uint8_t(d + 1) : c > 0 ? minFree[size_t(c)] : kNoRoom;
                    if (f < best) best = f;
                }
                minFree[size_t(n)] = best;
            }
            return true;
        }
        if (tree[slot] == 0) {
            tree[slot] = int32_t(minFree.size());
            minFree.push_back(uint8_t(depth + 2));
            tree.push_back(0);
            tree.push_back(0);
        }
        node = tree[slot];
    }
}

// The first-bits table from the placed codewords.
TVK_NO_COVERAGE void FillTable(const std::vector<uint8_t>& lengths, const std::vector<uint32_t>& codewords,
                               int tableBits, std::vector<int32_t>& entries, std::vector<uint8_t>& tableLengths) {
    entries.assign(size_t(1) << tableBits, 0);
    tableLengths.assign(size_t(1) << tableBits, 0);
    for (size_t e = 0; e < lengths.size(); ++e) {
        const int length = lengths[e];
        if (length == 0 || length > tableBits) continue;
        const uint32_t first = uint32_t(MathTool::BitReverse(int32_t(codewords[e]), length));
        for (uint32_t i = first; i < (1u << tableBits); i += 1u << length) {
            entries[i] = int32_t(e) + 1;
            tableLengths[i] = uint8_t(length);
        }
    }
}

}  // namespace

bool CodeBook::AssignCodewords(uint64_t& budget) {
    uint64_t totalLength = 0;
    int longest = 0;
    for (uint8_t length : m_lengths) {
        totalLength += length;
        longest = std::max(longest, int(length));
    }
    m_tableBits = std::min(longest, TABLE_BITS);
    if (!Charge(budget, 2 * totalLength + 2 + (uint64_t(1) << m_tableBits))) return false;
    // Each entry in order takes the lowest free codeword of its length.
    m_tree.assign(2, 0);
    std::vector<uint8_t> minFree(1, 1);
    std::vector<uint32_t> codewords(m_lengths.size(), 0);
    for (size_t e = 0; e < m_lengths.size(); ++e) {
        const int length = m_lengths[e];
        if (length == 0) continue;
        if (minFree[0] > length) return false;  // more words than the lengths allow
        if (!PlaceCodeword(m_tree, minFree, length, e, codewords[e])) return false;
    }
    FillTable(m_lengths, codewords, m_tableBits, m_tableEntry, m_tableLength);
    return true;
}

int CodeBook::DecodeScalar(BitUnpacker& in) const {
    const uint32_t first = in.PeekBits(m_tableBits);
    if (m_tableLength[first] != 0) {
        in.Skip(m_tableLength[first]);
        return m_tableEntry[first] - 1;
    }
    int node = 0;
    for (;;) {
        const int32_t child = m_tree[size_t(node * 2) + in.ReadBit()];
        if (child < 0) return -child - 1;
        if (child == 0) return -1;
        node = child;
    }
}

const float* CodeBook::DecodeVQ(BitUnpacker& in) const {
    const int entry = DecodeScalar(in);
    if (entry < 0 || m_vectors.empty()) return nullptr;
    return &m_vectors[size_t(entry) * size_t(m_dimensions)];
}

}  // namespace tvk::quellmark::sound
