#pragma once
// Option texts and count suffixes of the engine config records, by language id.
#include <array>

#include "constants/constants.h"

namespace tvk::game {

struct LocalisedText {
    static const std::array<const char*, 7> ATTACK;
    static const std::array<const char*, 7> EXAMINE;
    static const std::array<const char*, 7> TAKE;
    static const std::array<const char*, 7> DROP;
    static const std::array<const char*, 7> LENT_ITEM_RETURN;
    static const std::array<const char*, 7> BOUGHT_ITEM_DISCARD;
    static const std::array<const char*, 7> SHARD_COMBINE_OP;
    // Unit suffixes of counts: the long form beside the full number, the
    // short form drawn over an item sprite.
    static const std::array<const char*, 7> THOUSAND;
    static const std::array<const char*, 7> MILLION;
    static const std::array<const char*, 7> BILLION;
    static const std::array<const char*, 7> TRILLION;
    static const std::array<const char*, 7> QUADRILLION;
    static const std::array<const char*, 7> THOUSAND_SHORT;
    static const std::array<const char*, 7> MILLION_SHORT;
    static const std::array<const char*, 7> BILLION_SHORT;
    static const std::array<const char*, 7> TRILLION_SHORT;
    static const std::array<const char*, 7> QUADRILLION_SHORT;
    // The world map's text while an area loads.
    static const std::array<const char*, 7> LOADINGDOTDOTDOT;
    // The language's entry; English without a language, or for a language
    // whose entry is empty.
    static const char* For(const std::array<const char*, 7>& table, const Language* language);
};

}  // namespace tvk::game
