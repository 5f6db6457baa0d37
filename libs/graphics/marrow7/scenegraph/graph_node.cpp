/*
 * Keeps a tree of nodes whose world transforms and bounds are worked out on demand. An edit stores
 * the local value and sets out-of-date flags down the subtree; the next getter that finds its flag
 * set rebuilds from the local values and the parents, then clears it. The visibility walks use
 * those bounds and record success by writing the frame stamp into a slot per view, which later
 * walks for other views and the line test read back. A source view must therefore be walked before
 * the views that depend on it, with the same stamp. The pool has to exist before nodes are created
 * and must outlive them.
 */
#include "graphics/marrow7/scenegraph/graph_node.h"

#include <algorithm>
#include <cfloat>

#include "core/assert.h"
#include "graphics/marrow7/scenegraph/graph_entity.h"
#include "logger/logger.h"
#include "math/frustum/projection_measures.h"
#include "tweaky/container.h"

namespace tvk::graphics {

// The capacity only decides whether children are allowed: 0xE7 includes FLAG_CAN_HAVE_CHILDREN and
// 0xC7 lacks it. Both start with every cached value out of date and the projected size test on,
// with no box and no children.
GraphNode::GraphNode(unsigned childCapacity)
    : m_flags(childCapacity > 0 ? uint8_t(0xE7) : uint8_t(0xC7)) {
    // No view counts as having seen a new node, as long as real frame stamps stay below this
    // value.
    m_visibleFrame.fill(0xFFFFFFFFu);
}

GraphNode::~GraphNode() {
    Destruct();
    // A node that goes while attached would leave its parent pointing at a
    // free pool slot: it leaves the parent first.
    if (m_parent != nullptr) m_parent->RemoveChild(this);
    m_flags = 0;
}

GraphNode* GraphNode::Create(unsigned childCapacity) {
    if (!TVK_VERIFY_MSG(s_pool != nullptr, "GraphNode pool not allocated")) return nullptr;
    GraphNode* node = s_pool->Allocate(childCapacity);
    TVK_ASSERT_MSG(node != nullptr, "GraphNode pool exhausted");
    return node;
}

// Accepts null, and also nodes made with plain new, which the pool does not own. A pool node must
// come back while the pool still exists, or it would fall through to delete.
void GraphNode::Destroy(GraphNode* node) {
    if (node == nullptr) return;
    if (s_pool != nullptr && s_pool->Owns(node)) {
        s_pool->Free(node);
    } else {
        delete node;
    }
}

void GraphNode::InitPool() {
    if (!TVK_VERIFY_MSG(s_pool == nullptr, "Pool already allocated")) return;
    s_pool = new SimplePool<GraphNode>(POOL_SIZE);
    LOG_DEBUG("Allocated GraphNode Pool of size: %i, at: %p", int(POOL_SIZE), static_cast<void*>(s_pool));
}

void GraphNode::DeletePool() {
    if (s_pool == nullptr) return;
    TVK_ASSERT(s_pool->empty());
    delete s_pool;
    s_pool = nullptr;
}

// Children are unlinked, not destroyed, so whoever owns them still has to release them. Each
// Detach goes through RemoveChild and shortens m_children, which is what ends the loop; it relies
// on every listed child having this node as its parent.
void GraphNode::Destruct() {
    while (!m_children.empty()) {
        GraphNode* child = m_children.back();
        TVK_ASSERT(child->IsAttached());
        child->Detach();
    }
}

void GraphNode::Reset() {
    for (GraphNode* child : m_children) {
        child->Reset();
        child->m_parent = nullptr;
    }
    m_children.clear();
    m_flags &= uint8_t(~FLAG_HAS_CHILDREN);
    m_parent = nullptr;
}

bool GraphNode::FindNode(const GraphNode* tree, const GraphNode* node) {
    if (tree == nullptr) return false;
    if (tree == node) return true;
    for (const GraphNode* child : tree->m_children) {
        if (FindNode(child, node)) return true;
    }
    return false;
}

// The step limit keeps a looped parent chain from hanging the caller. Step 0 looks at the node
// itself, so a root 1000 links up is still found and one 1001 links up gives null.
GraphNode* GraphNode::GetRootParent(GraphNode* node) {
    for (unsigned step = 0; node != nullptr && step <= MAX_PARENT_STEPS; ++step) {
        if (node->m_parent == nullptr) return node;
        node = node->m_parent;
    }
    return nullptr;
}

// Searching the whole tree the child belongs to, rather than just its subtree, refuses a node
// added to itself, a cycle and a move within one tree. To move a node under another parent in the
// same tree, detach it first.
bool GraphNode::ValidateAddition(GraphNode* child) const {
    if (FindNode(GetRootParent(child), this)) {
        LOG_ERROR("Tried to add a child node that already exists on the tree");
        return false;
    }
    if ((m_flags & FLAG_CAN_HAVE_CHILDREN) == 0) {
        LOG_ERROR("Tried to add a child node when we can't have children!");
        return false;
    }
    return true;
}

bool GraphNode::ValidateRemoval(GraphNode* child) const {
    if (!FindNode(this, child)) {
        LOG_ERROR("Tried to remove a child node that doesn't exist on the tree");
        return false;
    }
    return true;
}

// Validation comes before any change, so a refused child keeps its old parent. A child from
// another tree is moved here.
bool GraphNode::AddChild(GraphNode* child) {
    if (child == nullptr || !ValidateAddition(child)) return false;
    // A node has one parent: it leaves the one it had.
    if (child->m_parent != nullptr) child->Detach();
    child->SetParent(this);
    m_children.push_back(child);
    m_flags |= FLAG_HAS_CHILDREN;
    MarkTreeInvalid(this, MARK_TREE);
    return true;
}

// The last child takes the removed one's place, so sibling order is not kept: removing A from A,
// B, C leaves C, B. Code that walks m_children must not remove from it on the way.
void GraphNode::RemoveChild(GraphNode* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        // Not ours: its parent stays what it is.
        LOG_ERROR("Tried to remove %p from %p, but it does not exist in the child list", static_cast<void*>(child),
                  static_cast<void*>(this));
        return;
    }
    *const_cast<GraphNode**>(it) = m_children.back();
    m_children.pop_back();
    // World values include the parent's transform, so the whole detached subtree has to be worked
    // out again.
    MarkTreeInvalid(child, MARK_TREE);
    if (m_children.empty()) m_flags &= uint8_t(~FLAG_HAS_CHILDREN);
    child->m_parent = nullptr;
}

