// The scene graph from its node pool: tree edits and their refusals, the
// transform caches, the stamped visibility walks with their view condition
// and projected-size test, the shadow-caster tests, segment queries, load
// progress and the visibility menu.
#include "graphics/marrow7/scenegraph/graph_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/scenegraph/graph_entity.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "log_capture.h"
#include "math/matrix/projection.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

// Entity whose answers are plain fields, so a test can set them directly. By default it is
// visible, does not occlude, and has importance 0, which keeps it out of the load percentage.
class TestEntity final : public GraphEntity {
public:
    explicit TestEntity(bool visible = true, bool occludes = false) : m_visible(visible), m_occludes(occludes) {}
    bool IsVisibleEntity() const override { return m_visible; }
    bool OccludesView() const override { return m_occludes; }
    float GetLoadImportance() const override { return m_importance; }
    float GetLoadProgress() const override { return m_progress; }
    bool m_visible;
    bool m_occludes;
    float m_importance = 0.0f;
    float m_progress = 1.0f;
};

// A camera at the origin looking down +Z, 90 degrees wide, 1 to 1000.
math::Frustum CameraFrustum() {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 1.0f, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return math::Frustum(math::Matrix44T<float>(), projection);
}

// `half` is the half extent on each axis: a centre at z 20 with half 2 spans z 18 to 22.
math::AABB Box(const V3& centre, float half) {
    return math::AABB(centre - V3(half, half, half), centre + V3(half, half, half));
}

// Gives each test a fresh node pool. Nodes made through Node() or Leaf() belong to the fixture, so
// a test must not destroy them itself.
class GraphNodeTest : public ::testing::Test {
protected:
    void SetUp() override { GraphNode::InitPool(); }
    void TearDown() override {
        // Nodes go back while the pool still exists; deleting the pool first would leave these
        // pointers dangling.
        for (GraphNode* n : m_nodes) GraphNode::Destroy(n);
        m_nodes.clear();
        GraphNode::DeletePool();
    }
    // A capacity of 0 gives a node that refuses children, which is what Leaf relies on.
    GraphNode* Node(unsigned capacity = 8) {
        m_nodes.push_back(GraphNode::Create(capacity));
        return m_nodes.back();
    }
    // A leaf with a box at `centre` and an entity.
    GraphNode* Leaf(const V3& centre, float half, GraphEntity* entity) {
        GraphNode* n = Node(0);
        // The box stays centred on the local origin and the translation alone places it, so moving
        // the node later moves its world box too.
        n->SetAABB(Box(V3(0, 0, 0), half));
        n->SetTranslation(centre);
        n->SetEntity(entity);
        return n;
    }
    std::vector<GraphNode*> m_nodes;
};

TEST_F(GraphNodeTest, AddingToItselfItsTreeOrAChildlessNodeIsRefusedWithTheLogLine) {
    tvk::test::LogCapture log;
    GraphNode* root = Node();
    GraphNode* child = Node();
    GraphNode* grandchild = Node();
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    // Each of these three refusals writes the same log line, hence the count of 3 below.
    EXPECT_FALSE(root->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(root));  // its own ancestor
    EXPECT_FALSE(root->AddChild(grandchild));  // already on the tree
    EXPECT_EQ(log.Count("Tried to add a child node that already exists on the tree"), 3u);
    GraphNode* childless = Node(0);
    // 0xC7 & 0xE0 is 0xC0, so among the top three bits the childless node differs from root in bit
    // 0x20.
    EXPECT_EQ(childless->GetFlags(), 0xC7);
    EXPECT_EQ(root->GetFlags() & 0xE0, 0xE0);
    EXPECT_FALSE(childless->AddChild(Node()));
    EXPECT_EQ(log.Count("Tried to add a child node when we can't have children!"), 1u);
    // The refused calls must leave the existing links as they were: root, child, grandchild.
    EXPECT_EQ(grandchild->GetParent(), child);
    EXPECT_EQ(GraphNode::GetRootParent(grandchild), root);
}

