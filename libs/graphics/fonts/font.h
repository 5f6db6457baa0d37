#pragma once
// A drawable font: a font's metrics paired with its glyph sheet, once an
// atlas has placed the sheet, and the texture rectangle of each of the 256
// codes there. The sheet's placement is the engine's (sprite atlases sit
// above this library), so it is reached through FontGlyphSheet, which the
// engine implements; a font whose sheet is not placed yet has no texture
// and no UVs, and gets them on the first GetCharactersTexture after.
#include <cstdint>
#include <vector>

#include "math/geometry/rect.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class FontMetrics;

class FontGlyphSheet {
public:
    virtual ~FontGlyphSheet() = default;
    // The atlas texture and the sheet's rectangle in it (x, y, width,
    // height in texture coordinates); false while it is not placed.
    virtual bool GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const = 0;
};

class Font {
public:
    Font(const shared_ptr<FontMetrics>& metrics, const shared_ptr<FontGlyphSheet>& sheet);

    // The UV table from the sheet's placement; nothing while it has none.
    void UpdateUVs();
    // Only for codes of a computed table (a programming error otherwise,
    // which gives the zero rectangle).
    math::Rect<float> GetUV(unsigned int code) const;
    // Null while the sheet is not placed.
    const render::Texture* GetCharactersTexture();
    const FontMetrics& GetFontMetrics() const { return *m_fontMetrics; }
    const shared_ptr<FontMetrics>& GetFontMetricsShared() const { return m_fontMetrics; }

private:
    shared_ptr<FontMetrics> m_fontMetrics;
    shared_ptr<FontGlyphSheet> m_sheet;
    const render::Texture* m_charactersTexture = nullptr;
    std::vector<math::Rect<float>> m_uvs;
};

}  // namespace tvk::graphics
