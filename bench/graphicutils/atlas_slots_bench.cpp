// The atlas slot packer under churn: thousands of mixed square slots (16 to
// 256 pixels) placed, confirmed and freed in a 4K atlas of 256 x 256 slots,
// one free after every two placements, against a first-fit scan of a grid
// of one byte per slot making the same requests under the same rules.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::graphicutils;

// The ten entries and the three-step cycle of frees share no factor, so over 30 consecutive
// operations each entry is requested twice and skipped once for a free.
constexpr uint32_t SIZES[] = {16, 32, 16, 64, 32, 128, 16, 256, 64, 32};

// The quality is returned by value, so it outlives the local settings object.
TextureAtlasQuality FourK() {
    TextureAtlasSettings settings;
    settings.Initialise(false, true, 16384);
    return settings.GetSelectedQuality();
}

// One byte a slot, 1 = used; first fit in row-major order, the region never
// reaching the last row or column, as the packer.
class ByteGrid {
public:
    explicit ByteGrid(uint32_t side) : m_side(side), m_used(size_t(side) * side, 0) {}
    bool Alloc(uint32_t n, uint32_t& outX, uint32_t& outY) {
        // The strict comparison keeps the last row and column empty: with side 256 and n 3, the
        // last y tried is 252, covering rows 252 to 254. When n is at least the side, the loop
        // never runs and the request is refused.
        for (uint32_t y = 0; y + n < m_side; ++y) {
            for (uint32_t x = 0; x + n < m_side; ++x) {
                if (Free(x, y, n)) {
                    Mark(x, y, n, 1);
                    outX = x;
                    outY = y;
                    return true;
                }
            }
        }
        return false;
    }
    // Nothing records who owns a slot, so the caller must pass the same corner and size that Alloc
    // gave out.
    void Release(uint32_t x, uint32_t y, uint32_t n) { Mark(x, y, n, 0); }

private:
    // Stops at the first used byte, so a corner on a taken slot costs one read. The caller keeps
    // the region inside the grid.
    bool Free(uint32_t x, uint32_t y, uint32_t n) const {
        for (uint32_t row = y; row < y + n; ++row) {
            const uint8_t* p = &m_used[size_t(row) * m_side + x];
            for (uint32_t i = 0; i < n; ++i) {
                if (p[i] != 0) return false;
            }
        }
        return true;
    }
    void Mark(uint32_t x, uint32_t y, uint32_t n, uint8_t value) {
        for (uint32_t row = y; row < y + n; ++row) std::memset(&m_used[size_t(row) * m_side + x], value, n);
    }
    uint32_t m_side;
    std::vector<uint8_t> m_used;
};

void BM_MixedSlotsAgainstByteGridFirstFit(benchmark::State& state) {
    const TextureAtlasQuality quality = FourK();
    const int operations = int(state.range(0));
    int64_t placed = 0, refused = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            // Each call starts from an empty atlas, as the baseline starts from a new grid, so no
            // placements carry over.
            TextureAtlasSlotPacker packer(quality, &TextureAtlasUsage::UNCOMPRESSED, false);
            std::vector<TextureAtlasSlot2D> live;
            live.reserve(size_t(operations));
            for (int i = 0; i < operations; ++i) {
                if (i % 3 == 2 && !live.empty()) {
                    // A repeatable choice of victim: at i = 5 with three slots live, 39595 % 3
                    // frees index 1. At 4000 operations the product stays below 32 million, which
                    // fits an int.
                    const size_t victim = size_t(i * 7919) % live.size();
                    packer.FreeSlot2D(live[victim]);
                    // The last entry fills the gap, so removal takes constant time; order in the
                    // list doesn't matter.
                    live[victim] = live.back();
                    live.pop_back();
                    continue;
                }
                const uint32_t size = SIZES[size_t(i) % std::size(SIZES)];
                const TextureAtlasSlot2D slot = packer.AllocSlot2D(size);
                if (!slot.IsValid()) {
                    // A refused request isn't retried and adds nothing to the live list.
                    ++refused;
                    continue;
                }
                packer.AddAtlasSlotData(false, uint32_t(i), size, slot);
                live.push_back(slot);
                ++placed;
            }
            benchmark::DoNotOptimize(live.data());
        },
        [&] {
            const uint32_t gutter = uint32_t(quality.m_gutteringUncompressed);
            ByteGrid grid(uint32_t(quality.m_slotsPerSide));
            struct Slot {
                uint32_t x, y, n;
            };
            std::vector<Slot> live;
            live.reserve(size_t(operations));
            for (int i = 0; i < operations; ++i) {
                if (i % 3 == 2 && !live.empty()) {
                    // The list's length enters the choice, so both sides free matching slots only
                    // while they have accepted the same requests.
                    const size_t victim = size_t(i * 7919) % live.size();
                    grid.Release(live[victim].x, live[victim].y, live[victim].n);
                    live[victim] = live.back();
                    live.pop_back();
                    continue;
                }
                // The gutter is added on both sides: with 16-pixel slots, a 64-pixel request needs
                // 4 slots plus twice the gutter.
                const uint32_t n = 2 * gutter + SIZES[size_t(i) % std::size(SIZES)] / uint32_t(quality.m_slotPixels);
                Slot slot{0, 0, n};
                if (grid.Alloc(n, slot.x, slot.y)) live.push_back(slot);
            }
            benchmark::DoNotOptimize(live.data());
        });
    state.counters["placed_per_run"] = benchmark::Counter(double(placed) / double(state.iterations()));
    state.counters["refused_per_run"] = benchmark::Counter(double(refused) / double(state.iterations()));
    // Frees and refused requests count as items too.
    state.SetItemsProcessed(state.iterations() * operations);
}
BENCHMARK(BM_MixedSlotsAgainstByteGridFirstFit)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