void GraphNode::Detach() {
    if (m_parent != nullptr) m_parent->RemoveChild(this);
    MarkTreeInvalid(this, MARK_TREE);
}

void GraphNode::SetParent(GraphNode* parent) {
    TVK_ASSERT(m_parent != parent);
    m_parent = parent;
    MarkTreeInvalid(this, MARK_TREE);
}

// A node without an entity is not visible itself, though the walks can still pass through it to
// its children.
bool GraphNode::IsVisible() const { return m_entity != nullptr && m_entity->IsVisibleEntity(); }

// The mask goes to every descendant, even below nodes already marked. The getters depend on this:
// a node with a clear flag returns its cache without asking its parents.
void GraphNode::MarkTreeInvalid(GraphNode* node, uint8_t mask) {
    node->m_flags |= mask;
    for (GraphNode* child : node->m_children) MarkTreeInvalid(child, mask);
}

void GraphNode::SetNDCProjectionTestEnabled(bool on) {
    m_flags = on ? uint8_t(m_flags | FLAG_NDC_PROJECTION_TEST) : uint8_t(m_flags & ~FLAG_NDC_PROJECTION_TEST);
}

// MARK_TRANSLATION leaves out the scale and rotation flag, so a move reuses the cached 3x3
// matrices and only rebuilds what depends on position.
void GraphNode::SetTranslation(const math::Vector3T<float>& t) {
    m_translation = t;
    MarkTreeInvalid(this, MARK_TRANSLATION);
}
void GraphNode::Translate(const math::Vector3T<float>& t) { SetTranslation(m_translation + t); }
void GraphNode::SetTranslationY(float y) { SetTranslation({m_translation.x, y, m_translation.z}); }
void GraphNode::SetTranslationComponents(float x, float y, float z) { SetTranslation({x, y, z}); }

