#pragma once
// The scene layers a location is placed on, one slot each per tile: the
// wall, the wall decoration, the scene location and the ground decoration.
// TILE (4) names no location layer: a tile itself, or an empty location
// record. Static entity overlays use the same numbers for their types.
#include <cstdint>

namespace tvk::quellmark {

enum class LocLayer : int32_t { WALL = 0, DECOR = 1, SCENERY = 2, GROUNDDECOR = 3, TILE = 4 };

}  // namespace tvk::quellmark
