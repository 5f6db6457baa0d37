/*
 * Forwards visibility walks and segment tests to one pooled root node; without a root, nothing is
 * stamped or listed and no segment hits. The multi-view walk folds its frusta into a member box
 * first, so GetCombinedAABB reflects the latest such call.
 */
#include "graphics/marrow7/scenegraph/graph_root.h"

namespace tvk::graphics {

void GraphRoot::Reset() {
    if (m_root) m_root->Reset();
    // Create runs before the old node is released, so the pool briefly needs room for both.
    m_root.reset(GraphNode::Create(8));
}

void GraphRoot::VisibilityTest(GraphEntityList& out, uint32_t frameStamp, const math::Frustum& testFrustum, int v,
                               int w, const VisTestFunctor& functor, const math::AABB* extraBox,
                               const math::Frustum* projectionFrustum) {
    if (m_root) m_root->VisibilityTest(out, frameStamp, testFrustum, v, w, functor, extraBox, projectionFrustum);
}

void GraphRoot::VisibilityTestMultipleViews(uint32_t frameStamp, const math::Frustum* frusta,
                                            const math::AABB* extraBox, unsigned count, int v, int w) {
    m_combinedAABB.Reset();
    for (unsigned i = 0; i < count; ++i) {
        m_scratchAABB = frusta[i].GetMinimumEnclosingAABB();
        m_combinedAABB.AddAABB(m_scratchAABB);
    }
    // A null or invalid extra box leaves the union as the frusta made it.
    if (extraBox != nullptr && extraBox->IsValid()) m_combinedAABB.AddAABB(*extraBox);
    if (m_root) m_root->VisibilityTestAABB(frameStamp, m_combinedAABB, v, w);
}

bool GraphRoot::TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                                 uint32_t frameStamp, int viewIndex, int flags, math::AABB* outBox) {
    return m_root && m_root->TestIntersection(start, end, frameStamp, viewIndex, flags, outBox);
}

}  // namespace tvk::graphics