void GraphNode::SetRotation(const math::QuaternionT<float>& q) {
    m_rotation = q;
    MarkTreeInvalid(this, MARK_ROTATION_SCALE);
}
// Replaces the whole rotation with a turn about the Y axis; it does not add to the current one.
void GraphNode::SetYRotation(float radians) {
    math::QuaternionT<float> q;
    q.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), radians);
    SetRotation(q);
}
void GraphNode::SetScale(const math::Vector3T<float>& s) {
    m_scale = s;
    MarkTreeInvalid(this, MARK_ROTATION_SCALE);
}

// The returned reference is to the node's own cache, so its contents change when a later call
// rebuilds it.
const math::Matrix44T<float>& GraphNode::GetWorldTransformationMatrix() {
    if ((m_flags & FLAG_WORLD_MATRIX_INVALID) == 0) return m_worldMatrix;
    if ((m_flags & FLAG_SCALE_ROTATION_INVALID) != 0) {
        m_scaleMatrix = math::Matrix33T<float>(m_scale.x, 0.0f, 0.0f, 0.0f, m_scale.y, 0.0f, 0.0f, 0.0f, m_scale.z);
        m_rotationMatrix = math::Matrix33T<float>(m_rotation);
        m_flags &= uint8_t(~FLAG_SCALE_ROTATION_INVALID);
    }
    // Row-vector order: scale applies first, then rotation, then translation, then the parent's
    // world matrix. Swapping the factors would change the result for rotated or unevenly scaled
    // nodes.
    m_worldMatrix = math::Matrix44T<float>(m_scaleMatrix * m_rotationMatrix, m_translation);
    if (m_parent != nullptr) m_worldMatrix = m_worldMatrix * m_parent->GetWorldTransformationMatrix();
    m_flags &= uint8_t(~FLAG_WORLD_MATRIX_INVALID);
    return m_worldMatrix;
}

const math::Vector3T<float>& GraphNode::GetWorldTranslation() {
    if ((m_flags & FLAG_WORLD_TRANSLATION_INVALID) != 0) {
        m_worldTranslation = m_translation;
        if (m_parent != nullptr) m_worldTranslation += m_parent->GetWorldTranslation();
        m_flags &= uint8_t(~FLAG_WORLD_TRANSLATION_INVALID);
        m_flags |= FLAG_WORLD_MATRIX_INVALID;
    }
    return m_worldTranslation;
}

void GraphNode::SetAABB(const math::AABB& box) {
    TVK_ASSERT_MSG(box.IsValid(), "aaBB.IsValid()");
    m_localAABB = box;
    m_flags |= FLAG_BOUNDS_INVALID | FLAG_HAS_AABB;
    MarkTreeInvalid(this, FLAG_BOUNDS_INVALID);
}

// Both world volumes start from the local box, so repeated updates do not build up growth. The
// oriented box keeps the node's rotation and fits closer than the axis-aligned one. Without a
// local box the world volumes keep their previous contents, so callers check HasAABB first.
void GraphNode::CalculateBounds() {
    if (HasAABB()) {
        const math::Matrix44T<float>& world = GetWorldTransformationMatrix();
        m_worldAABB = m_localAABB;
        m_worldAABB.Transform(world);
        m_worldOBB = math::OBB(m_localAABB);
        m_worldOBB.Transform(world);
    }
    m_flags &= uint8_t(~FLAG_BOUNDS_INVALID);
}

const math::AABB& GraphNode::GetWorldAABB() {
    if ((m_flags & FLAG_BOUNDS_INVALID) != 0) CalculateBounds();
    return m_worldAABB;
}

const math::OBB& GraphNode::GetWorldOBB() {
    if ((m_flags & FLAG_BOUNDS_INVALID) != 0) CalculateBounds();
    return m_worldOBB;
}

