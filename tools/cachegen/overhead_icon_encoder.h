#pragma once
// The sprite sets drawn over players and NPCs, drawn here in code: the skulls
// ("headicons_pk": white, then red), the prayer icons ("headicons_prayer":
// a sword, a bow and a staff on blue discs) and the hint arrows
// ("hint_headicons": a yellow arrow pointing down for NPCs, an orange one for
// players). Each set is one sprite file; every sprite is 24 pixels wide, so
// the client's "x - 12" centres it. Beside them, the small icons the minimap
// and the world map draw over locations ("mapscene": a tree, then rocks),
// and the minimap's compass ("compass": a needle and the four winds' letters
// on a round face; "compass_mask": the frame whose clear disc is its mask).
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::cachegen {

// The names DrawOverheadIcons knows, in a stable order.
const std::vector<std::string>& OverheadIconNames();

// The encoded set; false with error for an unknown name.
bool DrawOverheadIcons(const std::string& name, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
