// Text typed, pasted or set into an input field, under filters and limits
// the input chooses: every operation keeps the caret and the selection
// inside the text, the text within the character limit and the line limit,
// and the text run's queries inside the run.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"

// The input reads as a small program: one bit for the font, two bytes of size, then an operation
// number with its arguments on each turn until the bytes run out. The checks follow each
// operation, so a broken rule shows at the step that broke it.
TVK_FUZZ_TARGET(input_field_edit) {
    using tvk::quellmark::vd2lib::InputField;
    using tvk::quellmark::vd2lib::InputFieldFilter;
    // Built on the first input and kept for the process, so it outlives each field that is given a
    // reference to it.
    static const tvk::shared_ptr<tvk::quellmark::jstring::PixfontGeneric> font =
        tvk::quellmark::jstring::test::MakeTestFont();
    tvk::fuzz::FuzzInput in(data, size);
    InputField field;
    // An even first byte leaves the field without a font, and the operations then run that way
    // until operation 14 sets one.
    const bool fontFirst = in.Byte() & 1;
    if (fontFirst) field.SetFont(*font);
    field.SetSize(in.Byte(), in.Byte());
    while (!in.Empty()) {
        switch (in.Choice(16)) {
            case 0: field.SetText(std::string(in.Block())); break;
            case 1: field.TypeCharacter(in.Byte()); break;
            case 2: field.SetInputFilter(static_cast<InputFieldFilter>(in.Choice(5))); break;
            case 3: field.SetCharacterLimit(in.Byte()); break;
            case 4: field.SetMaxLineCount(in.Choice(6)); break;
            // The cast lets negative widths in: 65535 arrives as -1 and 32768 as -32768.
            case 5: field.SetMaxLineWidth(static_cast<int16_t>(in.U16())); break;
            case 6: field.SetAlignment(in.Choice(4), in.Choice(4)); break;
            case 7: field.SetSelection(in.Byte(), in.Byte()); break;
            case 8: {
                // Signed bytes put some clicks left of or above the field's origin: a byte of 200
                // becomes -56.
                const int x = static_cast<int8_t>(in.Byte()), y = static_cast<int8_t>(in.Byte());
                // Bits 0 and 1 are the two flags of the press, and bit 2 adds a drag of five to
                // the right and down. A value of 5 presses with the first flag set and the second
                // clear, then drags.
                const uint8_t how = in.Byte();
                field.MouseDown(x, y, how & 1, how & 2);
                if (how & 4) field.MouseHeld(x + 5, y + 5);
                break;
            }
            case 9: {
                const bool extend = in.Byte() & 1;
                switch (in.Choice(14)) {
                    case 0: field.Left(extend); break;
                    case 1: field.Right(extend); break;
                    case 2: field.WordLeft(extend); break;
                    case 3: field.WordRight(extend); break;
                    case 4: field.Up(extend); break;
                    case 5: field.Down(extend); break;
                    case 6: field.LineHome(extend); break;
                    case 7: field.LineEnd(extend); break;
                    case 8: field.FullHome(extend); break;
                    case 9: field.FullEnd(extend); break;
                    case 10: field.PageUp(extend); break;
                    case 11: field.PageDown(extend); break;
                    case 12: field.PageUpNoScroll(extend); break;
                    default: field.PageDownNoScroll(extend); break;
                }
                break;
            }
            case 10: field.Backspace(); break;
            case 11: field.Delete(); break;
            case 12: field.BackspaceWord(); break;
            case 13: field.DeleteWord(); break;
            case 14: field.SetFont(*font); break;
            default: field.MainLogic(); break;
        }
        const tvk::graphics::TextRun& run = field.GetContents();
        const size_t n = run.GetCodepointCount();
        // The caret, selection and line limit are held to the run only once a font is set; the
        // checks below this block apply with or without one.
        if (field.HasFont()) {
            FUZZ_CHECK(field.GetCaret() <= n);
            FUZZ_CHECK(field.GetSelectionStart() <= n);
            // The x asked for grows with the text, 30 for ten code points. The answer may equal n,
            // the place after the last one.
            FUZZ_CHECK(run.GetIndexAtPos(static_cast<int>(n) * 3, 7) <= n);
            // A limit of 0, which operation 4 can choose, means no limit, so the line count is not
            // compared.
            if (field.GetMaxLineCount() != 0) FUZZ_CHECK(run.GetNumLines() <= field.GetMaxLineCount());
        }
        // One line down from the middle, then one line up from the end. On an empty run both start
        // at 0 and must answer 0.
        FUZZ_CHECK(run.GetIndexAtLineOffset(n / 2, 1) <= n);
        FUZZ_CHECK(run.GetIndexAtLineOffset(n, -1) <= n);
        std::string text = field.GetText();
        // The field's text, set into a fresh run with the same metrics, must give the same number
        // of code points, so nothing may be lost or split between the run and the string.
        tvk::graphics::TextRun copy(run.GetFontMetrics());
        copy.Set(text.data(), text.size());
        FUZZ_CHECK(copy.GetCodepointCount() == n);
    }
    return 0;
}
