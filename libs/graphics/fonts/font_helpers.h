#pragma once
// The code map of the text code: Unicode code points to the 256 codes a
// font's glyph tables are indexed by, which is Windows code page 1252. The
// measuring half of the text code: marked-up UTF-8 text laid out with a
// font's metrics exactly as drawing lays it out (line widths, word wrap,
// truncation, the vertical placement of a block, carets and clicks). And
// the drawing half: one line, an aligned line, a wrapped block in a box,
// glyph by glyph with the markup applied, into a TextDrawTarget.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class Font;
class FontMetrics;
class SpriteAtlasReference;
class TextDrawTarget;
class TextProperties;
class TextRunSlice;

// What text needs of a sprite that an atlas holds: the atlas texture, the
// sprite's texture rectangle (x, y, width, height), its size in pixels and
// its left margin. Sprite atlases belong to the engine above this library,
// which installs the reader (FontHelpers::m_readSpritePlacement).
struct TextSpritePlacement {
    const render::Texture* texture = nullptr;
    math::Rect<float> uv;
    int32_t width = 0;
    int32_t height = 0;
    int32_t leftMargin = 0;
};
// False while the sprite is in no atlas.
using TextSpritePlacementReader = bool (*)(const SpriteAtlasReference& reference, TextSpritePlacement& out);

// Only the low 8 bits are looked at.
class TextFlags {
public:
    enum : uint32_t {
        DEFAULT = 0,
        IGNORE_TAGS = 1,      // "<" and ">" are ordinary characters
        BREAK_ANYWHERE = 2,   // wrap before the overflowing character, never at an earlier space
        KEEP_WRAP_SPACE = 4,  // a line broken at a space keeps the space at its end
    };
    constexpr TextFlags() = default;
    constexpr TextFlags(uint32_t flags) : m_flags(flags) {}
    void SetFlag(uint32_t flag) { m_flags |= flag; }
    void ClearFlag(uint32_t flag) { m_flags &= ~flag; }
    bool HasFlag(uint32_t flag) const { return (m_flags & flag & 0xFF) == (flag & 0xFF); }
    uint32_t Get() const { return m_flags; }

private:
    uint32_t m_flags = DEFAULT;
};

// Horizontal: left, centre, right, justify. Vertical: top, centre, bottom,
// lines spread over the box.
enum class FontAlign : uint8_t { LEFT_TOP = 0, CENTRE = 1, RIGHT_BOTTOM = 2, JUSTIFY_SPREAD = 3 };

// Wrapped lines are views into the text that was split.
using FontLines = fixed_vector<std::string_view, 10>;

// A sprite tag's "S" or "S,I"; the index is 0 when absent. False when either
// part is not a decimal number.
bool ParseSpriteData(std::string_view text, int& sprite, int& index);

class FontHelpers {
public:
    static constexpr uint32_t ltCharCode = 60;
    static constexpr uint32_t gtCharCode = 62;
    static constexpr uint32_t spaceCharCode = 32;
    static constexpr uint32_t nbspCharCode = 160;
    static constexpr uint32_t shyCharCode = 173;
    static constexpr uint32_t timesCharCode = 215;
    static constexpr uint32_t euroCharCode = 128;
    static constexpr uint32_t copyCharCode = 169;
    static constexpr uint32_t regCharCode = 174;
    static constexpr uint32_t hyphenCharCode = 45;
    static constexpr uint32_t newlineCharCode = 10;
    static constexpr uint32_t tabCharCode = 9;

    // 1-127 and 160-255 are themselves, the code page's 27 characters at
    // 128-159 go there, everything else (0 included) is "?".
    static uint32_t ToCodeMap(uint32_t codePoint);
    // The inverse; 0 and the five codes the code page leaves undefined give "?".
    static uint32_t FromCodeMap(uint32_t code);
    // Tab, newline, 32-127, 160-255 and the code page's extras.
    static bool IsDrawableCodepoint(uint32_t codePoint);
    // The character a whole tag text ("lt", "nbsp", ...) stands for.
    static std::optional<uint32_t> ConvertTagCharCodes(std::string_view tag);

    // The markup state of one draw: tags change it left to right and "<br>"
    // resets it. Colours are 0xRRGGBBAA; 0xFFFFFFFF is "no line".
    struct FontState {
        static constexpr uint32_t NONE = 0xFFFFFFFFu;
        uint32_t m_strikethroughColour = NONE;
        uint32_t m_underlineColour = NONE;
        uint32_t m_colour = 0xFFFFFFFFu;
        uint32_t m_baseColour = 0xFFFFFFFFu;
        int32_t m_extraSpaceWidth = 0;
        bool m_shadowOn = false;
        uint32_t m_shadowColour = 0;
        uint32_t m_baseShadowColour = 0;

