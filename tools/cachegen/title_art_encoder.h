#pragma once
// The title screen's pictures, drawn here in code: bevelled panels and
// buttons, the logo and captions in a rasterised typeface, the sound
// controls, check boxes, login icons, the world switcher's pieces, the flame
// glyphs, and the background "titlewide.png" (a sky gradient over hills
// shaped by gradient noise). Each piece is drawn at the size the title
// screen's layout expects and encoded as a sprite file (or a PNG).
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::cachegen {

// The names DrawTitleArt knows, in a stable order.
const std::vector<std::string>& TitleArtNames();

// The encoded piece; false with error for an unknown name or a typeface
// that cannot be read.
bool DrawTitleArt(const std::string& name, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
