#pragma once
// The right-click options the server puts on other players: eight texts
// (option numbers 1 to 8; empty is no option) and whether each is listed
// below the plain options. The minimenu lists them when it builds a player's
// options. Logic thread only.
#include <array>
#include <cstdint>
#include <string>

namespace tvk::quellmark::minimenu {

class PlayerOpChoices {
public:
    static constexpr int32_t COUNT = 8;
    // The op codes the minimenu gives the eight options.
    static constexpr std::array<int32_t, COUNT> OP_CODES = {44, 45, 46, 47, 48, 49, 50, 51};

    // Option numbers outside 1..8 are ignored; "null" in any case empties the
    // option. An option is low priority unless priority is set.
    void UpdatePlayerOpChoice(int32_t option, const std::string& text, bool priority);
    void ResetPlayerOpChoices();

    // Indexes 0..7 (option number - 1).
    const std::string& GetText(int32_t index) const { return m_texts[size_t(index)]; }
    bool IsLowPriority(int32_t index) const { return m_lowPriority[size_t(index)]; }

private:
    std::array<std::string, COUNT> m_texts;
    std::array<bool, COUNT> m_lowPriority {};
};

}  // namespace tvk::quellmark::minimenu
