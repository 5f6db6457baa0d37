#pragma once
// The option texts that name the attack and examine options, by language id.
#include <array>

#include "constants/constants.h"

namespace tvk::game {

struct LocalisedText {
    static const std::array<const char*, 7> ATTACK;
    static const std::array<const char*, 7> EXAMINE;
    // The language's entry; English without a language.
    static const char* For(const std::array<const char*, 7>& table, const Language* language);
};

}  // namespace tvk::game
