/*
 * Builds the colour-tagged texts for an item: its name with a count, and the short count of a
 * stack. GetLinkObjTextString resolves the item and leaves the number to AppendFormattedNumber,
 * which shows large values shortened with the full number in brackets. GetLinkObjCountString gives
 * only the shortened value, in colours taken from the graphics defaults. Each number walks a table
 * of tiers in order and stops at the first match, so the order of the rows matters. Both item
 * functions empty the output first, so a false result leaves no old text behind.
 */
#include "game/ui/link_obj_text.h"

#include <array>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/obj_type.h"

namespace tvk::game {

namespace {

using Suffixes = std::array<const char*, 7>;

constexpr const char* kColourClose = "</col>";

// A tier applies from its bound upwards. It shortens by cutting groups of three digits off the
// grouped text, not by dividing.
struct LongTier {
    uint64_t from;
    const char* colour;
    size_t groupsRemoved;
    const Suffixes* suffix;
};

// Highest first: the first tier a number reaches is its own.
const LongTier kLongTiers[] = {
    {1000000000000000ull, "<col=00ff80>", 5, &LocalisedText::QUADRILLION},
    {1000000000000ull, "<col=00ff80>", 4, &LocalisedText::TRILLION},
    {1000000000ull, "<col=00ff80>", 3, &LocalisedText::BILLION},
    {10000000ull, "<col=00ff80>", 2, &LocalisedText::MILLION},
    {100000ull, "<col=ffffff>", 1, &LocalisedText::THOUSAND},
};

// The bound is inclusive and the count is divided by the unit. The colour is a pointer to a getter
// because its value is known only once the defaults are at hand.
struct ShortTier {
    uint64_t upTo;
    uint64_t unit;
    uint32_t (GraphicsDefaults::*colour)() const;
    const Suffixes* suffix;
};

// Lowest first, the reverse of the long table. The last bound is the largest 64-bit value, so no
// count falls through.
const ShortTier kShortTiers[] = {
    {9999999ull, 1000ull, &GraphicsDefaults::GetObjStackColourThousands, &LocalisedText::THOUSAND_SHORT},
    {9999999999ull, 1000000ull, &GraphicsDefaults::GetObjStackColourMillions, &LocalisedText::MILLION_SHORT},
    {9999999999999ull, 1000000000ull, &GraphicsDefaults::GetObjStackColourBillions, &LocalisedText::BILLION_SHORT},
    {9999999999999999ull, 1000000000000ull, &GraphicsDefaults::GetObjStackColourTrillions,
     &LocalisedText::TRILLION_SHORT},
    {UINT64_MAX, 1000000000000000ull, &GraphicsDefaults::GetObjStackColourQuadrillions,
     &LocalisedText::QUADRILLION_SHORT},
};

}  // namespace

void AppendFormattedNumber(fixed_string<64>& out, uint64_t n, const Language* language) {
    // The largest 64-bit value has 20 digits; with six commas it also fits the 32 characters of
    // the grouped text.
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    fixed_string<32> grouped;
    for (int i = 0; i < length; ++i) {
        // A comma goes in where the digits left are a multiple of three: in 1234567 before the 2,
        // with six left, and before the 5, with three left, giving 1,234,567.
        if (i > 0 && (length - i) % 3 == 0) grouped.append(1, ',');
        grouped.append(1, digits[i]);
    }
    // The lowest long tier starts at exactly 100000, so each number is handled either here or in
    // the loop.
    if (n < 100000) {
        out.sprintf("%s%s%s", "<col=ffff00>", grouped.c_str(), kColourClose);
        return;
    }
    for (const LongTier& tier : kLongTiers) {
        if (n < tier.from) continue;
        // A group and its comma take four characters. For 12345678 the text 12,345,678 has ten;
        // two groups remove eight and leave 12. 1234567 is still in the thousand tier and shows as
        // 1,234.
        const fixed_string<32> whole(grouped.data(), grouped.size() - 4 * tier.groupsRemoved);
        out.sprintf(" %s%s%s (%s)%s", tier.colour, whole.c_str(), LocalisedText::For(*tier.suffix, language),
                    grouped.c_str(), kColourClose);
        return;
    }
}

bool GetLinkObjTextString(fixed_string<256>* out, int32_t id, uint64_t count, const ConfigProvider& provider,
                          const Language* language) {
    out->clear();
    if (id == -1) return false;
    const shared_ptr<ObjType>& item = provider.GetConfig<ObjType>(id);
    if (!item) return false;
    // A single item that does not stack needs no count, and the largest 64-bit value also asks for
    // the name alone.
    if ((count == 1 && item->GetStackable() != 1) || count == UINT64_MAX) {
        out->assign(item->GetName().data(), item->GetName().size());
        return true;
    }
    fixed_string<64> number;
    AppendFormattedNumber(number, count, language);
    out->sprintf("%s%s%s %s", "<col=ff9040>", item->GetName().c_str(), "</col> x", number.c_str());
    return true;
}

bool GetLinkObjCountString(fixed_string<32>* out, int32_t id, uint64_t count, ui::LinkObjCountDisplayMode mode,
                           ConfigProvider* provider, const Language* language) {
    out->clear();
    // With the top bit set, the count would turn negative in the signed cast below.
    if ((count >> 63) != 0 || id == -1 || provider == nullptr) return false;
    const shared_ptr<ObjType>& item = provider->GetConfig<ObjType>(id);
    if (!item) return false;
    // The variant may still be downloading: no text rather than a guess.
    const ObjType* shown = item->GetStackSizeAlt(int64_t(count));
    if (shown == nullptr) return false;
    // Stackability is asked of the variant chosen for this count, not of the item the id names.
    const bool show = mode == ui::LinkObjCountDisplayMode::ALWAYS ||
                      (mode == ui::LinkObjCountDisplayMode::UNLESS_SINGLE_UNSTACKABLE &&
                       !(shown->GetStackable() != 1 && count == 1));
    // Showing nothing is a valid result here: true with an empty text, while false means that the
    // input or its data was unusable.
    if (!show) return true;
    const GraphicsDefaults* defaults = provider->GetGraphicsDefaults();
    if (defaults == nullptr) return false;
    const unsigned long long value = count;
    if (count <= 99999) {
        out->sprintf("<col=%08X>%llu%s", defaults->GetObjStackColourUnits(), value, kColourClose);
        return true;
    }
    for (const ShortTier& tier : kShortTiers) {
        if (count > tier.upTo) continue;
        // The division drops the remainder and never rounds up: 9999999 shows as 9999 with the
        // thousand suffix, and 10000000 moves to the next tier as 10.
        out->sprintf("<col=%08X>%llu%s%s", (defaults->*tier.colour)(), value / tier.unit,
                     LocalisedText::For(*tier.suffix, language), kColourClose);
        return true;
    }
    return true;
}

}  // namespace tvk::game
