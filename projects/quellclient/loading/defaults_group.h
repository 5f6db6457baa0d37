#pragma once
// The files of the config defaults archive, one a defaults group.
#include <cstdint>

namespace tvk::quellmark::defaults {

enum class DefaultsGroup : int32_t {
    GRAPHICS = 3,
};

}  // namespace tvk::quellmark::defaults
