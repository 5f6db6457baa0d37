#pragma once
// Writers of the config records of what is drawn over entities: hitmark
// types and head bar types. Set fields become their opcodes in table
// order; raw is appended before the closing 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvk::cachegen {

struct HitmarkMulti {
    uint16_t varbit = 0xFFFF;
    uint16_t varp = 0xFFFF;
    std::optional<uint16_t> fallback;  // opcode 18 when set, else 17
    std::vector<uint16_t> variants;    // n + 1 of them, at least one
};

struct HitmarkRecord {
    std::optional<int32_t> font;  // smarts: -1 or 0 up to 2^31 - 1
    std::optional<uint32_t> textColour;
    std::optional<int32_t> iconSprite;
    std::optional<int32_t> backgroundLeftSprite;
    std::optional<int32_t> backgroundSprite;
    std::optional<int32_t> backgroundRightSprite;
    std::optional<int16_t> scrollX;
    std::optional<std::string> text;  // code page 1252 bytes, version byte 0
    std::optional<uint16_t> displayTime;
    std::optional<int16_t> scrollY;
    bool fadeNow = false;  // opcode 11, written after opcode 14
    std::optional<uint8_t> replaceMode;
    std::optional<int16_t> textOffsetY;
    std::optional<uint16_t> fadeStart;
    std::optional<HitmarkMulti> multi;
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeHitmark(const HitmarkRecord& record);

struct HeadbarRecord {
    std::optional<uint16_t> unused1;
    std::optional<uint8_t> sortPriority;
    std::optional<uint8_t> replacePriority;
    bool fadeNow = false;  // opcode 4
    std::optional<uint16_t> displayTime;
    std::optional<uint8_t> unused6;
    std::optional<int32_t> fullSprite;  // smarts
    std::optional<int32_t> emptySprite;
    std::optional<uint16_t> fadeStart;  // opcode 11, after opcode 4
    std::optional<uint8_t> width;
    std::optional<uint8_t> spriteInset;
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeHeadbar(const HeadbarRecord& record);

}  // namespace tvk::cachegen
