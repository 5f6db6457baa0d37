#pragma once
// The fire burning on both sides of the title screen: a 128 x 256 grid of
// heat that rises one row per step, is cooled by a scrolling cooling map with
// glyph shapes punched into it, re-seeded at the bottom, spread by a box blur
// and drawn with a wobble and a palette that now and then fades to green or
// blue. One object serves both flames: the first RenderFlames of a frame
// advances the fire, a second with the same time only draws it again.
// The grids live inside the object (about half a megabyte): allocate it.
#include <array>
#include <cstdint>

#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics {
class Pix2D;
}

namespace tvk::quellmark {

class TitleFlames {
public:
    static constexpr int WIDTH = 128;
    static constexpr int HEIGHT = 256;
    static constexpr int CELLS = WIDTH * HEIGHT;
    // Glyphs are picked by a random index below this; fewer images simply
    // leave some cooling maps without a glyph.
    static constexpr int GLYPH_CHOICES = 12;

    using Palette = std::array<uint32_t, 256>;
    using Grid = std::array<int32_t, CELLS>;

    explicit TitleFlames(Array<graphics::Pix8>&& images);
    TitleFlames(const TitleFlames&) = delete;
    TitleFlames& operator=(const TitleFlames&) = delete;

    // Advances the fire by the ticks since the previous call (none on the
    // first call, for a step backwards or for a jump of 256 ticks or more)
    // and draws it with its left edge at column x. `time` is the client's
    // logic tick counter; its parity also decides whether sparks and the blur
    // run on a single step.
    void RenderFlames(int x, int time, graphics::Pix2D& target);
    void Close();

    // The steps RenderFlames is made of.
    void SetupFire();
    // Null: a cooling map without a glyph.
    void GenerateFlameCoolingMap(const graphics::Pix8* image);
    // 1 <= steps <= 255.
    void UpdateFlames(int steps);
    void DrawFlames(int x, graphics::Pix2D& target);
    void DoBlend(int timer, const Palette& other);
    void DrawSingleFlame(graphics::Pix2D& target, int x);
    // a moved toward b by weight / 256, per channel.
    static int Merge(int a, int b, int weight);
    // The flame buffer spread by a box of the given radius, through the blur
    // buffer; its cost does not grow with the radius.
    void Blur(int radius);

    const Palette& GetFirePalette() const { return m_firePalette; }
    const Palette& GetGreenPalette() const { return m_greenPalette; }
    const Palette& GetBluePalette() const { return m_bluePalette; }
    const Palette& GetCurrentPalette() const { return m_currentPalette; }
    const Grid& GetFlameBuffer() const { return m_flame; }
    const Grid& GetCoolingMap() const { return m_cooling; }
    const std::array<int32_t, HEIGHT>& GetRowOffsets() const { return m_rowOffsets; }
    int GetGreenTimer() const { return m_greenTimer; }
    int GetBlueTimer() const { return m_blueTimer; }
    int GetCoolingOffset() const { return m_coolingOffset; }
    int GetPendingSparks() const { return m_pendingSparks; }
    int GetSineCounter() const { return m_sineCounter; }
    void SetFlameBufferForTesting(const Grid& grid) { m_flame = grid; }
    void SetTimersForTesting(int green, int blue) {
        m_greenTimer = green;
        m_blueTimer = blue;
    }
    void SetTickForTesting(int tick) { m_tick = tick; }

private:
    Array<graphics::Pix8> m_images;
    std::array<int32_t, HEIGHT> m_rowOffsets{};
    int32_t m_sineCounter = 0;
    Palette m_currentPalette{};
    Palette m_firePalette{};
    Palette m_greenPalette{};
    Palette m_bluePalette{};
    int32_t m_greenTimer = 0;
    int32_t m_blueTimer = 0;
    Grid m_flame{};
    Grid m_blur{};
    Grid m_cooling{};
    Grid m_coolingScratch{};
    int32_t m_coolingOffset = 0;
    int32_t m_pendingSparks = 0;
    int32_t m_lastTime = 0;
    int32_t m_tick = 0;  // the time of the current RenderFlames call
};

}  // namespace tvk::quellmark