TEST_F(GraphNodeTest, MoreThanAThousandParentsGiveNoRoot) {
    GraphNode* top = Node();
    GraphNode* bottom = top;
    // Builds a chain of 1001 nodes, so the last one has exactly 1000 ancestors.
    for (int i = 0; i < 1000; ++i) {
        GraphNode* next = Node();
        ASSERT_TRUE(bottom->AddChild(next));
        bottom = next;
    }
    EXPECT_EQ(GraphNode::GetRootParent(bottom), top);  // exactly 1000
    GraphNode* deeper = Node();
    ASSERT_TRUE(bottom->AddChild(deeper));
    // One link more, 1001 ancestors, and the climb gives up with null instead of a root. Callers
    // have to handle null for very deep trees.
    EXPECT_EQ(GraphNode::GetRootParent(deeper), nullptr);
}

TEST_F(GraphNodeTest, SecondPoolAssertsAndNodesGoBackToThePool) {
    tvk::test::AssertCapture capture;
    tvk::test::LogCapture log;
    SimplePool<GraphNode>* pool = GraphNode::GetPool();
    // SetUp has already made the pool, so this call must assert once and keep the pool that is
    // there, nodes included.
    GraphNode::InitPool();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "s_pool == nullptr");
    EXPECT_EQ(capture.LastMessage(), "Pool already allocated");
    EXPECT_EQ(GraphNode::GetPool(), pool);
    EXPECT_EQ(pool->capacity(), 15000u);
    {
        GraphRoot root;
        // The GraphRoot constructor takes its root node from the same pool.
        EXPECT_EQ(pool->size(), 1u);
        root.GetRoot()->AddChild(Node());
        root.Reset();
        // The two are the new root and the fixture's node. The old root went back to the pool, but
        // its child did not go with it: resetting a tree does not destroy the nodes below.
        EXPECT_EQ(pool->size(), 2u);
        EXPECT_TRUE(root.GetRoot()->GetChildren().empty());
    }
    // The GraphRoot has returned its node on leaving the scope, so just the fixture's node is
    // left.
    EXPECT_EQ(pool->size(), 1u);
}

TEST_F(GraphNodeTest, RemovingAChildOfAnotherNodeLogsAndLeavesItsParent) {
    tvk::test::LogCapture log;
    GraphNode* a = Node();
    GraphNode* b = Node();
    GraphNode* child = Node();
    ASSERT_TRUE(a->AddChild(child));
    // The wrong parent is asked on purpose: the call may only log, and must not clear the link
    // from child to a.
    b->RemoveChild(child);
    EXPECT_EQ(log.Count("but it does not exist in the child list"), 1u);
    EXPECT_EQ(child->GetParent(), a);
    // The check on its own also reports the failure, with a different message from the one
    // RemoveChild logs.
    EXPECT_FALSE(b->ValidateRemoval(child));
    EXPECT_EQ(log.Count("Tried to remove a child node that doesn't exist on the tree"), 1u);
    // Removing from the middle moves the last child in.
    GraphNode* c2 = Node();
    GraphNode* c3 = Node();
    a->AddChild(c2);
    a->AddChild(c3);
    a->RemoveChild(child);
    // The list was child, c2, c3 and becomes c3, c2. Child order does not survive a removal, so
    // code must not hold on to indices.
    EXPECT_EQ(a->GetChildren()[0], c3);
    EXPECT_EQ(child->GetParent(), nullptr);
    a->RemoveChild(c2);
    a->RemoveChild(c3);
    // Taking out the last child clears the flag again; it does not stay set once a node has had
    // children.
    EXPECT_EQ(a->GetFlags() & GraphNode::FLAG_HAS_CHILDREN, 0);
}

