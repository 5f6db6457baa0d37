#pragma once
// Writers of the newer engine's font-metrics records and of the glyph sheet
// a sprite font draws from. A record is the source type, then for a vector
// font the TrueType pack and pixel size, for a sprite font its flags, the
// glyph boxes, the sheet and its positions, the vertical spacing or the
// delta-coded kerning profiles, the four ascents and a scale divisor.
#include <array>
#include <cstdint>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct TypefaceFont;

struct EngineFontRecord {
    uint8_t type = 0;            // 0 sprite, 1 sprite with source, 2 vector; others are written as given
    int32_t sourcePackId = -1;   // types 1 and 2
    uint8_t pixelSize = 0;       // type 2
    bool complexKerning = false; // flags bit 0: profiles follow instead of the vertical spacing
    std::array<uint8_t, 256> widths{};
    std::array<uint8_t, 256> heights{};
    std::array<int8_t, 256> bearingY{};
    uint16_t sheetWidth = 0;
    uint16_t sheetHeight = 0;
    std::array<uint16_t, 256> sheetX{};
    std::array<uint16_t, 256> sheetY{};
    uint8_t verticalSpacing = 0;
    // Per code, heights[c] blank counts per row (plain values: the encoder
    // delta-codes them). Missing rows are written as 0.
    std::array<std::vector<int8_t>, 256> leftProfiles;
    std::array<std::vector<int8_t>, 256> rightProfiles;
    uint8_t upperCaseAscent = 0;
    uint8_t lowerCaseAscent = 0;
    uint8_t maxAscent = 0;
    uint8_t maxDescent = 0;
    uint8_t scale = 1;
};

Bytes EncodeEngineFontMetrics(const EngineFontRecord& record);

// A vector font's record: its measures come from the TrueType data in group
// trueTypeGroup of the TrueType archive, at pixelSize.
Bytes EncodeEngineVectorFont(int32_t trueTypeGroup, uint8_t pixelSize);

// A sprite font made from a rasterised typeface: each code's box is its
// advance wide (ink beyond it is cut) and as high as its ink, placed from the
// cell's top; the sheet holds the boxes in rows one pixel apart, white ink
// in the alpha channel, as a one-sprite all-colour RAW file.
struct EngineSpriteFont {
    EngineFontRecord record;
    Bytes sheet;
};
EngineSpriteFont EngineSpriteFontFromTypeface(const TypefaceFont& font);

}  // namespace tvk::cachegen
