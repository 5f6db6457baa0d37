#include "graphics/marrow7/effects/volumetric/blue_noise.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tvk::graphics {

namespace {

constexpr int N = BlueNoise::SIZE;
constexpr int CELLS = N * N;
// A Gaussian of sigma 1.5 cut off where it no longer matters.
constexpr int RADIUS = 6;
constexpr float SIGMA = 1.5f;

// The energy each set point gives its neighbours, and the pattern's sum of
// it at every cell; the tightest cluster is the set cell of most energy,
// the largest void the empty cell of least.
class Field {
public:
    Field() : m_set(CELLS, false), m_energy(CELLS, 0.0f) {
        for (int dy = -RADIUS; dy <= RADIUS; ++dy) {
            for (int dx = -RADIUS; dx <= RADIUS; ++dx) {
                m_kernel.push_back(std::exp(-float(dx * dx + dy * dy) / (2.0f * SIGMA * SIGMA)));
            }
        }
    }
    bool IsSet(int cell) const { return m_set[size_t(cell)]; }
    void Put(int cell, bool on) {
        m_set[size_t(cell)] = on;
        const float sign = on ? 1.0f : -1.0f;
        const int x = cell % N, y = cell / N;
        size_t k = 0;
        for (int dy = -RADIUS; dy <= RADIUS; ++dy) {
            const int row = ((y + dy) & (N - 1)) * N;
            for (int dx = -RADIUS; dx <= RADIUS; ++dx, ++k) {
                m_energy[size_t(row + ((x + dx) & (N - 1)))] += sign * m_kernel[k];
            }
        }
    }
    int TightestCluster() const {
        int best = -1;
        float most = -std::numeric_limits<float>::max();
        for (int i = 0; i < CELLS; ++i) {
            if (m_set[size_t(i)] && m_energy[size_t(i)] > most) {
                most = m_energy[size_t(i)];
                best = i;
            }
        }
        return best;
    }
    int LargestVoid() const {
        int best = -1;
        float least = std::numeric_limits<float>::max();
        for (int i = 0; i < CELLS; ++i) {
            if (!m_set[size_t(i)] && m_energy[size_t(i)] < least) {
                least = m_energy[size_t(i)];
                best = i;
            }
        }
        return best;
    }

private:
    std::vector<bool> m_set;
    std::vector<float> m_energy;
    std::vector<float> m_kernel;
};

std::array<uint8_t, CELLS> Make() {
    // A tenth of the cells set at random (a fixed seed: the table is the
    // same in every run), then moved until no point would rather sit in
    // the largest void.
    Field initial;
    std::mt19937 random(0x9e3779b9u);
    std::uniform_int_distribution<int> anyCell(0, CELLS - 1);
    int ones = 0;
    while (ones < CELLS / 10) {
        const int cell = anyCell(random);
        if (initial.IsSet(cell)) continue;
        initial.Put(cell, true);
        ++ones;
    }
    for (int guard = 0; guard < CELLS; ++guard) {
        const int cluster = initial.TightestCluster();
        initial.Put(cluster, false);
        const int hole = initial.LargestVoid();
        initial.Put(hole, true);
        if (hole == cluster) break;
    }
    std::vector<int> rank(CELLS, 0);
    // Ranks below the pattern: take out the tightest clusters in turn.
    Field down = initial;
    for (int r = ones - 1; r >= 0; --r) {
        const int cluster = down.TightestCluster();
        down.Put(cluster, false);
        rank[size_t(cluster)] = r;
    }
    // Ranks above it: fill the largest voids in turn.
    Field up = initial;
    for (int r = ones; r < CELLS; ++r) {
        const int hole = up.LargestVoid();
        up.Put(hole, true);
        rank[size_t(hole)] = r;
    }
    std::array<uint8_t, CELLS> values{};
    for (int i = 0; i < CELLS; ++i) values[size_t(i)] = uint8_t(rank[size_t(i)] * 256 / CELLS);
    return values;
}

}  // namespace

const std::array<uint8_t, BlueNoise::SIZE * BlueNoise::SIZE>& BlueNoise::Values() {
    static const std::array<uint8_t, CELLS> values = Make();
    return values;
}

}  // namespace tvk::graphics
