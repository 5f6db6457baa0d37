#include "game/marrow5/types/localised_text.h"

namespace tvk::game {

const std::array<const char*, 7> LocalisedText::ATTACK = {"Attack", "Angreifen", "Attaquer", "Atacar", "", "", "Atacar"};
const std::array<const char*, 7> LocalisedText::EXAMINE = {"Examine", "Untersuchen", "Examiner", "Examinar", "", "",
                                                           "Examinar"};

const std::array<const char*, 7> LocalisedText::TAKE = {"Take", "Nehmen", "Prendre", "Pegar", "", "", "Agarrar"};
const std::array<const char*, 7> LocalisedText::DROP = {"Drop", "Fallen lassen", "Poser", "Largar", "", "", "Dejar"};
const std::array<const char*, 7> LocalisedText::LENT_ITEM_RETURN = {"Discard", "Ablegen", "Jeter", "Descartar",
                                                                    "",        "",        "Descartar"};
const std::array<const char*, 7> LocalisedText::BOUGHT_ITEM_DISCARD = {"Discard", "Ablegen", "Jeter", "Descartar",
                                                                       "",        "",        "Descartar"};
const std::array<const char*, 7> LocalisedText::SHARD_COMBINE_OP = {"Combine", "Kombinieren", "Combiner", "Combinar",
                                                                    "",        "",            "Combinar"};

// Dutch and Spanish have no suffixes of their own; For() gives them the
// English ones, so a count never loses its unit.
const std::array<const char*, 7> LocalisedText::THOUSAND = {"K", "T", "K", "K", "", "", "K"};
const std::array<const char*, 7> LocalisedText::MILLION = {"M", "M", "M", "M", "", "", "M"};
const std::array<const char*, 7> LocalisedText::BILLION = {"B", "B", "B", "B", "", "", "B"};
const std::array<const char*, 7> LocalisedText::TRILLION = {"T", "T", "T", "T", "", "", "T"};
const std::array<const char*, 7> LocalisedText::QUADRILLION = {"Q", "Q", "Q", "Q", "", "", "Q"};
const std::array<const char*, 7> LocalisedText::THOUSAND_SHORT = LocalisedText::THOUSAND;
const std::array<const char*, 7> LocalisedText::MILLION_SHORT = LocalisedText::MILLION;
const std::array<const char*, 7> LocalisedText::BILLION_SHORT = LocalisedText::BILLION;
const std::array<const char*, 7> LocalisedText::TRILLION_SHORT = LocalisedText::TRILLION;
const std::array<const char*, 7> LocalisedText::QUADRILLION_SHORT = LocalisedText::QUADRILLION;
// The loader box's texts; the languages without their own show English.
const std::array<const char*, 7> LocalisedText::LOADINGDOTDOTDOT = {"Loading...", "Lade...", "Chargement...",
                                                                    "Carregando...", "", "", ""};

const char* LocalisedText::For(const std::array<const char*, 7>& table, const Language* language) {
    const uint32_t id = language != nullptr ? language->id : 0;
    // Languages without their own text show the English one rather than
    // none: an option without text is no option.
    return id < table.size() && table[id][0] != '\0' ? table[id] : table[0];
}

}  // namespace tvk::game
