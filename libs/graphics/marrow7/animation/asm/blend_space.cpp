/*
 * Turns the current value of one or two float variables into a pose by blending child nodes. On a
 * line, the two entries around the value are mixed; in a plane, the corners of the first triangle
 * that yields barycentric coordinates are. Variables are read through stored pointers at each
 * GetPose, so they must outlive the node. With no entries, or no matching triangle, the output
 * stays as it was.
 */
#include "graphics/marrow7/animation/asm/blend_space.h"

#include <algorithm>

#include "core/assert.h"
#include "math/volumes/intersection_2d.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::graphics {
namespace {
using ScratchPose = fixed_vector<JointPose, 64>;
}

BlendSpace1D::BlendSpace1D(float min, float max, const float* pVariable, std::vector<BlendSpaceEntry> entries)
    : BlendSpaceNode(std::move(entries)), m_min(min), m_max(max), m_pPosition(pVariable) {
    TVK_ASSERT(pVariable != nullptr);
    // GetPose takes the first entry not below the value and the one before it as neighbours, which
    // is right only in ascending order.
    std::sort(m_blendSpace.begin(), m_blendSpace.end(),
              [](const BlendSpaceEntry& a, const BlendSpaceEntry& b) { return a.m_position < b.m_position; });
}

void BlendSpace1D::GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                           const math::Matrix44T<float>& modelMatrix) const {
    if (m_blendSpace.empty()) return;
    if (!TVK_VERIFY(m_pPosition != nullptr)) return;
    const float v = *m_pPosition;
    // The bounds serve just these checks; the blend depends on the entry positions, which need not
    // reach either bound.
    TVK_ASSERT(v >= m_min);
    TVK_ASSERT(v <= m_max);
    const size_t last = m_blendSpace.size() - 1;
    const auto found = std::find_if(m_blendSpace.begin(), m_blendSpace.end(),
                                    [v](const BlendSpaceEntry& e) { return !(e.m_position < v); });
    // Above every entry the highest one plays alone (as the clamp to the
    // entry range means), not the lowest.
    const size_t upper = found == m_blendSpace.end() ? last : size_t(found - m_blendSpace.begin());
    // A value at or below the first entry gives lower == upper == 0, so that entry plays alone.
    const size_t lower = found == m_blendSpace.end() ? last : (upper == 0 ? 0 : upper - 1);
    const BlendSpaceEntry& lo = m_blendSpace[lower];
    const BlendSpaceEntry& hi = m_blendSpace[upper];
    if (lower == upper) {
        lo.m_node->GetPose(out, labels, modelMatrix);
        return;
    }
    ScratchPose a, b;
    a.resize(out.size());
    b.resize(out.size());
    lo.m_node->GetPose(a, labels, modelMatrix);
    hi.m_node->GetPose(b, labels, modelMatrix);
    const float span = hi.m_position - lo.m_position;
    // With entries at 0, 1 and 3 and a value of 2, lo is 1 and hi is 3, so t = (2 - 1) / 2 = 0.5.
    const float t = span == 0.0f ? 0.0f : (v - lo.m_position) / span;
    pose::BlendJointPoses(out, a, b, t);
}

BlendSpace2D::BlendSpace2D(const float* pVariableX, const float* pVariableY, std::vector<BlendSpaceEntry> entries,
                           std::vector<int32_t> indices)
    : BlendSpaceNode(std::move(entries)),
      m_pPositionX(pVariableX),
      m_pPositionY(pVariableY),
      m_indices(std::move(indices)) {
    // The entries keep their given order here, unlike in the 1-D space, because the indices refer
    // to them by place.
    TVK_ASSERT(pVariableX != nullptr);
    TVK_ASSERT(pVariableY != nullptr);
}

void BlendSpace2D::GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                           const math::Matrix44T<float>& modelMatrix) const {
    if (m_blendSpace.empty()) return;
    if (!TVK_VERIFY(m_pPositionX != nullptr) || !TVK_VERIFY(m_pPositionY != nullptr)) return;
    if (!TVK_VERIFY(m_indices.size() % 3 == 0)) return;
    const float px = *m_pPositionX;
    const float py = *m_pPositionY;
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        // Indices are used unchecked; BlendSpace2DDescriptor::CheckIndices has already emptied any
        // list with one out of range.
        const BlendSpaceEntry& a = m_blendSpace[size_t(m_indices[t])];
        const BlendSpaceEntry& b = m_blendSpace[size_t(m_indices[t + 1])];
        const BlendSpaceEntry& c = m_blendSpace[size_t(m_indices[t + 2])];
        float u, v, w;
        if (!math::GetBarycentricCoordinates(u, v, w, px, py, a.m_x, a.m_y, b.m_x, b.m_y, c.m_x, c.m_y)) continue;
        // A weight of 1 puts the point on a corner, so one child writes straight to the output. It
        // also keeps u + v above zero in the division below, since w is 1 when both are 0.
        if (u == 1.0f) {
            a.m_node->GetPose(out, labels, modelMatrix);
        } else if (v == 1.0f) {
            b.m_node->GetPose(out, labels, modelMatrix);
        } else if (w == 1.0f) {
            c.m_node->GetPose(out, labels, modelMatrix);
        } else {
            ScratchPose first, second;
            first.resize(out.size());
            second.resize(out.size());
            a.m_node->GetPose(first, labels, modelMatrix);
            b.m_node->GetPose(second, labels, modelMatrix);
            // Three poses are mixed in two steps. For weights 0.2, 0.3 and 0.5 the first factor is
            // 0.3 / 0.5 = 0.6, giving 0.4 a + 0.6 b; blending in half of c then gives 0.2 a + 0.3
            // b + 0.5 c.
            pose::BlendJointPoses(first, first, second, v / (u + v));
            c.m_node->GetPose(second, labels, modelMatrix);
            pose::BlendJointPoses(out, first, second, w);
        }
        return;
    }
}

}  // namespace tvk::graphics
