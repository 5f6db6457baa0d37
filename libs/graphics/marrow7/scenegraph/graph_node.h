#pragma once
// A node of the scene graph: a local transform, an optional local box,
// children and at most one entity, with cached world transform and bounds
// that edits mark out of date down the subtree. Per view it carries the
// frame stamp of its last pass of a visibility test, so a secondary view
// (a shadow cascade) can be limited to what its source view saw this frame.
// Nodes come from one pool of 15000 made by the graphics core.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "math/frustum/frustum.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/box_corner.h"
#include "math/volumes/obb.h"
#include "tvl/fixed_vector.h"
#include "tvl/memory/simple_pool.h"

namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class GraphEntity;

// 0 base (main camera), 1 sub-render, 2 to 5 sun-shadow cascades 0 to 3,
// 6 point-light shadows, 7 reflection, 8 minimap, 9 light probe.
constexpr int GRAPH_VIEW_COUNT = 10;

// Called as f(cache, output frustum, test frustum, view index, world box,
// world oriented box).
using VisTestFunctor = std::function<bool(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum& out,
                                          const math::Frustum& test, int viewIndex, const math::AABB& worldBox,
                                          const math::OBB& worldOBB)>;

class GraphNode {
public:
    enum Flags : uint8_t {
        FLAG_BOUNDS_INVALID = 0x01,
        FLAG_WORLD_TRANSLATION_INVALID = 0x02,
        FLAG_WORLD_MATRIX_INVALID = 0x04,
        FLAG_HAS_AABB = 0x08,
        FLAG_HAS_CHILDREN = 0x10,
        FLAG_CAN_HAVE_CHILDREN = 0x20,
        FLAG_SCALE_ROTATION_INVALID = 0x40,
        FLAG_NDC_PROJECTION_TEST = 0x80,
    };
    static constexpr uint8_t MARK_TRANSLATION = 0x07;
    static constexpr uint8_t MARK_ROTATION_SCALE = 0x45;
    static constexpr uint8_t MARK_TREE = 0x47;
    static constexpr unsigned POOL_SIZE = 15000;
    static constexpr unsigned MAX_PARENT_STEPS = 1000;
    using Children = fixed_vector<GraphNode*, 8>;

    explicit GraphNode(unsigned childCapacity);
    ~GraphNode();
    GraphNode(const GraphNode&) = delete;
    GraphNode& operator=(const GraphNode&) = delete;

    // From the pool (null when it is full or missing); Destroy gives it back.
    static GraphNode* Create(unsigned childCapacity = 8);
    static void Destroy(GraphNode* node);
    static void InitPool();
    static void DeletePool();
    static SimplePool<GraphNode>* GetPool() { return s_pool; }

    // Detaches every child.
    void Destruct();
    // Resets every child, then forgets them and the parent.
    void Reset();
    bool AddChild(GraphNode* child);
    void RemoveChild(GraphNode* child);
    void Detach();
    void SetParent(GraphNode* parent);
    GraphNode* GetParent() const { return m_parent; }
    bool IsAttached() const { return m_parent != nullptr; }
    const Children& GetChildren() const { return m_children; }
    // The top of the node's tree, or none after MAX_PARENT_STEPS steps.
    static GraphNode* GetRootParent(GraphNode* node);
    static bool FindNode(const GraphNode* tree, const GraphNode* node);
    bool ValidateAddition(GraphNode* child) const;
    bool ValidateRemoval(GraphNode* child) const;

    void SetEntity(GraphEntity* entity) { m_entity = entity; }
    GraphEntity* GetEntity() const { return m_entity; }
    bool IsVisible() const;

    void SetTranslation(const math::Vector3T<float>& t);
    void Translate(const math::Vector3T<float>& t);
    void SetTranslationY(float y);
    void SetTranslationComponents(float x, float y, float z);
    const math::Vector3T<float>& GetTranslation() const { return m_translation; }
    float GetTranslationY() const { return m_translation.y; }
    void SetRotation(const math::QuaternionT<float>& q);
    void SetYRotation(float radians);
    const math::QuaternionT<float>& GetRotation() const { return m_rotation; }
    void SetScale(const math::Vector3T<float>& s);
    const math::Vector3T<float>& GetScale() const { return m_scale; }

    const math::Matrix44T<float>& GetWorldTransformationMatrix();
    const math::Vector3T<float>& GetWorldTranslation();

    void SetAABB(const math::AABB& box);
    void RemoveAABB() { m_flags &= uint8_t(~FLAG_HAS_AABB); }
    bool HasAABB() const { return (m_flags & FLAG_HAS_AABB) != 0; }
    const math::AABB& GetAABB() const { return m_localAABB; }
    const math::AABB& GetWorldAABB();
    const math::OBB& GetWorldOBB();
    void CalculateBounds();
    void UnionAABBWithChildren(bool recursive);
    void CalculateCentreZ(const math::Matrix44T<float>& view);
    float GetCentreZ() const { return m_centreZ; }

