#pragma once
// One frame of label animation: which transforms of its base it applies, in
// order, with their three values each.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/animation/anim_base.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

using graphics::animation::AnimBase;

class AnimFrame {
public:
    // An empty frame (no transforms), as for a missing file of a frame set.
    AnimFrame() = default;
    // Decodes the frame file (its first two bytes, the base id, are skipped).
    // A file that does not hold together, or whose values do not end exactly
    // at its end, is logged and leaves a frame with no transforms.
    AnimFrame(const shared_ptr<GamePacket>& packet, const shared_ptr<AnimBase>& base);

    // Scales the values of origins and translations by numerator / denominator.
    void ResizePrecise(int numerator, int denominator);

    const shared_ptr<AnimBase>& GetBase() const { return m_base; }
    int GetCount() const { return m_count < 0 ? 0 : m_count; }
    int GetTransform(int j) const { return m_transform[unsigned(j)]; }
    int GetX(int j) const { return m_x[unsigned(j)]; }
    int GetY(int j) const { return m_y[unsigned(j)]; }
    int GetZ(int j) const { return m_z[unsigned(j)]; }
    bool AnimatesTransparency() const { return m_animatesTransparency; }

private:
    shared_ptr<AnimBase> m_base;
    int m_count = -1;
    Array<int> m_transform, m_x, m_y, m_z;
    bool m_animatesTransparency = false;
};

}  // namespace tvk::quellmark::dash3d