TEST_F(GraphNodeTest, ParentMovesReachDescendantsAndScaleLeavesTranslationCaches) {
    GraphNode* parent = Node();
    GraphNode* child = Node();
    parent->AddChild(child);
    child->SetTranslation(V3(1, 2, 3));
    child->SetAABB(Box(V3(0, 0, 0), 1.0f));
    parent->SetTranslation(V3(10, 0, 0));
    // 10 from the parent plus 1 of its own. These reads also fill the child's caches, which the
    // next move has to invalidate.
    EXPECT_EQ(child->GetWorldTransformationMatrix().GetPos(), V3(11, 2, 3));
    EXPECT_EQ(child->GetWorldTranslation(), V3(11, 2, 3));
    EXPECT_EQ(child->GetWorldAABB().GetCentrePos(), V3(11, 2, 3));
    parent->SetTranslation(V3(20, 0, 0));
    // A stale cache would still answer 11 here; the parent's move to 20 must reach the child's box
    // and translation.
    EXPECT_EQ(child->GetWorldAABB().GetCentrePos(), V3(21, 2, 3));
    EXPECT_EQ(child->GetWorldTranslation(), V3(21, 2, 3));
    parent->SetScale(V3(2, 2, 2));
    // Scaling the parent does not mark the child's translation cache as invalid, because that
    // value is a plain sum of translations: 20 + 1 = 21.
    EXPECT_EQ(child->GetFlags() & GraphNode::FLAG_WORLD_TRANSLATION_INVALID, 0);
    EXPECT_EQ(child->GetWorldTranslation(), V3(21, 2, 3));  // translations only
    // The matrix does apply the scale to the child's offset: 20 + 2 * 1 = 22, 2 * 2 = 4 and 2 * 3
    // = 6. The two ways of asking for a position therefore disagree under a scaled parent.
    EXPECT_EQ(child->GetWorldTransformationMatrix().GetPos(), V3(22, 4, 6));
    // The box is 2 wide and the parent's scale doubles it.
    EXPECT_NEAR(child->GetWorldAABB().GetDimensions().x, 4.0f, 1e-4f);
    parent->SetYRotation(1.5707964f);
    const V3 rotated = child->GetWorldTransformationMatrix().GetPos();
    EXPECT_NEAR(rotated.x, 20.0f + 6.0f, 1e-3f);  // (2, 4, 6) about +Y: z goes to x
    EXPECT_NEAR(rotated.z, -2.0f, 1e-3f);
    // With an identity matrix the centre's z is simply its world z.
    child->CalculateCentreZ(math::Matrix44T<float>());
    EXPECT_NEAR(child->GetCentreZ(), -2.0f, 1e-3f);
}

TEST_F(GraphNodeTest, UnionGrowsTheLocalBoxByChildrenMovedToTheirPlace) {
    GraphNode* parent = Node();
    parent->SetAABB(Box(V3(0, 0, 0), 1.0f));
    GraphNode* child = Node();
    child->SetAABB(Box(V3(0, 0, 0), 1.0f));
    child->SetTranslation(V3(5, 0, 0));
    parent->AddChild(child);
    parent->UnionAABBWithChildren(false);
    // The child's box runs from 4 to 6 on x once moved by 5, so the union with -1 to 1 ends at 6
    // while y and z stay at 1.
    EXPECT_EQ(parent->GetAABB().GetMax(), V3(6, 1, 1));
    EXPECT_EQ(parent->GetAABB().GetMin(), V3(-1, -1, -1));
}

