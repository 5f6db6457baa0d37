// Bytes from the TrueType archive opened as a vector font face, measured,
// laid out and rendered: a face that does not open makes an invalid source,
// measures keep the vertical spacing and sheet rules, and rendering stays
// inside the sheet it was given.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "graphics/fonts/vector_font_source.h"
#include "image/rgba_image.h"

TVK_FUZZ_TARGET(vector_font_data) {
    using namespace tvk::graphics;
    if (VectorFontLoader::InstancePtr() == nullptr) {
        new VectorFontLoader();  // the singleton owns it
        VectorFontLoader::Instance().Initialise();
    }
    tvk::fuzz::FuzzInput in(data, size);
    const uint8_t pixelSize = in.Byte();
    const std::string_view rest = in.Rest();
    auto ttf = tvk::make_shared<tvk::Packet>(std::vector<uint8_t>(rest.begin(), rest.end()));
    VectorFontSource source = VectorFontLoader::Instance().CreateFontSource(1, ttf, pixelSize);
    if (!source.IsValid()) return 0;
    const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
    FUZZ_CHECK(m.glyphInfo.empty() || m.glyphInfo.size() == 256);
    FUZZ_CHECK(m.verticalSpacing == int(m.maxAscent) + int(m.maxDescent));
    if (m.fontSheetPositions.empty()) return 0;
    FUZZ_CHECK(m.fontSheetPositions.size() == 256);
    for (const FontSheetPosition& p : m.fontSheetPositions) {
        // A glyph wider than a row still starts one at x = 2.
        FUZZ_CHECK(p.x + p.width <= VectorFontSource::SHEET_ROW_LIMIT || p.x == 2);
    }
    // Huge faces make sheets no atlas takes; rendering them only costs time.
    if (size_t(m.fontSheetWidth) * m.fontSheetHeight > (size_t(1) << 22)) return 0;
    tvk::RGBAImage sheet;
    if (source.RenderGlyphs(&sheet, m.fontSheetWidth, m.fontSheetHeight, m.fontSheetPositions)) {
        FUZZ_CHECK(sheet.GetWidth() == m.fontSheetWidth && sheet.GetHeight() == m.fontSheetHeight);
    }
    return 0;
}
