/*
 * Places one field's text run in its box and paints it as three slices, before, inside and after
 * the selection, all measured from one shared origin so that they join up without further
 * arithmetic. The background goes down first, then the glyphs, then the cursor, under a clip
 * narrowed to the box and put back at the end. Nothing is kept between calls: scroll, selection
 * and blink state all come in with the layout.
 */
#include "quellclient/interfaces/input_field_renderer.h"

#include <algorithm>

#include "graphics/fonts/text_run.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

void InputFieldRenderer::Draw(const InputFieldLayoutParams& layout, const InputFieldColourParams& colours,
                              const ::tvk::graphics::TextRun& textRun, const jstring::PixfontGeneric* font,
                              graphics::Pix2D& pix) {
    if (font == nullptr) return;
    const int fontHeight = font->m_baseline;
    // Nine tenths of the font height, but no taller than the box: a height of 16 gives a cursor of
    // 14.
    const int cursorHeight = std::min(layout.height, static_cast<int>(static_cast<float>(fontHeight) * 0.9f));
    const int left = layout.x - layout.scrollX + textRun.GetLeftOffsetForHorizontalAlignment(layout.width);
    const int baseline =
        layout.y - layout.scrollY + textRun.GetTopOffsetForVerticalAlignment(layout.height) + fontHeight;

    graphics::ClipRecord saved;
    pix.SaveClipping(saved);
    pix.SetSubClipping(layout.x, layout.y, layout.x + layout.width, layout.y + layout.height);

    const size_t count = textRun.GetCodepointCount();
    // The cursor end may lie after the other end, so the two are sorted: start 7 and end 3 give a
    // = 3, b = 7.
    const size_t a = static_cast<size_t>(std::min(layout.selectionStart, layout.selectionEnd));
    const size_t b = static_cast<size_t>(std::max(layout.selectionStart, layout.selectionEnd));
    // Clamping to the count keeps stale indices inside the run: with 5 code points, a = 3 and b =
    // 9, the slices are 0 to 3, 3 to 5 and an empty one at 5.
    const ::tvk::graphics::TextRunSlice before = textRun.Slice(0, std::min(a, count));
    const ::tvk::graphics::TextRunSlice selected = textRun.Slice(std::min(a, count), std::min(b, count));
    const ::tvk::graphics::TextRunSlice after = textRun.Slice(std::min(b, count), count);
    // Taken from the unsorted start, since the cursor sits at that end even when the selection
    // runs backwards.
    const ::tvk::graphics::TextRunSlice cursor =
        textRun.Slice(0, std::min(static_cast<size_t>(layout.selectionStart), count));

    // Filled before the glyphs are drawn, or it would cover them.
    if (!selected.IsEmpty()) {
        const int rowHeight = font->m_maxAscent + font->m_maxDescent;
        for (const ::tvk::graphics::TextRunCharacter& c : selected)
            pix.FillRect(left + c.x, baseline - fontHeight + c.y, textRun.GetCharacterAdvance(c, false), rowHeight,
                         colours.selectionBackgroundColour);
    }
    const int shadow = colours.shadowColour;
    font->DrawTextRunSlice(before, left, baseline, static_cast<int>(colours.textColour), shadow, pix, -1);
    font->DrawTextRunSlice(selected, left, baseline, static_cast<int>(colours.selectedTextColour), shadow, pix, -1);
    font->DrawTextRunSlice(after, left, baseline, static_cast<int>(colours.textColour), shadow, pix, -1);

    if (layout.cursorVisible) {
        const std::pair<int, int> p = cursor.GetLastCursorPosition();
        const int x = left + p.first;
        const int y = baseline + p.second;
        pix.VLine(x, y - cursorHeight, cursorHeight, colours.textColour);
        if (shadow != -1) pix.VLine(x + 1, y - cursorHeight + 1, cursorHeight, static_cast<uint32_t>(shadow));
    }
    pix.RestoreClipping(saved);
}

}  // namespace tvk::quellmark