void GraphNode::UnionAABBWithChildren(bool recursive) {
    if (m_children.empty()) return;
    for (GraphNode* child : m_children) {
        // Going down first lets the child's box take in its own descendants before it is merged
        // here. For example, a child box spanning x 0 to 1 with translation 5 adds x 5 to 6 to
        // this node's box.
        if (recursive) child->UnionAABBWithChildren(true);
        if (!child->HasAABB()) continue;
        math::AABB childAABB = child->m_localAABB;
        childAABB.Translate(child->m_translation);
        TVK_ASSERT(childAABB.IsValid());
        m_localAABB.AddAABB(childAABB);
    }
    MarkTreeInvalid(this, MARK_TREE);
}

// This is the z part of the row vector (c, 1) times the matrix, hence the third column with its
// translation term. Nodes without a box use their world translation as the centre.
void GraphNode::CalculateCentreZ(const math::Matrix44T<float>& m) {
    const math::Vector3T<float> c = HasAABB() ? GetWorldAABB().GetCentrePos() : GetWorldTranslation();
    m_centreZ = c.x * m[0][2] + c.y * m[1][2] + c.z * m[2][2] + m[3][2];
}

bool GraphNode::PassesProjectedSize(int v, const math::Frustum& projection) {
    // With the test switched off for this node the value stays at FLT_MAX, so it passes any
    // threshold.
    float value = FLT_MAX;
    if (m_disableNDCProjectionTestSkipping || (m_flags & FLAG_NDC_PROJECTION_TEST) != 0) {
        value = math::NDCProjectGetNDCProjectionValue(GetWorldOBB(), projection.GetViewProjMatrix());
    }
    // The value is compared with squared thresholds: view 2 with a threshold of 0.03 needs at
    // least 0.0009. View 0 starts with a threshold of 0.
    return m_disableNDCLodTest || value >= m_ndcLodThresholdsSq[v];
}

// The cheap rejections come first, before any world bounds are rebuilt. A box that misses both
// volumes drops the whole subtree, so a grouping node's box must enclose its descendants for them
// to be found.
GraphNode::FrustumStep GraphNode::FirstFrustumStep(uint32_t frameStamp, const math::Frustum& testFrustum, int v,
                                                   int w, const math::AABB* extraBox) {
    const bool visible = IsVisible();
    if (m_children.empty() && !visible) return FrustumStep::SKIP;
    if (!TakesPart(frameStamp, v, w)) return FrustumStep::SKIP;
    if (HasAABB()) {
        const math::AABB& box = GetWorldAABB();
        if (!testFrustum.TestIntersection(box) && !(extraBox != nullptr && extraBox->TestIntersection(box))) {
            return FrustumStep::SKIP;
        }
    }
    // A node without a box goes to CHILDREN even when it is a leaf, so a visible leaf without
    // bounds is accepted with no frustum or size test.
    if (!HasAABB() || HasChildrenFlags()) return FrustumStep::CHILDREN;
    return visible ? FrustumStep::SELF : FrustumStep::SKIP;
}

void GraphNode::VisibilityTest(uint32_t frameStamp, const math::Frustum& testFrustum, int v, int w,
                               const math::AABB* extraBox, const math::Frustum* projectionFrustum) {
    const FrustumStep step = FirstFrustumStep(frameStamp, testFrustum, v, w, extraBox);
    if (step == FrustumStep::SKIP) return;
    if (step == FrustumStep::CHILDREN) {
        // A grouping node with no visible entity gets no stamp in this overload, but its children
        // are still tested.
        if (IsVisible()) Stamp(frameStamp, v);
        for (GraphNode* child : m_children) {
            child->VisibilityTest(frameStamp, testFrustum, v, w, extraBox, projectionFrustum);
        }
        return;
    }
    // The oriented box can reject a leaf that the looser axis-aligned box let through. The result
    // is stored even when it is OUTSIDE, so GetIntersection reflects this test.
    m_intersection[v] = testFrustum.TestIntersection(GetWorldOBB());
    if (m_intersection[v] == math::OUTSIDE) return;
    if (!PassesProjectedSize(v, projectionFrustum != nullptr ? *projectionFrustum : testFrustum)) return;
    Stamp(frameStamp, v);
}