    static void MarkTreeInvalid(GraphNode* node, uint8_t mask);
    uint8_t GetFlags() const { return m_flags; }
    void SetNDCProjectionTestEnabled(bool on);

    uint32_t GetVisibleFrame(int viewIndex) const { return m_visibleFrame[viewIndex]; }
    math::IntersectionType GetIntersection(int viewIndex) const { return m_intersection[viewIndex]; }

    // Visibility. S: frame stamp, V: view index tested, W: its source view.
    void VisibilityTest(uint32_t frameStamp, const math::Frustum& testFrustum, int v, int w,
                        const math::AABB* extraBox, const math::Frustum* projectionFrustum);
    void VisibilityTest(GraphEntityList& out, uint32_t frameStamp, const math::Frustum& testFrustum, int v, int w,
                        const VisTestFunctor& functor, const math::AABB* extraBox,
                        const math::Frustum* projectionFrustum);
    void VisibilityTrue(uint32_t frameStamp, int v, int w);
    void VisibilityFilter(uint32_t frameStamp, int v, int w, const std::function<bool(GraphNode&)>& f);
    void VisibilityTestAABB(uint32_t frameStamp, const math::AABB& box, int v, int w);

    // Depth first; with a view index other than -1 only nodes stamped for it
    // this frame are searched. The hit node's box comes back through `outBox`.
    bool TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end, uint32_t frameStamp,
                          int viewIndex, int flags, math::AABB* outBox);
    bool TestIntersection(const math::AABB& box);
    float GetEntityLoadPercentage();

    static void RegisterVisibilityMenu(tweak::Container& group);
    static void SetNDCLodThreshold(int viewIndex, float value);

    static inline float m_ndcLodThresholds[GRAPH_VIEW_COUNT] = {0.0f, 0.0015f, 0.03f, 0.04f, 0.045f,
                                                                0.07f, 0.05f, 0.03f, 0.03f, 0.2f};
    static inline float m_ndcLodThresholdsSq[GRAPH_VIEW_COUNT] = {
        0.0f, 0.0015f * 0.0015f, 0.03f * 0.03f, 0.04f * 0.04f, 0.045f * 0.045f,
        0.07f * 0.07f, 0.05f * 0.05f, 0.03f * 0.03f, 0.03f * 0.03f, 0.2f * 0.2f};
    static inline bool m_disableNDCLodTest = false;
    static inline bool m_disableNDCProjectionTestSkipping = false;

private:
    bool TakesPart(uint32_t frameStamp, int v, int w) const { return v == w || m_visibleFrame[w] == frameStamp; }
    bool HasChildrenFlags() const {
        return (m_flags & (FLAG_HAS_CHILDREN | FLAG_CAN_HAVE_CHILDREN)) == (FLAG_HAS_CHILDREN | FLAG_CAN_HAVE_CHILDREN);
    }
    bool PassesProjectedSize(int v, const math::Frustum& projection);
    // Where a frustum walk goes at this node: nowhere (not taking part, or its
    // box outside the frustum and the extra box), down to the children (a node
    // without a box, or one that groups), or to this node's own test (visible
    // leaves only).
    enum class FrustumStep { SKIP, CHILDREN, SELF };
    FrustumStep FirstFrustumStep(uint32_t frameStamp, const math::Frustum& testFrustum, int v, int w,
                                 const math::AABB* extraBox);
    void Stamp(uint32_t frameStamp, int v) { m_visibleFrame[v] = frameStamp; }
    void GetLoad(float& importance, float& weighted);

    math::Matrix44T<float> m_worldMatrix;
    math::AABB m_worldAABB;
    math::AABB m_localAABB;
    math::OBB m_worldOBB;
    math::Vector3T<float> m_translation{0.0f, 0.0f, 0.0f};
    math::QuaternionT<float> m_rotation;
    math::Vector3T<float> m_worldTranslation{0.0f, 0.0f, 0.0f};
    uint8_t m_flags;
    math::Vector3T<float> m_scale{1.0f, 1.0f, 1.0f};
    GraphNode* m_parent = nullptr;
    float m_centreZ = 0.0f;
    math::Matrix33T<float> m_scaleMatrix;
    math::Matrix33T<float> m_rotationMatrix;
    Children m_children;
    GraphEntity* m_entity = nullptr;
    std::array<uint32_t, GRAPH_VIEW_COUNT> m_visibleFrame;
    math::IntersectionType m_intersection[GRAPH_VIEW_COUNT] = {};

    static inline SimplePool<GraphNode>* s_pool = nullptr;
};

// Gives a node back to the pool.
struct GraphNodeDeleter {
    void operator()(GraphNode* node) const { GraphNode::Destroy(node); }
};
using GraphNodePtr = std::unique_ptr<GraphNode, GraphNodeDeleter>;

}  // namespace tvk::graphics
