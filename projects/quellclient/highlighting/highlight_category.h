#pragma once
// What a highlight marks; the number also indexes the per-category tables.
// Files keep the category only through their names.
#include <cstdint>

namespace tvk::quellmark::highlight {

enum HighlightCategory : int32_t {
    NPC = 0,
    NPCTYPE = 1,
    LOC = 2,
    LOCTYPE = 3,
    OBJ = 4,
    OBJTYPE = 5,
    PLAYER = 6,
    TILE = 7,
    OPGROUP = 8,
    NUM_CATEGORIES = 9,
};

}  // namespace tvk::quellmark::highlight
