#pragma once
// Option texts of the engine config records, by language id.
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
    // The language's entry; English without a language, or for a language
    // whose entry is empty.
    static const char* For(const std::array<const char*, 7>& table, const Language* language);
};

}  // namespace tvk::game