TEST_F(GraphNodeTest, VisibilityStampsWhatTheFrustumSeesAndGroupsPassThrough) {
    const math::Frustum frustum = CameraFrustum();
    TestEntity entity;
    TestEntity hidden(false);
    GraphNode* root = Node();  // no box: never rejected by the frustum
    GraphNode* inFront = Leaf(V3(0, 0, 100), 5.0f, &entity);
    GraphNode* behind = Leaf(V3(0, 0, -100), 5.0f, &entity);
    GraphNode* invisible = Leaf(V3(0, 0, 50), 5.0f, &hidden);
    for (GraphNode* n : {inFront, behind, invisible}) root->AddChild(n);
    root->VisibilityTest(7, frustum, 0, 0, nullptr, nullptr);
    EXPECT_EQ(inFront->GetVisibleFrame(0), 7u);
    EXPECT_NE(behind->GetVisibleFrame(0), 7u);
    // The box at z 50 is in full view; the entity's own answer is what keeps this node unstamped.
    EXPECT_NE(invisible->GetVisibleFrame(0), 7u);
    EXPECT_NE(root->GetVisibleFrame(0), 7u);  // a group without a visible entity is not stamped
    // The frustum result is kept per view next to the stamp. The box spans z 95 to 105, well
    // within the camera's range and width.
    EXPECT_EQ(inFront->GetIntersection(0), math::INSIDE);

    // A secondary view only sees what its source view stamped this frame;
    // the unstamped root keeps its whole subtree out.
    root->VisibilityTest(7, frustum, 2, 0, nullptr, nullptr);
    EXPECT_NE(inFront->GetVisibleFrame(2), 7u);
    TestEntity groupEntity;
    // With a visible entity the root gets its own stamp in view 0, and that opens its subtree to
    // view 2.
    root->SetEntity(&groupEntity);
    root->VisibilityTest(7, frustum, 0, 0, nullptr, nullptr);
    EXPECT_EQ(root->GetVisibleFrame(0), 7u);
    // Called directly, with no parent in the way, the node still fails, as view 0 never stamped
    // it.
    behind->VisibilityTest(7, frustum, 2, 0, nullptr, nullptr);
    root->VisibilityTest(7, frustum, 2, 0, nullptr, nullptr);
    EXPECT_EQ(inFront->GetVisibleFrame(2), 7u);
    EXPECT_NE(behind->GetVisibleFrame(2), 7u);
    root->VisibilityTest(8, frustum, 2, 0, nullptr, nullptr);  // nothing stamped for frame 8 in view 0
    // The stamp of 7 is left from the earlier walk. A rejected node keeps its old stamp, so
    // visibility means comparing with the current frame number.
    EXPECT_EQ(inFront->GetVisibleFrame(2), 7u);

    // An extra box lets a box outside the frustum through to the oriented test.
    const math::AABB extra = Box(V3(0, 0, -100), 10.0f);
    // The extra box spans z -110 to -90 and so encloses the node's -105 to -95, yet passing that
    // first check is not enough for a stamp.
    behind->VisibilityTest(9, frustum, 0, 0, &extra, nullptr);
    EXPECT_NE(behind->GetVisibleFrame(0), 9u);  // still outside in the oriented test
}

TEST_F(GraphNodeTest, ProjectedSizeBelowTheViewsThresholdRejectsWhenTheTestIsOn) {
    const math::Frustum frustum = CameraFrustum();
    TestEntity entity;
    // A half size of 0.01 at distance 900 projects to about 0.01 / 900, or 0.00001, far below the
    // threshold of view 2.
    GraphNode* tiny = Leaf(V3(0, 0, 900), 0.01f, &entity);
    tiny->VisibilityTest(1, frustum, 2, 2, nullptr, nullptr);  // new nodes test their size
    EXPECT_NE(tiny->GetVisibleFrame(2), 1u);
    // Opting out is a setting of the single node.
    tiny->SetNDCProjectionTestEnabled(false);
    tiny->VisibilityTest(2, frustum, 2, 2, nullptr, nullptr);  // skipped: passes
    EXPECT_EQ(tiny->GetVisibleFrame(2), 2u);
    // This global switch overrides the node's opt-out, so the size is tested again and the node is
    // rejected.
    GraphNode::m_disableNDCProjectionTestSkipping = true;
    tiny->VisibilityTest(3, frustum, 2, 2, nullptr, nullptr);
    EXPECT_NE(tiny->GetVisibleFrame(2), 3u);
    // Turning the size test off altogether wins over the switch above, which is still set.
    GraphNode::m_disableNDCLodTest = true;
    tiny->VisibilityTest(4, frustum, 2, 2, nullptr, nullptr);
    // The switches are static and shared with the other tests, so each is put back before its
    // expectation is checked.
    GraphNode::m_disableNDCLodTest = false;
    EXPECT_EQ(tiny->GetVisibleFrame(2), 4u);
    // The size is tested here as well, but a threshold of 0 rejects nothing.
    tiny->VisibilityTest(5, frustum, 0, 0, nullptr, nullptr);  // base view threshold 0
    GraphNode::m_disableNDCProjectionTestSkipping = false;
    EXPECT_EQ(tiny->GetVisibleFrame(0), 5u);
}

