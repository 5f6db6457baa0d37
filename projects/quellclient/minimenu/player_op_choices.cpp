/*
 * Keeps the option texts and their low-priority flags in two parallel arrays, turning one-based
 * option numbers into indexes and the word "null" into an empty text.
 */
#include "quellclient/minimenu/player_op_choices.h"

#include <cctype>

namespace tvk::quellmark::minimenu {

namespace {
bool IsNullText(const std::string& text) {
    static const char kNull[] = "null";
    if (text.size() != 4) return false;
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kNull[i]) return false;
    return true;
}
}  // namespace

void PlayerOpChoices::UpdatePlayerOpChoice(int32_t option, const std::string& text, bool priority) {
    if (option < 1 || option > COUNT) return;
    const size_t index = size_t(option - 1);
    m_texts[index] = IsNullText(text) ? std::string() : text;
    m_lowPriority[index] = !priority;
}

void PlayerOpChoices::ResetPlayerOpChoices() {
    for (std::string& text : m_texts) text.clear();
    m_lowPriority.fill(false);
}

}  // namespace tvk::quellmark::minimenu
