#include "game/shared/time_tools.h"

#include <chrono>

namespace tvk::game {

uint64_t TimeTools::ActualTimeInMillis() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<uint64_t>(seconds) * 1000u;
}

}  // namespace tvk::game
