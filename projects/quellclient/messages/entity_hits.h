#pragma once
// A hitmark and a head-bar change as the NPC and player updates send them,
// before their delays are added to the loop cycle.
#include <cstdint>

namespace tvk::quellmark::messages {

// -1 for the parts a hitmark does not have.
struct EntityHitmark {
    int32_t type = -1;
    int32_t value = -1;
    int32_t type2 = -1;
    int32_t value2 = -1;
    int32_t delay = 0;
};

struct EntityHeadbar {
    int32_t bar = 0;
    bool clear = false;  // the bar goes; nothing else was sent
    int32_t duration = 0;
    int32_t delay = 0;
    int32_t startFill = 0;
    int32_t endFill = 0;
};

}  // namespace tvk::quellmark::messages
