#pragma once
// The engine build a server runs: -1 error, 0 release candidate, 1 work in
// progress, 2 live (not the content mode's order).
#include <cstdint>
#include <string_view>

namespace tvk::quellmark::constants {

using EngineMode = int32_t;

inline constexpr EngineMode ENGINE_MODE_ERROR = -1;
inline constexpr EngineMode ENGINE_MODE_RC = 0;
inline constexpr EngineMode ENGINE_MODE_WIP = 1;
inline constexpr EngineMode ENGINE_MODE_LIVE = 2;

// The whole text, ASCII case ignored; -1 when it names none.
EngineMode EngineModeGetByString(std::string_view text);
// "ERROR", "RC", "WIP", "LIVE"; "INVALID" outside -1 to 2.
const char* EngineModeInternalName(EngineMode mode);

}  // namespace tvk::quellmark::constants