TEST_F(GraphNodeTest, ListFormHandsOverVisibleEntitiesWithTheirWorldMatrices) {
    const math::Frustum frustum = CameraFrustum();
    TestEntity a, b, groupEntity;
    GraphNode* root = Node();
    root->SetEntity(&groupEntity);
    GraphNode* seen = Leaf(V3(0, 0, 100), 5.0f, &a);
    GraphNode* unseen = Leaf(V3(0, 0, -100), 5.0f, &b);
    root->AddChild(seen);
    root->AddChild(unseen);
    GraphEntityList out;
    root->VisibilityTest(out, 3, frustum, 0, 0, DefaultVisTestFunctor(), nullptr, nullptr);
    ASSERT_EQ(out.size(), 2u);
    // A parent's entity comes before those of its children.
    EXPECT_EQ(out[0].first, &groupEntity);
    EXPECT_EQ(out[1].first, &a);
    // The entry points at the node's own matrix, not at a copy, so the node has to stay alive
    // while the list is in use.
    EXPECT_EQ(out[1].second.m_pWorldTransform, &seen->GetWorldTransformationMatrix());
    EXPECT_EQ(out[1].second.m_pWorldTransform->GetPos(), V3(0, 0, 100));
    // The list form stamps nodes as well as collecting their entities.
    EXPECT_EQ(root->GetVisibleFrame(0), 3u);
}

TEST_F(GraphNodeTest, TrueFilterAndBoxWalksStampByTheirRules) {
    TestEntity entity;
    GraphNode* root = Node();
    GraphNode* near = Leaf(V3(0, 0, 10), 1.0f, &entity);
    GraphNode* far = Leaf(V3(0, 0, 500), 1.0f, &entity);
    root->AddChild(near);
    root->AddChild(far);
    root->VisibilityTrue(5, 1, 1);
    EXPECT_EQ(far->GetVisibleFrame(1), 5u);
    // The predicate accepts far alone, not root, and far is still reached below it. The refused
    // near keeps its stamp of 5.
    root->VisibilityFilter(6, 1, 1, [far](GraphNode& n) { return &n == far; });
    EXPECT_EQ(far->GetVisibleFrame(1), 6u);
    EXPECT_EQ(near->GetVisibleFrame(1), 5u);
    GraphRoot graph;
    // Both leaves still hang under the first root. Adding them to the second tree has to work for
    // the stamps of 11 further down.
    graph.GetRoot()->AddChild(near);
    graph.GetRoot()->AddChild(far);
    const math::Frustum views[1] = {CameraFrustum()};
    const math::AABB none;
    graph.VisibilityTestMultipleViews(11, views, nullptr, 1, 7, 7);
    EXPECT_EQ(near->GetVisibleFrame(7), 11u);
    EXPECT_EQ(far->GetVisibleFrame(7), 11u);
    // z -2000 lies far outside the box around a camera frustum that reaches from z 1 to 1000.
    near->SetTranslation(V3(0, 0, -2000));
    // A default-made extra box must not stretch the union as far as the moved node.
    graph.VisibilityTestMultipleViews(12, views, &none, 1, 7, 7);
    EXPECT_NE(near->GetVisibleFrame(7), 12u);
    // The graph goes out of scope before TearDown destroys the leaves, so they are unhooked while
    // its root still exists.
    graph.GetRoot()->RemoveChild(near);
    graph.GetRoot()->RemoveChild(far);
}

