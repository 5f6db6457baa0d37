#pragma once
// The text code reads sprites it embeds ("img=" icons, "sprite=" tags)
// through a reader that only the engine can give, since sprite atlases are
// the engine's: installing it is what lets those tags draw and measure.
// Installed by the font manager and by whoever hands the text code icons.
namespace tvk::graphics {

void InstallTextSpritePlacement();

}  // namespace tvk::graphics
