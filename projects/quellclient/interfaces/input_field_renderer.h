#pragma once
// Paints an input field: the text before, inside and after the selection,
// the selection's background behind its glyphs and the cursor, clipped to
// the field's box. Called by the interface drawing with the field's text
// run and font.
#include <cstdint>
#include <cstddef>

namespace tvk::graphics {
class TextRun;
}
namespace tvk::quellmark::jstring {
class PixfontGeneric;
}
namespace tvk::quellmark::graphics {
class Pix2D;
}

namespace tvk::quellmark {

struct InputFieldLayoutParams {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    // Code-point indices; the cursor is drawn at the start.
    uint64_t selectionStart = 0;
    uint64_t selectionEnd = 0;
    bool cursorVisible = false;
};

struct InputFieldColourParams {
    uint32_t textColour = 0;
    int32_t shadowColour = -1;  // -1 none
    uint32_t selectedTextColour = 0;
    uint32_t selectionBackgroundColour = 0;
};

class InputFieldRenderer {
public:
    // Nothing without a font. The canvas's clipping is restored afterwards.
    static void Draw(const InputFieldLayoutParams& layout, const InputFieldColourParams& colours,
                     const ::tvk::graphics::TextRun& textRun, const jstring::PixfontGeneric* font,
                     graphics::Pix2D& pix);
};

}  // namespace tvk::quellmark
