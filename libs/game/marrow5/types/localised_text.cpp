#include "game/marrow5/types/localised_text.h"

namespace tvk::game {

const std::array<const char*, 7> LocalisedText::ATTACK = {"Attack", "Angreifen", "Attaquer", "Atacar", "", "", "Atacar"};
const std::array<const char*, 7> LocalisedText::EXAMINE = {"Examine", "Untersuchen", "Examiner", "Examinar", "", "",
                                                           "Examinar"};

const char* LocalisedText::For(const std::array<const char*, 7>& table, const Language* language) {
    const uint32_t id = language != nullptr ? language->id : 0;
    return id < table.size() ? table[id] : table[0];
}

}  // namespace tvk::game
