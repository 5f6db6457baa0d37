// The world map's two costs over a 4 x 4-square area written by the
// geography writer: pre-rendering every square of the area at scales 1, 4
// and 8 (squares a second; the cache is emptied before each pass), and one
// frame's blit of the cached scale-8 images through the renderer against
// QuickPlotSprite of the same images at the same places in the same rounds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cachegen/map_square_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/worldmap/worldmap_renderer.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::vd2lib::worldmap;
using tvk::cachegen::Bytes;
using tvk::quellmark::graphics::test::NamedGroup;
using tvk::quellmark::graphics::test::SpriteArchive;

// Builds a small synthetic map area in memory and times the renderer painting it, first with an
// empty image cache and then with a filled one. Area encodes the squares, packs them into three
// archives and has the renderer load them; both benchmarks then call RenderMap on a canvas over
// their own pixel array. The cache of rendered squares is reached through static calls and is not
// owned by an Area, so each benchmark empties it at the end to keep its images from the next one.
constexpr int kSquares = 4;

// Each channel is a ramp of its own slope that wraps at 256: pixel 100 gets 300 & 255 = 44, 400 &
// 255 = 144 and 500 & 255 = 244.
Bytes GroundPicture() {
    tvk::cachegen::PngFixture png;
    png.width = png.height = 64;
    png.colourType = 2;
    for (int i = 0; i < 64 * 64; ++i)
        for (int c = 0; c < 3; ++c) png.samples.push_back(uint16_t((i * (c + 3)) & 255));
    return tvk::cachegen::EncodePngFixture(png);
}

// Ground with shaped overlays scattered over it, so every tile kind paints.
Bytes Ground() {
    tvk::cachegen::GroundSquare g;
    for (int x = 0; x < 64; ++x) {
        for (int z = 0; z < 64; ++z) {
            tvk::cachegen::GroundTile& t = g.At(0, x, z);
            t.underlay = 1;
            // Picks one z in five for each x. Tile (1, 1) gives 10 % 5 = 0, so it gets overlay 1 +
            // 2 = 3, shape 2 and rotation 1; overlays stay within 1 to 3, shapes within 0 to 11
            // and rotations within 0 to 3.
            if ((x * 7 + z * 3) % 5 == 0) {
                t.overlay = 1 + (x + z) % 3;
                t.shape = (x + z) % 12;
                t.rotation = x & 3;
            }
        }
    }
    return tvk::cachegen::EncodeGround(g);
}

// Member order matters: members are destroyed in reverse, so the renderer goes before the fonts
// and archives it was constructed with.
struct Area {
    std::unique_ptr<SpriteArchive> details, geography, ground;
    MapFontMap fonts;
    std::unique_ptr<WorldmapRenderer> renderer;

    Area() {
        // This local hides the member of the same name, which is why the archive is reached
        // through this->ground below.
        const Bytes ground = Ground();
        std::vector<Bytes> entries;
        std::vector<NamedGroup> geographyGroups, groundGroups;
        for (int i = 0; i < kSquares * kSquares; ++i) {
            // Column is i % 4 and row is i / 4: square 6 has source 52, 51 and display 12, 11.
            MapSquareData square(0, 1, 50 + i % kSquares, 50 + i / kSquares, 10 + i % kSquares, 10 + i / kSquares);
            // The id equals the position at which this square's geography group is pushed, and it
            // is set before the square goes to either encoder.
            square.SetAreaGeographyPackID(i, 0);
            geographyGroups.push_back({"g" + std::to_string(i),
                                       {{"", tvk::cachegen::EncodeWorldmapGeography(square, ground, {0})}}});
            groundGroups.push_back({"p" + std::to_string(i), {{"", GroundPicture()}}});
            entries.push_back(tvk::cachegen::EncodeWorldmapCompositeEntry(square));
        }
        tvk::cachegen::WorldmapAreaSource source;
        source.name = "main";
        source.background = 0x203040;
        // These bounds spell out the 4 x 4 squares, 50 to 53 and 10 to 13, so they must change
        // together with kSquares.
        source.subareas = {{0, 0, 1, {50, 50, 53, 53, 10, 10, 13, 13}}};
        Bytes record;
        std::string error;
        tvk::cachegen::EncodeWorldmapArea(source, record, error);
        details = std::make_unique<SpriteArchive>(
            19, std::vector<NamedGroup>{{"details", {{"main", record}}},
                                        {"compositemap", {{"main", tvk::cachegen::EncodeWorldmapCompositeMap(
                                                                       entries, {}, {})}}}});
        geography = std::make_unique<SpriteArchive>(18, geographyGroups);
        this->ground = std::make_unique<SpriteArchive>(20, groundGroups);
        renderer = std::make_unique<WorldmapRenderer>(nullptr, fonts, geography->archive, this->ground->archive);
        // The name must match the "main" files in both groups of the details archive.
        renderer->ExtractData(*details->archive, "main", true);
    }
};

