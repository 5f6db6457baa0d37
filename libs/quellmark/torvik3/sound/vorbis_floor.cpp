/*
 * Turns the floor part of a Vorbis setup and its packets into a gain curve over the spectrum. Read
 * parses the X list and book numbers; PacketDecode then reads one Y per X from a packet, and
 * SynthMul rebuilds the heights, sorts the points by X and multiplies line segments into the
 * spectrum. The decoder holds a plain pointer to its Floor, which must stay in place until
 * SynthMul is done. PacketDecode needs the codebooks Read checked, as it indexes them without
 * checking again.
 */
#include "quellmark/torvik3/sound/vorbis_floor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/no_coverage.h"
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::sound {

namespace {

using core::math::MathTool;

// 256 steps of 140/256 dB from -139.45 dB up to 0 dB.
std::array<float, 256> MakeInverseDB() {
    std::array<float, 256> t {};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = float(std::pow(10.0, double(i - 255) * (140.0 / 256.0) / 20.0));
    return t;
}

}  // namespace

// Y steps for multipliers 1 to 4. The top step times its multiplier stays inside the 256-entry dB
// table: 255*1, 127*2, 85*3, 63*4.
const std::array<int, 4> Floor::m_rangeVector = {256, 128, 86, 64};
const std::array<float, 256> Floor::m_inverseDBTable = MakeInverseDB();

bool Floor::Read(BitUnpacker& in, const std::vector<CodeBook>& books) {
    const int bookCount = int(books.size());
    const int partitions = int(in.ReadBits(5));
    m_partitionClass.resize(size_t(partitions));
    int maxClass = -1;
    for (int& c : m_partitionClass) {
        c = int(in.ReadBits(4));
        maxClass = std::max(maxClass, c);
    }
    // Classes are stored up to the highest number used, even those no partition names, so none may
    // be skipped. Without partitions maxClass stays -1.
    for (int c = 0; c <= maxClass; ++c) {
        m_classDimensions[size_t(c)] = int(in.ReadBits(3)) + 1;
        m_classSubclasses[size_t(c)] = int(in.ReadBits(2));
        m_classMasterbook[size_t(c)] = -1;
        if (m_classSubclasses[size_t(c)] != 0) {
            m_classMasterbook[size_t(c)] = int(in.ReadBits(8));
            if (m_classMasterbook[size_t(c)] >= bookCount) return false;
        }
        for (int j = 0; j < (1 << m_classSubclasses[size_t(c)]); ++j) {
            // Stored numbers are shifted by one: 0 becomes -1, which PacketDecode takes as a Y of
            // 0.
            const int book = int(in.ReadBits(8)) - 1;
            if (book >= bookCount) return false;
            m_subclassBooks[size_t(c)][size_t(j)] = book;
        }
    }
    m_multiplier = int(in.ReadBits(2)) + 1;
    const int rangeBits = int(in.ReadBits(4));
    m_x = {0, 1 << rangeBits};
    for (int c : m_partitionClass)
        for (int j = 0; j < m_classDimensions[size_t(c)]; ++j) m_x.push_back(int(in.ReadBits(rangeBits)));
    if (in.PastEnd()) return false;
    // Duplicates are sought in a sorted copy because m_x must keep stream order: Y values match it
    // by index, and neighbours are searched among earlier points.
    std::vector<int> sorted = m_x;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

Floor::FloorDecoder Floor::PacketDecode(const std::vector<CodeBook>& books, BitUnpacker& in) const {
    FloorDecoder d;
    d.m_floor = this;
    // m_y is still empty here and SynthMul reads its first two values, so callers must test
    // HasResidue first.
    if (in.ReadBit() == 0) return d;
    const int range = m_rangeVector[size_t(m_multiplier - 1)];
    const int yBits = MathTool::BitsRequired(range - 1);
    d.m_y.assign(m_x.size(), 0);
    d.m_y[0] = int(in.ReadBits(yBits));
    d.m_y[1] = int(in.ReadBits(yBits));
    size_t offset = 2;
    for (int c : m_partitionClass) {
        const int dims = m_classDimensions[size_t(c)];
        const int bits = m_classSubclasses[size_t(c)];
        const int mask = (1 << bits) - 1;
        // One master codeword picks the books for the whole partition, lowest bits first. With
        // bits 2 and cval 9, the values use subclasses 1, 2, then 0. A failed decode counts as 0.
        int cval = bits > 0 ? std::max(0, books[size_t(m_classMasterbook[size_t(c)])].DecodeScalar(in)) : 0;
        for (int j = 0; j < dims; ++j) {
            const int book = m_subclassBooks[size_t(c)][size_t(cval & mask)];
            cval >>= bits;
            d.m_y[offset + size_t(j)] = book >= 0 ? std::max(0, books[size_t(book)].DecodeScalar(in)) : 0;
        }
        offset += size_t(dims);
    }
    // A packet that ends inside its floor leaves the channel silent.
    d.m_used = !in.PastEnd();
    return d;
}

// Finds the nearest smaller X among points before i. For X values 0, 128, 64, 32 and i 3 it
// returns 0; HighNeighbour returns 2.
int Floor::LowNeighbour(const std::vector<int>& x, int i) {
    int best = 0;
    for (int j = 0; j < i; ++j)
        if (x[size_t(j)] < x[size_t(i)] && (x[size_t(j)] > x[size_t(best)] || x[size_t(best)] >= x[size_t(i)])) best = j;
    return best;
}

int Floor::HighNeighbour(const std::vector<int>& x, int i) {
    int best = 1;
    for (int j = 0; j < i; ++j)
        if (x[size_t(j)] > x[size_t(i)] && (x[size_t(j)] < x[size_t(best)] || x[size_t(best)] <= x[size_t(i)])) best = j;
    return best;
}

// Dividing the absolute height rounds toward y0 on rising and falling lines alike: from (0, 10) to
// (4, 7), x 2 gives 10 - 6/4 = 9.
int Floor::RenderPoint(int x0, int y0, int x1, int y1, int x) {
    const int dy = y1 - y0;
    const int adx = x1 - x0;
    const int off = std::abs(dy) * (x - x0) / adx;
    return dy < 0 ? y0 - off : y0 + off;
}

// One step per spectrum value of a line whose ends are already decoded:
// outside the fuzz build's coverage tracing.
TVK_NO_COVERAGE void Floor::RenderLine(int x0, int y0, int x1, int y1, float* v, int n) {
    // Integer line stepping: base is the truncated slope, and err collects the remainder until a
    // step of sy is due. From (0, 0) to (4, 6), y runs 0, 1, 3, 4. x1 is left to the next segment,
    // since drawing a shared point twice would apply its gain twice.
    const int dy = y1 - y0;
    const int adx = x1 - x0;
    const int base = dy / adx;
    const int sy = dy < 0 ? base - 1 : base + 1;
    const int ady = std::abs(dy) - std::abs(base) * adx;
    int y = y0;
    int err = 0;
    const int end = std::min(x1, n);
    if (x0 < end) v[x0] *= m_inverseDBTable[size_t(std::clamp(y, 0, 255))];
    for (int x = x0 + 1; x < end; ++x) {
        err += ady;
        if (err >= adx) {
            err -= adx;
            y += sy;
        } else {
            y += base;
        }
        v[x] *= m_inverseDBTable[size_t(std::clamp(y, 0, 255))];
    }
}

void Floor::FloorDecoder::QuickSort(std::vector<int>& x, std::vector<int>& y, std::vector<uint8_t>& step2, int lo,
                                    int hi) {
    while (lo < hi) {
        const int pivot = x[size_t((lo + hi) / 2)];
        int i = lo, j = hi;
        while (i <= j) {
            while (x[size_t(i)] < pivot) ++i;
            while (x[size_t(j)] > pivot) --j;
            if (i <= j) {
                std::swap(x[size_t(i)], x[size_t(j)]);
                std::swap(y[size_t(i)], y[size_t(j)]);
                std::swap(step2[size_t(i)], step2[size_t(j)]);
                ++i;
                --j;
            }
        }
        // Recursing into the smaller part and looping on the larger keeps the recursion depth
        // logarithmic.
        if (j - lo < hi - i) {
            QuickSort(x, y, step2, lo, j);
            lo = i;
        } else {
            QuickSort(x, y, step2, i, hi);
            hi = j;
        }
    }
}

void Floor::FloorDecoder::SynthMul(float* spectrum, int halfN) const {
    const Floor& f = *m_floor;
    const int range = m_rangeVector[size_t(f.m_multiplier - 1)];
    const int values = int(f.m_x.size());
    std::vector<int> x = f.m_x;
    std::vector<int> finalY(size_t(values), 0);
    std::vector<uint8_t> step2(size_t(values), 0);
    step2[0] = step2[1] = 1;
    finalY[0] = std::min(m_y[0], range - 1);
    finalY[1] = std::min(m_y[1], range - 1);
    for (int i = 2; i < values; ++i) {
        const int low = LowNeighbour(x, i);
        const int high = HighNeighbour(x, i);
        const int predicted = RenderPoint(x[size_t(low)], finalY[size_t(low)], x[size_t(high)], finalY[size_t(high)],
                                          x[size_t(i)]);
        const int val = m_y[size_t(i)];
        const int highRoom = range - predicted;
        const int lowRoom = predicted;
        // Below room, odd values go down and even ones up; from room on, they extend the larger
        // side. With range 256 and predicted 100, room is 200: 5 gives 97, 6 gives 103 and 210
        // gives 210.
        const int room = (highRoom < lowRoom ? highRoom : lowRoom) * 2;
        if (val != 0) {
            // A coded offset also makes both neighbours corners of the curve. A point left
            // unmarked is not drawn, but its predicted height still serves later points.
            step2[size_t(low)] = step2[size_t(high)] = step2[size_t(i)] = 1;
            if (val >= room)
                finalY[size_t(i)] = highRoom > lowRoom ? val - lowRoom + predicted : predicted - val + highRoom - 1;
            else
                finalY[size_t(i)] = (val & 1) ? predicted - (val + 1) / 2 : predicted + val / 2;
        } else {
            finalY[size_t(i)] = predicted;
        }
        // Well-formed points stay in range; others are held there, so that
        // neither the prediction nor the dB table can overflow.
        finalY[size_t(i)] = std::clamp(finalY[size_t(i)], 0, range - 1);
    }
    QuickSort(x, finalY, step2, 0, values - 1);
    int hx = 0, hy = 0;
    int lx = 0, ly = finalY[0] * f.m_multiplier;
    for (int i = 1; i < values; ++i) {
        if (!step2[size_t(i)]) continue;
        hy = finalY[size_t(i)] * f.m_multiplier;
        hx = x[size_t(i)];
        RenderLine(lx, ly, hx, hy, spectrum, halfN);
        lx = hx;
        ly = hy;
    }
    // Past the last X the curve continues level: with a last X of 128 and halfN 256, entries 128
    // to 255 share one gain.
    if (hx < halfN) RenderLine(hx, hy, halfN, hy, spectrum, halfN);
}

}  // namespace tvk::quellmark::sound
