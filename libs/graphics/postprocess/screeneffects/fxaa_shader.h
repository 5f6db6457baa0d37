#pragma once
// The pixel text of the anti-aliasing pass: the FXAA 3.11 quality path with
// luma from the green channel, its preset chosen by quality and its
// shading-language path by the device's capabilities.
#include <string>

namespace tvk::render {
struct RenderDeviceCaps;
}

namespace tvk::postprocess::fxaa {

// 0 to 3; any other value is the highest.
using Quality = int;

// The quality preset a quality compiles: 10, 15, 25 or 39.
int PresetFor(Quality quality);
// The text for the capabilities given and for the render device's.
std::string BuildFSFragment(Quality quality, const render::RenderDeviceCaps& caps);
std::string BuildFSFragment(Quality quality);

}  // namespace tvk::postprocess::fxaa
