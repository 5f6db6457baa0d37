#pragma once
// The root node of one world's scene graph and the tests run from it.
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::graphics {

class GraphRoot {
public:
    GraphRoot() { Reset(); }
    // Resets the current root and takes a new one (child capacity 8) from the pool.
    void Reset();
    GraphNode* GetRoot() const { return m_root.get(); }

    void VisibilityTest(GraphEntityList& out, uint32_t frameStamp, const math::Frustum& testFrustum, int v, int w,
                        const VisTestFunctor& functor, const math::AABB* extraBox,
                        const math::Frustum* projectionFrustum);
    // Stamps for view V what meets the union of the boxes around `count`
    // frusta (and the extra box).
    void VisibilityTestMultipleViews(uint32_t frameStamp, const math::Frustum* frusta, const math::AABB* extraBox,
                                     unsigned count, int v, int w);
    bool TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end, uint32_t frameStamp,
                          int viewIndex, int flags, math::AABB* outBox);
    const math::AABB& GetCombinedAABB() const { return m_combinedAABB; }

private:
    math::AABB m_combinedAABB;
    math::AABB m_scratchAABB;
    GraphNodePtr m_root;
};

}  // namespace tvk::graphics
