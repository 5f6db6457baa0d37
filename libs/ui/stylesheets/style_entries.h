#pragma once
// The 607 style properties the toolkit knows, by StyleEntryID: each id's
// dotted name and its key (hash32 of the name). Text, sprite, margin and
// tint groups keep fixed layouts, so a component reads a whole group from
// its first id.
#include <cstdint>
#include <string_view>

namespace tvk::ui {

enum class StyleEntryID : uint16_t {};

constexpr uint32_t STYLE_ENTRY_COUNT = 607;
// Lengths of the recurring groups.
constexpr uint32_t STYLE_TEXT_GROUP = 8;
constexpr uint32_t STYLE_SPRITE_GROUP = 10;
constexpr uint32_t STYLE_MARGIN_GROUP = 6;
constexpr uint32_t STYLE_TINT_GROUP = 2;

// The id's name, or null past the table.
const char* GetStyleEntryName(StyleEntryID id);
// The id of a known name (asserted); components look their groups up once.
StyleEntryID FindStyleEntry(std::string_view name);
// hash32 of the name: 31 h + c over its bytes taken as signed, from 0.
uint32_t StylePropertyKey(const char* name);

}  // namespace tvk::ui
