#pragma once
// The loading screen's built-in pictures (PNG) and font (sprite file and
// metrics), compiled into the program so that they show before any archive
// has loaded.
#include <cstddef>
#include <cstdint>

namespace tvk::qmrk_loading {
#define TVK_LOADING_ASSET(name) \
    extern const uint8_t name[]; \
    extern const size_t name##_size;
namespace root_ns {
TVK_LOADING_ASSET(x_imgdata)
}
namespace anim_ns {
TVK_LOADING_ASSET(bend1_imgdata)
TVK_LOADING_ASSET(ne32_imgdata)
TVK_LOADING_ASSET(bend2_imgdata)
TVK_LOADING_ASSET(bend2b_imgdata)
TVK_LOADING_ASSET(we32_imgdata)
TVK_LOADING_ASSET(fill_imgdata)
}  // namespace anim_ns
namespace spinner_ns {
TVK_LOADING_ASSET(SpinBg_imgdata)
TVK_LOADING_ASSET(Spin1_imgdata)
TVK_LOADING_ASSET(Spin2_imgdata)
TVK_LOADING_ASSET(Spin3_imgdata)
}  // namespace spinner_ns
namespace font_ns {
TVK_LOADING_ASSET(font_sprite)
TVK_LOADING_ASSET(font_metrics)
}  // namespace font_ns
#undef TVK_LOADING_ASSET
}  // namespace tvk::qmrk_loading
