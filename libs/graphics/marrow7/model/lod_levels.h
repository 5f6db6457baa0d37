#pragma once
namespace tvk::graphics {

// Levels of detail a batch keeps, most detailed first.
constexpr unsigned MAX_LOD_LEVELS = 5;

}  // namespace tvk::graphics
