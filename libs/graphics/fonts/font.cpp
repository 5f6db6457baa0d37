/*
 * Glyph rectangles given in sheet pixels are turned into atlas texture coordinates, one for each
 * of 256 codes. The constructor tries this at once, and GetCharactersTexture tries again for as
 * long as no texture is known. Callers therefore ask for the texture first and read GetUV only
 * when it is not null.
 */
#include "graphics/fonts/font.h"

#include "core/assert.h"
#include "graphics/fonts/font_metrics.h"

namespace tvk::graphics {

Font::Font(const shared_ptr<FontMetrics>& metrics, const shared_ptr<FontGlyphSheet>& sheet)
    : m_fontMetrics(metrics), m_sheet(sheet) {
    TVK_ASSERT_MSG(m_fontMetrics, "m_fontMetrics");
    UpdateUVs();
}

void Font::UpdateUVs() {
    TVK_ASSERT_MSG(m_sheet, "m_spriteReference");
    const render::Texture* texture = nullptr;
    math::Rect<float> placed;
    if (!m_sheet || !m_sheet->GetPlacement(texture, placed) || texture == nullptr) return;
    const FontMetrics& metrics = *m_fontMetrics;
    const float sheetWidth = float(metrics.GetFontSheetWidth());
    const float sheetHeight = float(metrics.GetFontSheetHeight());
    // A sheet pixel in texture coordinates.
    const float du = sheetWidth > 0.0f ? placed.width / sheetWidth : 0.0f;
    const float dv = sheetHeight > 0.0f ? placed.height / sheetHeight : 0.0f;
    m_uvs.resize(256);
    for (unsigned int code = 0; code < 256; ++code) {
        const FontSheetPosition p = metrics.GetFontSheetPosition(int(code));
        // With a sheet 256 wide placed at x 0.25 with width 0.5, a glyph at pixel 64 starts at 64
        // * 0.5 / 256 + 0.25 = 0.375.
        m_uvs[code] = math::Rect<float>(float(p.x) * du + placed.x, float(p.y) * dv + placed.y, float(p.width) * du,
                                        float(p.height) * dv);
    }
    // Set last, so a texture that is not null implies a full table.
    m_charactersTexture = texture;
}

math::Rect<float> Font::GetUV(unsigned int code) const {
    TVK_ASSERT(code < m_uvs.size());
    if (code >= m_uvs.size()) return math::Rect<float>::ZERO;
    return m_uvs[code];
}

const render::Texture* Font::GetCharactersTexture() {
    if (m_sheet && m_charactersTexture == nullptr) UpdateUVs();
    return m_charactersTexture;
}

}  // namespace tvk::graphics