void BM_WorldmapPrerenderArea(benchmark::State& state) {
    const int scale = int(state.range(0));
    Area area;
    // One tile covers scale x scale pixels, so the canvas side is 256 at scale 1 and 2048 at scale
    // 8.
    const int pixels = kSquares * 64 * scale;
    tvk::SharedArray<uint32_t> target(size_t(pixels) * size_t(pixels));
    tvk::quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(target, pixels, pixels);
    const int tiles = kSquares * 64;
    // The first pass asks for the ground pictures.
    area.renderer->RenderMap(0, 0, tiles, tiles, 0, 0, pixels, pixels, canvas);
    for (auto _ : state) {
        // Runs inside the timed loop, so the cost of emptying the cache is part of the result.
        RenderedMapSquare::ResetCaches();
        area.renderer->RenderMap(0, 0, tiles, tiles, 0, 0, pixels, pixels, canvas);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["squares_per_second"] =
        benchmark::Counter(double(state.iterations()) * kSquares * kSquares, benchmark::Counter::kIsRate);
    RenderedMapSquare::ResetCaches();
}
BENCHMARK(BM_WorldmapPrerenderArea)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_WorldmapBlitScale8(benchmark::State& state) {
    Area area;
    // A 1024 x 768 view of 128 x 96 tiles: 3 x 2 squares and parts of others.
    const int width = 1024, height = 768;
    tvk::SharedArray<uint32_t> target(size_t(width) * size_t(height));
    tvk::quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(target, width, height);
    // 1024 / 128 and 768 / 96 both give 8 pixels a tile, the scale asked of the cache below.
    const int x0 = 40, z0 = 30, x1 = x0 + 128, z1 = z0 + 96;
    // Has to run before the lookup below, which only collects images that are already cached.
    for (int frame = 0; frame < 2; ++frame) area.renderer->RenderMap(x0, z0, x1, z1, 0, 0, width, height, canvas);
    struct Placed {
        tvk::shared_ptr<tvk::quellmark::graphics::Pix32> image;
        int x, y;
    };
    std::vector<Placed> placed;
    for (int sx = 0; sx < kSquares; ++sx) {
        for (int sz = 0; sz < kSquares; ++sz) {
            auto image = RenderedMapSquare::GetCachedRenderedMapSquareSprite(10 + sx, 10 + sz, 8);
            if (!image) continue;
            // Map z grows upwards while canvas y grows downwards, so a square's top edge comes
            // from its far side, sz * 64 + 64. Square (0, 0) lands at x = -320, y = 768 - 34 * 8 =
            // 496, and square (1, 1) at x = 192, y = -16, partly above the canvas.
            placed.push_back({image, (sx * 64 - x0) * 8, height - (sz * 64 + 64 - z0) * 8});
        }
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            area.renderer->RenderMap(x0, z0, x1, z1, 0, 0, width, height, canvas);
            benchmark::DoNotOptimize(target.data());
        },
        [&] {
            for (const Placed& p : placed) canvas.QuickPlotSprite(*p.image, p.x, p.y);
            benchmark::DoNotOptimize(target.data());
        });
    RenderedMapSquare::ResetCaches();
}
BENCHMARK(BM_WorldmapBlitScale8);

}  // namespace
