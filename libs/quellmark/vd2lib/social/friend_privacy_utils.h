#pragma once
// The friend privacy setting as it is stored and sent: 0, 1 and 2 are the
// settings, anything else is none (-1).
#include <cstdint>

namespace tvk::quellmark::vd2lib {

struct FriendPrivacyUtils {
    static int32_t GetBySaveValue(int32_t value) { return value >= 0 && value <= 2 ? value : -1; }
};

}  // namespace tvk::quellmark::vd2lib