TEST_F(GraphNodeTest, SegmentsHitTheFirstOccluderOnlyAmongStampedNodes) {
    TestEntity wall(true, true);
    TestEntity glass(true, false);
    GraphNode* root = Node();
    GraphNode* pane = Leaf(V3(0, 0, 10), 2.0f, &glass);
    GraphNode* block = Leaf(V3(0, 0, 20), 2.0f, &wall);
    root->AddChild(pane);
    root->AddChild(block);
    math::AABB hit;
    // View -1 turns stamp filtering off: no walk has stamped these nodes, yet the segment hits. It
    // crosses the pane at z 8 to 12 first, but that entity does not occlude, so the reported box
    // is the block's.
    EXPECT_TRUE(root->TestIntersection(V3(0, 0, 0), V3(0, 0, 30), 0, -1, 0, &hit));
    EXPECT_EQ(hit.GetCentrePos(), V3(0, 0, 20));
    // The segment runs at x 5 and y 5, past boxes that end at 2.
    EXPECT_FALSE(root->TestIntersection(V3(5, 5, 0), V3(5, 5, 30), 0, -1, 0, &hit));
    // View filtering: nothing is stamped for view 0 in frame 4.
    EXPECT_FALSE(root->TestIntersection(V3(0, 0, 0), V3(0, 0, 30), 4, 0, 0, &hit));
    // The box spans z 20.5 to 21.5, inside the block's 18 to 22.
    EXPECT_TRUE(root->TestIntersection(Box(V3(0, 0, 21), 0.5f)));
    EXPECT_FALSE(root->TestIntersection(Box(V3(0, 0, 10), 0.5f)));  // glass occludes nothing
}

TEST_F(GraphNodeTest, LoadPercentageWeighsProgressByImportance) {
    TestEntity a, b, c;
    a.m_importance = 1.0f;
    a.m_progress = 1.0f;
    b.m_importance = 3.0f;
    b.m_progress = 0.0f;
    GraphNode* root = Node();
    // With no entities there is no importance to divide by, and the answer is 0.
    EXPECT_EQ(root->GetEntityLoadPercentage(), 0.0f);
    for (TestEntity* e : {&a, &b, &c}) {
        GraphNode* n = Node();
        n->SetEntity(e);
        root->AddChild(n);
    }
    // (1 * 1 + 3 * 0) / (1 + 3) is 0.25, or 25 percent. The third entity is fully loaded but has
    // importance 0, so it changes nothing.
    EXPECT_FLOAT_EQ(root->GetEntityLoadPercentage(), 25.0f);
}

TEST(SunShadowFunctor, CapsuleRunsToTheGroundAndLaterCascadesDropCastersEarlierOnesHold) {
    const V3 light = math::Vector3Normalize(V3(0.0f, -1.0f, 1.0f));
    const math::OBB box(Box(V3(0, 10, 0), 1.0f));
    const math::Capsule3D capsule = ConstructDirLightShadowVolumeCapsule(box, light, 0.825f);
    // Height 10 divided by a downward share of 0.707 gives 14.14 along the light; times 1.175 that
    // is 16.6, which drops 11.75, so the capsule ends at y -1.75, just below the ground.
    EXPECT_NEAR(capsule.m_end.y, 10.0f - 10.0f * std::sqrt(2.0f) * (2.0f - 0.825f) / std::sqrt(2.0f), 1e-3f);
    // The corner of a box with half extent 1 is sqrt(3) from its centre, and the scale shrinks
    // that to about 1.43.
    EXPECT_NEAR(capsule.m_radius, std::sqrt(3.0f) * 0.825f, 1e-4f);

    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 1.0f, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    math::Matrix44T<float> view;
    view.SetPos(V3(0, 0, 50));  // the camera sits 50 behind the origin
    const math::Frustum camera(view, projection);
    const math::OBB caster(Box(V3(0, 10, 0), 1.0f));
    math::IntersectionType cache[GRAPH_VIEW_COUNT] = {};
    math::Frustum out;
    ShadowCascadeRef cascade3{3};
    // Cascade 3 belongs to view 5, as cascade 0 starts at view 2; that is the index passed to the
    // calls.
    SunShadowPassVisTestFunctor sun(camera, light, &cascade3);
    cache[3] = math::INSIDE;  // wholly inside cascade 1 (view 3)
    EXPECT_FALSE(sun(cache, out, camera, 5, caster.GetMinimumEnclosingAABB(), caster));
    // Partly inside an earlier cascade is not enough to drop the caster.
    cache[3] = math::INTERSECTS;
    cache[4] = math::INSIDE;  // the cascade just before is not asked
    EXPECT_TRUE(sun(cache, out, camera, 5, caster.GetMinimumEnclosingAABB(), caster));
    ShadowCascadeRef cascade1{1};
    SunShadowPassVisTestFunctor early(camera, light, &cascade1);
    // Cascade 1 is below the first one that checks earlier cascades, so this entry has no effect.
    cache[2] = math::INSIDE;
    EXPECT_TRUE(early(cache, out, camera, 3, caster.GetMinimumEnclosingAABB(), caster));
}