        void ResetState(uint32_t colour, std::optional<uint32_t> shadowColour);
        void ResetState(const TextProperties& properties);
        // One tag without its brackets; tags it does not know change nothing.
        // A shadow is switched on only by "br".
        void UpdateState(std::string_view tag);
    };

    // When 0 or more, the byte length every truncation keeps.
    static inline int32_t m_overrideTruncatedStringLength = -1;
    // When 0 or more, the wrap width of every wrapped block.
    static inline int32_t m_overrideDrawAutoWrapWidth = -1;
    // Glyphs of fonts that are not vector fonts are drawn in this colour
    // while set, to find them on screen.
    static inline bool m_highlightNonVectorFonts = false;
    static constexpr uint32_t HIGHLIGHT_COLOUR = 0xCC11FFFFu;

    // One moderator icon as "img=" tags address it.
    struct ModIconReference {
        int32_t m_width = 0;
        int32_t m_height = 0;
        shared_ptr<SpriteAtlasReference> m_spriteReference;
    };
    // Takes the icons over, process-wide; Shutdown empties them.
    static void SetModIcons(Array<ModIconReference>&& icons) { m_modIcons = std::move(icons); }
    static const Array<ModIconReference>& GetModIcons() { return m_modIcons; }

    static inline Array<ModIconReference> m_modIcons;
    // Resolves "sprite=S,I" tags: fills the reference for (S, I), false when
    // there is no such sprite.
    using SpriteReferenceCallback = std::function<bool(ModIconReference&, int sprite, int index)>;
    static inline SpriteReferenceCallback m_callbackGetSpriteReference;
    static inline TextSpritePlacementReader m_readSpritePlacement = nullptr;

    // An icon or sprite embed as drawn with a font: where its picture is and
    // its size on the line.
    struct Embed {
        TextSpritePlacement placement;
        int32_t width = 0;
        int32_t height = 0;
        int32_t referenceHeight = 0;  // the icon's or the callback's height
    };
    // "img=N" (the tag text without brackets) of a set icon in an atlas.
    static bool ResolveIconEmbed(std::string_view tag, Embed& out);
    // "sprite=S[,I]" through the callback, sized to the font's ascent plus
    // descent; logged as drawing logs it when log is set.
    static bool ResolveSpriteEmbed(std::string_view tag, const FontMetrics& metrics, bool log, Embed& out);

    // Per code point of a text, where its glyph moves from the pen.
    using Offsets = fixed_vector<std::pair<int32_t, int32_t>, 256>;

    void Initialise(TextDrawTarget* target) { m_target = target; }
    void Shutdown() {
        m_target = nullptr;
        m_modIcons = Array<ModIconReference>();
    }
    const FontState& GetState() const { return m_state; }

    // Drawing. x is the left edge and y the top of the line; returns the
    // drawn width (0 for empty text).
    int DrawString(std::string_view text, int x, int y, unsigned int width, const TextProperties& properties);
    // One non-empty line aligned at x (centred on it, ending at it, or
    // justified into width); the markup state is the caller's.
    int DrawAlignedString(std::string_view text, int x, int y, int width, const Offsets* offsets,
                          const TextProperties& properties);
    // A wrapped block in the box, aligned both ways; the last line that fits
    // ends in an ellipsis when lines were dropped. maxLines: a given 0 is no
    // limit, none is as many as the box holds.
    void DrawStringMultiline(std::string_view text, int x, int y, int width, int height, const int* maxLines,
                             const TextProperties& properties);
    // One line at the point where (position, 1) times b times a lands in
    // the draw target's viewport (clip space x and y from -1 to 1, y not
    // flipped); nothing when it lands behind the eye (w <= 0).
    void DrawStringIn3DSpace(const math::Vector3T<float>& position, const math::Matrix44T<float>& a,
                             const math::Matrix44T<float>& b, const char* text, size_t length,
                             const TextProperties& properties);
    // Markup is always read here, whatever the flags.
    int DrawStringCustomOffsets(std::string_view text, int x, int y, int width, const Offsets& offsets,
                                const TextProperties& properties);
    // The common core: y is the base line.
    int DrawStringInner(std::string_view text, int x, int y, const Offsets* offsets,
                        const TextProperties& properties);
    void DrawLetter(uint32_t code, int x, int y, uint32_t colour, Font& font, const render::Texture* texture);
    // A laid-out run without markup, hidden characters as "*", at (x, y);
    // with maxY not -1 it stops at the first character below maxY and
    // returns that character's position, else the slice's last cursor
    // position (run coordinates both).
    std::pair<int, int> DrawTextRunSlice(const TextRunSlice& slice, int x, int y, const TextProperties& properties,
                                         int maxY);