// Same walk as the other overload, but the functor makes the final leaf test and accepted entities
// are appended to the list. Existing entries in the list are kept.
void GraphNode::VisibilityTest(GraphEntityList& out, uint32_t frameStamp, const math::Frustum& testFrustum, int v,
                               int w, const VisTestFunctor& functor, const math::AABB* extraBox,
                               const math::Frustum* projectionFrustum) {
    const FrustumStep step = FirstFrustumStep(frameStamp, testFrustum, v, w, extraBox);
    if (step == FrustumStep::SKIP) return;
    if (step == FrustumStep::CHILDREN) {
        // Stamped even without a visible entity: a later view that uses v as its source stops at
        // unstamped nodes and would never reach the children.
        Stamp(frameStamp, v);
        if (IsVisible() && m_entity != nullptr) {
            out.push_back({m_entity, GraphEntityTransformData{&GetWorldTransformationMatrix(), testFrustum}});
        }
        for (GraphNode* child : m_children) {
            child->VisibilityTest(out, frameStamp, testFrustum, v, w, functor, extraBox, projectionFrustum);
        }
        return;
    }
    // The functor may narrow or replace this copy; if it leaves it alone, the entity is listed
    // with the test frustum.
    math::Frustum outFrustum = testFrustum;
    if (!functor(m_intersection, outFrustum, testFrustum, v, GetWorldAABB(), GetWorldOBB())) return;
    if (!PassesProjectedSize(v, projectionFrustum != nullptr ? *projectionFrustum : testFrustum)) return;
    Stamp(frameStamp, v);
    // SELF is only given to visible nodes, so the entity is not null here. The list stores a
    // pointer to this node's cached matrix, so the node must outlive the list's use.
    out.push_back({m_entity, GraphEntityTransformData{&GetWorldTransformationMatrix(), outFrustum}});
}

// Children are visited even when this node takes no part, since each one checks its own source
// stamp.
void GraphNode::VisibilityTrue(uint32_t frameStamp, int v, int w) {
    if (TakesPart(frameStamp, v, w)) Stamp(frameStamp, v);
    for (GraphNode* child : m_children) child->VisibilityTrue(frameStamp, v, w);
}

// The filter is called only for nodes that take part, and its refusal covers that node alone; the
// children are still asked.
void GraphNode::VisibilityFilter(uint32_t frameStamp, int v, int w, const std::function<bool(GraphNode&)>& f) {
    if (TakesPart(frameStamp, v, w) && f(*this)) Stamp(frameStamp, v);
    for (GraphNode* child : m_children) child->VisibilityFilter(frameStamp, v, w, f);
}

// Unlike the two walks above, a failed node ends the walk for its whole subtree. A node without a
// box passes and is stamped.
void GraphNode::VisibilityTestAABB(uint32_t frameStamp, const math::AABB& box, int v, int w) {
    if (!TakesPart(frameStamp, v, w)) return;
    if (HasAABB() && !GetWorldAABB().TestIntersection(box)) return;
    Stamp(frameStamp, v);
    for (GraphNode* child : m_children) child->VisibilityTestAABB(frameStamp, box, v, w);
}

// Returns at the first hit in child order, which need not be the one nearest to the start. An
// unstamped node hides its whole subtree from the search.
bool GraphNode::TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                                 uint32_t frameStamp, int viewIndex, int flags, math::AABB* outBox) {
    if (viewIndex != -1 && m_visibleFrame[viewIndex] != frameStamp) return false;
    if (m_entity != nullptr && m_entity->OccludesView()) {
        // An entity with its own line test decides alone: a miss there does not fall back to the
        // box, and a hit leaves outBox untouched. Only a box hit fills it.
        if (m_entity->LineIntersectionSupport()) {
            if (m_entity->TestIntersection(start, end, flags)) return true;
        } else if (HasAABB() && GetWorldAABB().TestIntersection(start, end)) {
            if (outBox != nullptr) *outBox = GetWorldAABB();
            return true;
        }
    }
    for (GraphNode* child : m_children) {
        if (child->TestIntersection(start, end, frameStamp, viewIndex, flags, outBox)) return true;
    }
    return false;
}

