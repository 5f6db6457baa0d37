#pragma once
// Vector fonts through FreeType: the loader holds the library, process-wide,
// and opens faces on TrueType data in memory; a source is one face at one
// pixel size, which measures the 256 codes of the code map, lays out their
// glyph sheet (rows of at most 400 pixels, glyphs 2 apart) and renders it
// as white ink in the alpha channel. The TrueType data comes from the store
// and is not trusted: a face that does not open makes an invalid source,
// and glyphs that do not load or render stay blank.
#include <cstdint>

#include "bytepacking/packet.h"
#include "graphics/fonts/font_metrics.h"
#include "tvl/shared_ptr.h"
#include "tvl/singleton.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tvk {
class RGBAImage;
}

namespace tvk::graphics {

class VectorFontSource;

class VectorFontLoader : public Singleton<VectorFontLoader> {
public:
    VectorFontLoader() = default;
    ~VectorFontLoader();

    // False (logged) when FreeType does not start.
    bool Initialise();
    bool IsInitialised() const { return m_library != nullptr; }
    // An invalid source when the data do not open as a face.
    VectorFontSource CreateFontSource(int32_t packId, const shared_ptr<Packet>& ttfData, uint8_t pixelSize);

private:
    FT_LibraryRec_* m_library = nullptr;
};

class VectorFontSource {
public:
    // The sheet is rendered at the pixel size times this.
    static inline float m_renderScaleFactor = 1.0f;
    static constexpr uint16_t SHEET_ROW_LIMIT = 400;

    VectorFontSource() = default;
    VectorFontSource(VectorFontLoader* loader, FT_FaceRec_* face, const shared_ptr<Packet>& ttfData, int32_t packId,
                     uint8_t pixelSize);
    ~VectorFontSource();
    VectorFontSource(VectorFontSource&& other) noexcept { *this = std::move(other); }
    VectorFontSource& operator=(VectorFontSource&& other) noexcept;
    VectorFontSource(const VectorFontSource&) = delete;
    VectorFontSource& operator=(const VectorFontSource&) = delete;

    bool IsValid() const { return m_loader != nullptr; }
    int32_t GetPackID() const { return m_packId; }
    uint8_t GetPixelSize() const { return m_pixelSize; }
    uint8_t GetRenderPixelSize() const { return m_renderPixelSize; }

    // Empty measures when the face cannot be sized.
    RuntimeGeneratedFontMetrics GenerateMetrics();
    // The sheet of width x height with every glyph at its position.
    bool RenderGlyphs(RGBAImage* image, uint16_t width, uint16_t height,
                      const fixed_vector<FontSheetPosition, 256>& positions);

private:
    bool SetPixelSize(uint8_t size);
    void Release();

    VectorFontLoader* m_loader = nullptr;
    FT_FaceRec_* m_fontFace = nullptr;
    shared_ptr<Packet> m_ttfData;  // the face reads it in place
    int32_t m_packId = -1;
    uint8_t m_pixelSize = 0;
    uint8_t m_renderPixelSize = 0;
};

}  // namespace tvk::graphics
