#pragma once
// Which content a client runs against: -1 error, 0 live, 1 release
// candidate, 2 work in progress, 3 build of live.
#include <cstdint>
#include <string_view>

namespace tvk::quellmark::constants {

using ContentMode = int32_t;

inline constexpr ContentMode CONTENT_MODE_ERROR = -1;
inline constexpr ContentMode CONTENT_MODE_LIVE = 0;
inline constexpr ContentMode CONTENT_MODE_RC = 1;
inline constexpr ContentMode CONTENT_MODE_WIP = 2;
inline constexpr ContentMode CONTENT_MODE_BUILDLIVE = 3;

// The whole text, ASCII case ignored; -1 when it names none.
ContentMode ContentModeGetByString(std::string_view text);
// "ERROR", "LIVE", "RC", "WIP", "BUILDLIVE"; "INVALID" outside -1 to 3.
const char* ContentModeInternalName(ContentMode mode);

}  // namespace tvk::quellmark::constants
