#pragma once
// The colours a player's five colour choices stand for: per recolour group a
// source colour of the body models and the list of colours a choice picks
// (a second source and list for the groups that have one). Values are in the
// 16-bit model colour format.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::quellmark::vd2lib {

class RecolsVeldmoor {
public:
    static constexpr int GROUPS = 5;

    static const std::array<int16_t, GROUPS> m_recol1s;
    static const std::array<int16_t, GROUPS> m_recol2s;
    static const std::array<std::vector<int16_t>, GROUPS> m_recol1d;
    static const std::array<std::vector<int16_t>, GROUPS> m_recol2d;

    // The character designer offers every choice but the last ones of the
    // fifth group.
    static bool IsRecolSelectable(int group, int index) { return !(group == 4 && index >= 8); }
};

}  // namespace tvk::quellmark::vd2lib
