/*
 * Converts mode variants to and from their names, with separate tables for parsing and printing.
 */
#include "quellmark/vd2lib/constants/mode_variant.h"

#include "quellmark/vd2lib/constants/mode_names.h"

namespace tvk::quellmark::constants {

namespace {
// Indexed by the variant itself, with no offset, because the values start at 0.
const char* const MODE_VARIANT_NAMES[] = {"NONE",       "BETA",     "LASTLIGHT", "SEASONAL",
                                          "ALTSEASONAL", "TOURNAMENT", "PVPARENA", "SPEEDRUN"};
// "NONE" needs no entry: it falls through to the fallback, which is the same value. A caller
// therefore can't tell it from a misspelt name.
const detail::ModeName MODE_VARIANT_TEXTS[] = {
    {"BETA", MODE_VARIANT_BETA},           {"LASTLIGHT", MODE_VARIANT_LASTLIGHT},   {"SEASONAL", MODE_VARIANT_SEASONAL},
    {"ALTSEASONAL", MODE_VARIANT_ALTSEASONAL}, {"TOURNAMENT", MODE_VARIANT_TOURNAMENT}, {"PVPARENA", MODE_VARIANT_PVPARENA},
    {"SPEEDRUN", MODE_VARIANT_SPEEDRUN}};
}  // namespace

ModeVariant ModeVariantGetByString(std::string_view text) {
    return detail::FindModeName(text, MODE_VARIANT_TEXTS, MODE_VARIANT_NONE);
}

const char* ModeVariantInternalName(ModeVariant variant) {
    return variant >= MODE_VARIANT_NONE && variant <= MODE_VARIANT_SPEEDRUN ? MODE_VARIANT_NAMES[variant] : "INVALID";
}

}  // namespace tvk::quellmark::constants
