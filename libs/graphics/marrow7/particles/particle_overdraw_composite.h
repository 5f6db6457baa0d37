#pragma once
// The two shader texts of the particle overdraw view's composite: a
// pass-through quad, and a pixel stage that turns the per-pixel count of
// particle layers (red x 255) into a colour scale, transparent where
// nothing was drawn, purple through blue, cyan, green, yellow to red at 20
// layers and white past 30.
#include <string>

namespace tvk::graphics {

class ParticleOverdrawComposite {
public:
    static std::string BuildVSFragment();
    static std::string BuildFSFragment();
};

}  // namespace tvk::graphics