    // (height, lines) of the text wrapped at width with the properties.
    static std::pair<int, int> PredictHeightAndLines(std::string_view text, int width,
                                                     const TextProperties& properties);

    // Measuring. An element is a whole tag ("<" to the next ">") or one code
    // point; without markup every code point is one. Advances pos past the
    // next element and returns its length (1 for a character, the byte count
    // for a tag) and code (the code-map code, 0 for a tag). A "<" never
    // closed is the character 60 and pos goes on just after it.
    static std::pair<int, uint32_t> GetNextElementLength(std::string_view text, size_t& pos, TextFlags flags);
    // The element's width after previous, and the previous code for the
    // next element (0 after a tag).
    static std::pair<int, uint32_t> GetElementWidth(std::string_view element, uint32_t previous, uint32_t code,
                                                    const FontMetrics& metrics);
    // One line; tabs count as their glyph's advance.
    static int GetStringWidth(std::string_view text, const FontMetrics& metrics, bool ignoreTags);
    // The pixels to add to each space outside tags to fill the box; 0
    // without spaces, negative when the text is wider than the box.
    static int CalculateExtraSpaceWidthForJustify(std::string_view text, int textWidth, int boxWidth, bool ignoreTags);
    static int GetEllipsisWidth(const FontMetrics& metrics);
    // Word wrap: breaks at the last space (dropped unless KEEP_WRAP_SPACE)
    // or after the last hyphen before the overflow, and after every "<br>"
    // (which stays at its line's end). No wrap width, or 0, wraps only at
    // "<br>". Returns the number of lines.
    static int SplitString(FontLines& lines, std::string_view text, const FontMetrics& metrics, const int* wrapWidth,
                           TextFlags flags);
    // The text, or, when it overflows maxWidth (or forceEllipsis), the
    // elements that fit before an ellipsis followed by "...". text may be a
    // view into out.
    static void TruncateString(std::string& out, std::string_view text, const FontMetrics& metrics, int maxWidth,
                               TextFlags flags, bool forceEllipsis);
    // The first base line of rows lines in a box of height at y; spreading
    // widens lineSpacing.
    static int GetAlignedYOffset(const FontMetrics& metrics, FontAlign align, int& lineSpacing, int height, int rows,
                                 int y);

    static int PredictLines(std::string_view text, int wrapWidth, const FontMetrics& metrics, TextFlags flags);
    // Empty when there is no such line.
    static std::string GetPredictLinesLine(std::string_view text, int wrapWidth, const FontMetrics& metrics,
                                           int lineIndex, TextFlags flags);
    // The widest wrapped line.
    static int PredictWidthMultiLine(std::string_view text, int wrapWidth, const FontMetrics& metrics,
                                     TextFlags flags);
    // The x of code point index on one line.
    static int PredictCharPosAtIndex(std::string_view text, const FontMetrics& metrics, int index, bool ignoreTags);
    // The (x, base line) of code point index in the wrapped text.
    static std::pair<int, int> PredictCharPosAtIndexMultiline(std::string_view text, int wrapWidth, int index,
                                                              const FontMetrics& metrics, TextFlags flags,
                                                              std::optional<int> lineSpacing = std::nullopt);
    // The code point index at (x, y) of the wrapped text; a click on the left
    // half of a character lands before it.
    static int PredictCharAtPosMultiline(std::string_view text, const int* wrapWidth, int x, int y,
                                         const FontMetrics& metrics, TextFlags flags,
                                         std::optional<int> lineSpacing = std::nullopt);

private:
    // An embed's picture, its top at top, untinted.
    void DrawEmbed(const Embed& embed, int x, int top);
    // Underline and strikethrough of one character advance wide.
    void DrawLines(int x, int baseLine, int advance, const FontMetrics& metrics);

    FontState m_state;
    TextDrawTarget* m_target = nullptr;
};

}  // namespace tvk::graphics
