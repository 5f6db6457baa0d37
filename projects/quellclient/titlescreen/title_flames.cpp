/*
 * Simulates a fire on a grid of heat values and blends it into a canvas. RenderFlames turns the
 * clock difference into a number of steps, UpdateFlames moves the grid up by that many rows in one
 * go, and DrawFlames picks the palette and paints the result. Update, blur and drawing share the
 * one heat grid, and the cooling map is rebuilt when its scroll offset passes a full turn. The
 * tick must be stored before UpdateFlames runs, because its parity is read there.
 */
#include "quellclient/titlescreen/title_flames.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "math/random/random.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"

namespace tvk::quellmark {

namespace {

constexpr int COOLING_SCROLL = TitleFlames::CELLS;  // one full turn of the cooling map
constexpr int SEED_COUNT = 5000;
// Must stay even: pass 0 writes the scratch grid, so only an odd-numbered last pass, here 19, ends
// in the cooling map.
constexpr int SMOOTH_PASSES = 20;
constexpr int GLYPH_MARGIN = 16;
constexpr int TIMER_LIFE = 1024;

}  // namespace

TitleFlames::TitleFlames(Array<graphics::Pix8>&& images) : m_images(std::move(images)) { SetupFire(); }

void TitleFlames::SetupFire() {
    // Three ramps of 64 entries, each raising one channel by 4 per entry, then 64 entries of
    // white. Heat 100 is entry 64 + 36 of the fire palette: 0xFF0000 + 36 * 0x400 = 0xFF9000.
    for (uint32_t i = 0; i < 64; ++i) {
        m_firePalette[i] = i * 0x40000u;
        m_firePalette[i + 64] = 0xFF0000u + i * 0x400u;
        m_firePalette[i + 128] = 0xFFFF00u + i * 4u;
        m_firePalette[i + 192] = 0xFFFFFFu;
        m_greenPalette[i] = i * 0x400u;
        m_greenPalette[i + 64] = 0x00FF00u + i * 4u;
        m_greenPalette[i + 128] = 0x00FFFFu + i * 0x40000u;
        m_greenPalette[i + 192] = 0xFFFFFFu;
        m_bluePalette[i] = i * 4u;
        m_bluePalette[i + 64] = 0x0000FFu + i * 0x40000u;
        m_bluePalette[i + 128] = 0xFF00FFu + i * 0x400u;
        m_bluePalette[i + 192] = 0xFFFFFFu;
    }
    m_rowOffsets.fill(0);
    m_currentPalette.fill(0);
    m_cooling.fill(0);
    // Smoothing writes interiors only, so the scratch border keeps these zeros and feeds them to
    // the outer cells on every second pass.
    m_coolingScratch.fill(0);
    // The first map has no glyph; one can appear only after the scroll has made a full turn.
    GenerateFlameCoolingMap(nullptr);
    m_flame.fill(0);
    m_blur.fill(0);
}

void TitleFlames::GenerateFlameCoolingMap(const graphics::Pix8* image) {
    m_cooling.fill(0);
    for (int i = 0; i < SEED_COUNT; ++i) {
        const int position = math::g_Rand.Rand(CELLS);
        m_cooling[size_t(position)] = math::g_Rand.Rand(256);
    }

    // Each pass reads one grid and writes the other's interior; after an even
    // number of passes the result is back in the cooling map.
    Grid* source = &m_cooling;
    Grid* dest = &m_coolingScratch;
    // Row by row on the grids' storage, the row's left and middle cells
    // carried along: 20 passes over the map are made at every title screen.
    for (int pass = 0; pass < SMOOTH_PASSES; ++pass) {
        const int32_t* src = source->data();
        int32_t* dst = dest->data();
        // Leaving out the border keeps the four neighbours inside the grid. The border of the
        // cooling map itself therefore stays at its raw seeds.
        for (int y = 1; y < HEIGHT - 1; ++y) {
            const int32_t* above = src + (y - 1) * WIDTH;
            const int32_t* row = src + y * WIDTH;
            const int32_t* below = src + (y + 1) * WIDTH;
            int32_t* out = dst + y * WIDTH;
            int32_t left = row[0], middle = row[1];
            for (int x = 1; x < WIDTH - 1; ++x) {
                const int32_t right = row[x + 1];
                out[x] = (left + right + above[x] + below[x]) / 4;
                left = middle;
                middle = right;
            }
        }
        std::swap(source, dest);
    }

    if (image == nullptr) return;
    // Cells under the glyph are not cooled. A glyph reaching past the grid
    // (a malformed sprite) loses the part outside.
    for (int y = 0; y < image->m_height; ++y) {
        const int row = GLYPH_MARGIN + image->m_offsetY + y;
        if (row < 0 || row >= HEIGHT) continue;
        for (int x = 0; x < image->m_width; ++x) {
            const size_t pixel = size_t(x) + size_t(y) * size_t(image->m_width);
            if (pixel >= image->m_pixels.size() || image->m_pixels[pixel] == 0) continue;
            const int column = GLYPH_MARGIN + image->m_offsetX + x;
            if (column < 0 || column >= WIDTH) continue;
            // Stamped after the smoothing, so the shape keeps hard edges; stamped earlier, it
            // would be filled in from its neighbours.
            m_cooling[size_t(column + row * WIDTH)] = 0;
        }
    }
}

void TitleFlames::UpdateFlames(int steps) {
    TVK_ASSERT(steps >= 1 && steps <= 255);
    const int n = steps;

    m_coolingOffset += n * WIDTH;
    if (m_coolingOffset > COOLING_SCROLL) {
        // At most 255 steps add 32640, less than a full turn, so one subtraction is enough: 32640
        // + 3 * 128 = 33024 becomes 256.
        m_coolingOffset -= COOLING_SCROLL;
        const int pick = math::g_Rand.Rand(GLYPH_CHOICES);
        GenerateFlameCoolingMap(size_t(pick) < m_images.size() ? &m_images[size_t(pick)] : nullptr);
    }

    const int moved = CELLS - WIDTH * n;
    // Works in place: the cell read lies n rows ahead of the cell written, so ascending order
    // never reads a value already overwritten.
    for (int i = 0; i < moved; ++i) {
        // Heat and map move up together, so a parcel of heat meets the same cooling cell on its
        // whole way until the map is replaced; that is how a glyph stays visible as it rises.
        // Multiplying by n before dividing keeps small values alive: cooling 5 takes 0 in one
        // step, but 10 / 6 = 1 in a double step. The mask wraps the index and needs CELLS to be a
        // power of two.
        const int heat = m_flame[size_t(i + WIDTH * n)] - (m_cooling[size_t((i + m_coolingOffset) & (CELLS - 1))] * n) / 6;
        m_flame[size_t(i)] = heat < 0 ? 0 : heat;
    }

    for (int row = HEIGHT - n; row < HEIGHT; ++row) {
        for (int column = 0; column < WIDTH; ++column) {
            const int draw = math::g_Rand.Rand(100);
            m_flame[size_t(column + row * WIDTH)] = (column >= 11 && column <= 117 && draw < 50) ? 255 : 0;
        }
    }

    // At 4 per tick a tint lasts 256 ticks. A timer may end below zero, hence the tests for <= 0.
    if (m_greenTimer > 0) m_greenTimer -= 4 * n;
    if (m_blueTimer > 0) m_blueTimer -= 4 * n;
    if (m_greenTimer <= 0 && m_blueTimer <= 0) {
        // Fewer slots for longer steps keep the odds per tick roughly equal: 2000 slots for n = 1,
        // 1000 for n = 2.
        const int v = static_cast<int>(math::g_Rand.FRand(1.0f) * static_cast<float>(2000 / n));
        if (v == 0) m_greenTimer = TIMER_LIFE;
        else if (v == 1) m_blueTimer = TIMER_LIFE;
    }

    // The offsets climb with the heat, so a row keeps its sideways shift while it rises. New
    // bottom rows take theirs from the sine sum, which stays within 42 either way.
    for (int i = 0; i < HEIGHT - n; ++i) m_rowOffsets[size_t(i)] = m_rowOffsets[size_t(i + n)];
    for (int i = HEIGHT - n; i < HEIGHT; ++i) {
        const double t = m_sineCounter;
        m_rowOffsets[size_t(i)] =
            static_cast<int32_t>(16.0 * std::sin(t / 14.0) + 14.0 * std::sin(t / 15.0) + 12.0 * std::sin(t / 16.0));
        ++m_sineCounter;
    }

    m_pendingSparks += n;

    // Single steps spark and blur only on odd ticks; the sparks wait.
    const int m = n + (m_tick & 1);
    if (m < 2) return;

    // Two single steps leave 2 pending, so 200 sparks land at once, in columns 2 to 125 of the
    // lower half.
    for (int i = 0; i < m_pendingSparks * 100; ++i) {
        const int column = math::g_Rand.Rand(124);
        const int row = math::g_Rand.Rand(128);
        m_flame[size_t(2 + column + (128 + row) * WIDTH)] = 192;
    }
    m_pendingSparks = 0;

    Blur(m / 2);
}

// Separable, by sliding sums. Cells outside the grid count as 0 and the full
// window divides even at the edges, which darkens them.
void TitleFlames::Blur(int radius) {
    const int window = 2 * radius + 1;
    for (int y = 0; y < HEIGHT; ++y) {
        const int32_t* src = m_flame.data() + y * WIDTH;
        int32_t* dst = m_blur.data() + y * WIDTH;
        int sum = 0;
        // The bound on x matters: 255 steps on an odd tick give radius 128, which equals WIDTH.
        for (int x = 0; x <= radius && x < WIDTH; ++x) sum += src[x];
        for (int x = 0; x < WIDTH; ++x) {
            dst[x] = sum / window;
            if (x + radius + 1 < WIDTH) sum += src[x + radius + 1];
            if (x - radius >= 0) sum -= src[x - radius];
        }
    }
    // Reads only the blur buffer, so the heat grid can be overwritten here. With radius 1, a
    // corner in a uniform field of 90 becomes 180 / 3 = 60 across, then 120 / 3 = 40 down.
    for (int x = 0; x < WIDTH; ++x) {
        int sum = 0;
        for (int y = 0; y <= radius && y < HEIGHT; ++y) sum += m_blur[size_t(x + y * WIDTH)];
        for (int y = 0; y < HEIGHT; ++y) {
            m_flame[size_t(x + y * WIDTH)] = sum / window;
            if (y + radius + 1 < HEIGHT) sum += m_blur[size_t(x + (y + radius + 1) * WIDTH)];
            if (y - radius >= 0) sum -= m_blur[size_t(x + (y - radius) * WIDTH)];
        }
    }
}

void TitleFlames::DrawFlames(int x, graphics::Pix2D& target) {
    if (m_greenTimer > 0) DoBlend(m_greenTimer, m_greenPalette);
    else if (m_blueTimer > 0) DoBlend(m_blueTimer, m_bluePalette);
    else m_currentPalette = m_firePalette;
    DrawSingleFlame(target, x);
}

// Expects a timer from 1 to 1024, counting down: above 768 it fades from fire to the tint, down to
// 257 it holds the tint, and from 256 it fades back. At 896 the weight is 128, half way.
void TitleFlames::DoBlend(int timer, const Palette& other) {
    for (size_t i = 0; i < m_currentPalette.size(); ++i) {
        const int fire = int(m_firePalette[i]), to = int(other[i]);
        if (timer > 768) m_currentPalette[i] = uint32_t(Merge(fire, to, 1024 - timer));
        else if (timer > 256) m_currentPalette[i] = other[i];
        else m_currentPalette[i] = uint32_t(Merge(to, fire, 256 - timer));
    }
}

// Red and blue share one word with eight free bits above each. The weights add up to 256, so a
// channel reaches at most 255 * 256 and cannot spill into the next; a weight outside 0 to 256
// breaks this. Half way from 0xFF0000 to 0x00FF00 is 0x7F7F00.
int TitleFlames::Merge(int a, int b, int weight) {
    const uint32_t ua = uint32_t(a), ub = uint32_t(b), w = uint32_t(weight), iw = 256u - w;
    const uint32_t redBlue = ((ua & 0xFF00FFu) * iw + (ub & 0xFF00FFu) * w) & 0xFF00FF00u;
    const uint32_t green = ((ua & 0xFF00u) * iw + (ub & 0xFF00u) * w) & 0xFF0000u;
    return int((redBlue | green) >> 8);
}

void TitleFlames::DrawSingleFlame(graphics::Pix2D& target, int x0) {
    const int width = target.GetWidth();
    const int height = target.GetHeight();
    uint32_t* pixels = target.GetPixels().data();
    if (pixels == nullptr) return;
    for (int r = 1; r < HEIGHT - 1; ++r) {
        const int screenRow = r + 8;
        // A target shorter than the flame keeps the rows it has.
        if (screenRow >= height) break;
        const int32_t* source = m_flame.data() + (r - 1) * WIDTH;
        // The wobble fades toward the base: an offset of 40 shifts row 128 by 20 and row 254 by 0.
        const int xs = x0 + ((256 - r) * m_rowOffsets[size_t(r)]) / 256;
        const int first = std::max(0, -xs);
        // Source column j lands on screen column xs + j: only those inside
        // the target are drawn, also when the flame starts left of it.
        const int end = std::min(WIDTH, width - xs);
        uint32_t* row = pixels + size_t(screenRow) * size_t(width);
        for (int j = first; j < end; ++j) {
            // Heat serves as both palette index and opacity out of 256, so cool cells are dark and
            // nearly transparent.
            const uint32_t a = uint32_t(source[j]);
            if (a == 0) continue;
            const uint32_t c = m_currentPalette[a & 0xFFu];
            uint32_t& p = row[xs + j];
            const uint32_t redBlue = ((c & 0xFF00FFu) * a + (p & 0xFF00FFu) * (256u - a)) & 0xFF00FF00u;
            const uint32_t green = ((c & 0xFF00u) * a + (p & 0xFF00u) * (256u - a)) & 0xFF0000u;
            p = ((redBlue | green) >> 8) | 0xFF000000u;
        }
    }
}

void TitleFlames::RenderFlames(int x, int time, graphics::Pix2D& target) {
    if (m_lastTime == 0) m_lastTime = time;
    const int d = time - m_lastTime;
    // Stored even when the update is skipped, so after a long jump the next call counts from the
    // new time.
    m_lastTime = time;
    m_tick = time;
    if (d > 0 && d < 256) UpdateFlames(d);
    DrawFlames(x, target);
}

void TitleFlames::Close() {
    // Heat, palettes, timers and the last time are kept.
    m_coolingOffset = 0;
    m_pendingSparks = 0;
}

}  // namespace tvk::quellmark