// Uses boxes alone and ignores stamps; only entities that occlude the view count as hits.
bool GraphNode::TestIntersection(const math::AABB& box) {
    if (m_entity != nullptr && m_entity->OccludesView() && HasAABB() && GetWorldAABB().TestIntersection(box)) {
        return true;
    }
    for (GraphNode* child : m_children) {
        if (child->TestIntersection(box)) return true;
    }
    return false;
}

// Adds to the caller's totals, which must start at zero. Entities with zero or negative importance
// are left out of both sums.
void GraphNode::GetLoad(float& importance, float& weighted) {
    if (m_entity != nullptr) {
        const float i = m_entity->GetLoadImportance();
        if (i > 0.0f) {
            importance += i;
            weighted += i * m_entity->GetLoadProgress();
        }
    }
    for (GraphNode* child : m_children) child->GetLoad(importance, weighted);
}

// An average weighted by importance: 3 at progress 0.5 and 1 at progress 1.0 give 100 * 2.5 / 4 =
// 62.5. A subtree with nothing to weigh gives 0, not 100.
float GraphNode::GetEntityLoadPercentage() {
    float importance = 0.0f;
    float weighted = 0.0f;
    GetLoad(importance, weighted);
    return importance > 0.0f ? 100.0f * weighted / importance : 0.0f;
}

void GraphNode::SetNDCLodThreshold(int viewIndex, float value) {
    m_ndcLodThresholds[viewIndex] = value;
    // All squares are refreshed, since PassesProjectedSize reads only the squared table. The view
    // index is not checked and must lie in 0 to GRAPH_VIEW_COUNT - 1.
    for (int i = 0; i < GRAPH_VIEW_COUNT; ++i) m_ndcLodThresholdsSq[i] = m_ndcLodThresholds[i] * m_ndcLodThresholds[i];
}

void GraphNode::RegisterVisibilityMenu(tweak::Container& group) {
    shared_ptr<tweak::Container> menu = group.AddGroup("Visibility");
    menu->AddCheckBox("Disable NDC Threshold Test", m_disableNDCLodTest);
    menu->AddCheckBox("Disable NDC Threshold Test Skipping", m_disableNDCProjectionTestSkipping);
    struct Slider { const char* name; float max; float step; };
    // Rows are matched to views by position, so their order must follow the view indices.
    static constexpr Slider kSliders[GRAPH_VIEW_COUNT] = {
        {"Base Lod", 10.0f, 0.0001f},
        {"Subrender Lod", 0.5f, 0.0001f},
        {"Sunlight Shadow Cascade 0 Lod", 0.5f, 0.0001f},
        {"Sunlight Shadow Cascade 1 Lod", 0.5f, 0.0001f},
        {"Sunlight Shadow Cascade 2 Lod", 0.5f, 0.0001f},
        {"Sunlight Shadow Cascade 3 Lod", 0.5f, 0.0001f},
        {"Point Light Shadows Lod", 0.5f, 0.0001f},
        {"Reflection Lod", 0.5f, 0.0001f},
        {"Minimap Lod", 10.0f, 0.001f},
        {"Light Probe Lod", 10.0f, 0.001f},
    };
    for (int i = 0; i < GRAPH_VIEW_COUNT; ++i) {
        // The slider is given the address of the plain threshold, and the callback brings the
        // squared table back in step. The index is captured by value because the callback runs
        // after the loop variable is gone.
        menu->AddSlider(kSliders[i].name, 0.0f, kSliders[i].max, kSliders[i].step, &m_ndcLodThresholds[i],
                        [i](const tweak::Event&) { SetNDCLodThreshold(i, m_ndcLodThresholds[i]); });
    }
}

}  // namespace tvk::graphics
