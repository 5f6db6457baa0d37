#pragma once
// Which model of a scene object the version-7 renderer is given, so that
// the models of one object (a wall's two parts, an object stack's three)
// keep keys of their own.
#include <cstdint>

namespace tvk::quellmark {

enum class ModelTypecodeType : uint8_t {
    BRIDGE_WALL = 1,            // wall model 1 of a bridge tile
    BRIDGE_LOCATION = 2,        // a location on a bridge tile
    WALL_1 = 3,
    WALL_2 = 4,
    DECOR_1 = 5,                // with its offsets
    DECOR_2 = 6,                // model 2 of a diagonal decoration
    GROUND_DECOR = 7,
    OBJ_STACK_2 = 8,
    OBJ_STACK_3 = 9,
    OBJ_STACK_1 = 10,
    LOCATION_OR_ENTITY = 11,
};

}  // namespace tvk::quellmark
