// A vector font's whole sheet (the 256 glyphs measured, laid out and
// rendered into an image) against FreeType rendering the same glyphs alone,
// at 12 to 32 pixels.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "cachegen/fixture_source.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/vector_font_source.h"
#include "image/rgba_image.h"
#include "support/baseline.h"

namespace tvk::bench {
namespace {

using namespace graphics;

void BM_VectorFontSheet(benchmark::State& state) {
    // Only a loader made here is destroyed at the end; one that already existed is left in place.
    const bool ownLoader = VectorFontLoader::InstancePtr() == nullptr;
    if (ownLoader) {
        new VectorFontLoader();  // owned by its singleton
        VectorFontLoader::Instance().Initialise();
    }
    cachegen::Bytes bytes;
    cachegen::ReadFileBytes(cachegen::kSansTypeface, bytes);
    const auto face = tvk::make_shared<Packet>(std::move(bytes));
    // Sizes must fit in 8 bits: 32 does, 256 would wrap to 0.
    const uint8_t size = uint8_t(state.range(0));
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face plain = nullptr;
    // FreeType reads these bytes in place without copying them, so the packet must outlive the
    // face.
    FT_New_Memory_Face(library, face->GetDataPtr(), FT_Long(face->GetSize()), 0, &plain);
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(plain, 0, size);
    CompareWithBaseline(
        state,
        [&] {
            // Source and metrics are made anew in each call, so their cost is timed too; rendering
            // needs the sheet size and glyph positions from the metrics.
            VectorFontSource source = VectorFontLoader::Instance().CreateFontSource(1, face, size);
            const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
            RGBAImage sheet;
            source.RenderGlyphs(&sheet, m.fontSheetWidth, m.fontSheetHeight, m.fontSheetPositions);
            benchmark::DoNotOptimize(sheet.GetColourDataPtr());
        },
        [&] {
            for (uint32_t c = 0; c < 256; ++c) {
                // Loads the hinted outline only; the bitmap comes from the render call below, in a
                // slot the next load reuses.
                FT_Load_Char(plain, FontHelpers::FromCodeMap(c), FT_LOAD_FORCE_AUTOHINT);
                FT_Render_Glyph(plain->glyph, FT_RENDER_MODE_NORMAL);
                benchmark::DoNotOptimize(plain->glyph->bitmap.buffer);
            }
        });
    // The face goes first, since closing the library would free it as well.
    FT_Done_Face(plain);
    FT_Done_FreeType(library);
    if (ownLoader) VectorFontLoader::Destroy();
}
BENCHMARK(BM_VectorFontSheet)->Arg(12)->Arg(20)->Arg(32)->UseManualTime();

}  // namespace
}  // namespace tvk::bench