TEST(PointLightFunctor, RejectsOutOfReachAcceptsALightInsideAndFrustumsTheRest) {
    const math::Frustum camera = CameraFrustum();
    const math::OBB caster(Box(V3(0, 0, 100), 2.0f));
    math::IntersectionType cache[GRAPH_VIEW_COUNT] = {};
    math::Frustum out;
    // The gap of 200 exceeds the light's radius of 10 plus the caster's bounding radius of about
    // 3.46.
    PointLightShadowPassVisTestFunctor faraway(math::Sphere(V3(0, 0, 300), 10.0f), camera);
    EXPECT_FALSE(faraway(cache, out, camera, 6, caster.GetMinimumEnclosingAABB(), caster));
    // The light is 0.5 from the caster's centre, within the 3.46, so the caster is accepted before
    // a shadow frustum is built.
    PointLightShadowPassVisTestFunctor inside(math::Sphere(V3(0, 0, 100.5f), 10.0f), camera);
    EXPECT_TRUE(inside(cache, out, camera, 6, caster.GetMinimumEnclosingAABB(), caster));
    // At distance 10 the light reaches the caster but lies outside its sphere, so the frustum is
    // built. It starts near z 103.5 and runs towards lower z, which takes in the caster's centre.
    PointLightShadowPassVisTestFunctor near(math::Sphere(V3(0, 0, 110), 30.0f), camera);
    EXPECT_TRUE(near(cache, out, camera, 6, caster.GetMinimumEnclosingAABB(), caster));
    EXPECT_TRUE(out.TestIntersection(V3(0, 0, 100)));  // the shadow frustum holds the caster
    EXPECT_EQ(cache[6], math::INSIDE);
}

TEST(VisibilityMenu, SlidersMoveThresholdsAndTheirSquares) {
    tweak::Container panel;
    GraphNode::RegisterVisibilityMenu(panel);
    tweak::Container* menu = panel.FindGroup("Visibility");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindCheckBox("Disable NDC Threshold Test"), nullptr);
    tweak::Slider* reflection = menu->FindSlider("Reflection Lod");
    ASSERT_NE(reflection, nullptr);
    EXPECT_FLOAT_EQ(reflection->GetMax(), 0.5f);
    tweak::test::Show(panel);  // the bound sliders take their variables
    EXPECT_FLOAT_EQ(menu->FindSlider("Light Probe Lod")->GetCurrentValue(), 0.2f);
    // The thresholds are static, so the value is kept here and put back at the end.
    const float before = GraphNode::m_ndcLodThresholds[7];
    tweak::test::Drag(reflection, 0.1f);
    // Dragging to 0.1 must refresh the stored square too, or code that reads the square would keep
    // using the old threshold.
    EXPECT_NEAR(GraphNode::m_ndcLodThresholdsSq[7], 0.01f, 1e-6f);
    GraphNode::SetNDCLodThreshold(7, before);
    EXPECT_NEAR(GraphNode::m_ndcLodThresholdsSq[7], before * before, 1e-9f);
}

}  // namespace
}  // namespace tvk::graphics
