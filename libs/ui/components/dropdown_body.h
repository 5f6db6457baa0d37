#pragma once
// The open part of a dropdown, shared by the list's dropdown and the combo
// field: how far it has unrolled, where it opens (below the header, or above
// it when the interface ends first), the body sprite under its rows and the
// easing of a wheel scroll over frames. Which rows it shows is the owner's.
#include <cstdint>

#include "ui/components/component_dependencies.h"
#include "ui/components/sprite_data.h"

namespace tvk::graphics {
class Font;
}

namespace tvk::ui {

struct DropdownBody {
    // The unrolled share one frame of frameStep seconds on: whole after
    // 0.15 s times the multiplier.
    static float Unroll(float progress, float frameStep, float timeMultiplier);
    // The top of a body `extent` high under a header at y of height h: 2
    // below the header, or 2 above it when the interface ends first.
    static int32_t Place(const ComponentDependencies& dependencies, int32_t y, int32_t h, int32_t extent);
    // The body sprite over (x, y, w, h) in the tint, inside the viewport (the
    // caller keeps the clipping state); then the font the rows are written
    // in. nullptr while the sprite loads, when it is broken (logged) or when
    // the host gave no fonts.
    static graphics::Font* Draw(const ComponentDependencies& dependencies, SpriteData& body, int32_t fontID,
                                int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tint);
    // The distance wheelSteps notches scroll: a quarter row a notch.
    static int32_t WheelDistance(int32_t wheelSteps, int32_t entryHeight) {
        return int32_t(float(wheelSteps) * 0.25f * float(entryHeight));
    }
    // One frame of a wheel scroll spread over frames: what is pending is
    // scrolled, then halves, and stops once it is under 2.
    template <class Scroll>
    static void EasePendingScroll(int32_t& pending, Scroll&& scroll) {
        if (pending == 0) return;
        scroll(pending);
        pending /= 2;
        if (pending >= -1 && pending <= 1) pending = 0;
    }
};

}  // namespace tvk::ui
