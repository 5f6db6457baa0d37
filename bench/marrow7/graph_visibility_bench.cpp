// One view's visibility walk over a scene graph of 14,545 nodes (144 groups
// of 100 boxed leaves on a 2 km square around a camera looking down +Z)
// against a plain loop of the same box tests over every leaf.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphics/marrow7/scenegraph/graph_entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "marrow7/camera_frustum.h"
#include "support/baseline.h"

namespace {

using tvk::graphics::GraphEntity;
using tvk::graphics::GraphNode;
using V3 = tvk::math::Vector3T<float>;

// 12 x 12 groups of 10 x 10 leaves are 14,400 leaves; with 144 groups and the root that makes
// 14,545 nodes.
constexpr int kGroupsX = 12;
constexpr int kGroupsZ = 12;
constexpr int kLeavesSide = 10;
constexpr float kSide = 2000.0f;

tvk::math::AABB Box(const V3& centre, const V3& half) { return tvk::math::AABB(centre - half, centre + half); }

struct Graph {
    Graph() {
        // The pool comes before the first Create, and the destructor deletes it after the last
        // Destroy.
        GraphNode::InitPool();
        root = GraphNode::Create(kGroupsX * kGroupsZ);
        const V3 cell(kSide / kGroupsX, 0.0f, kSide / kGroupsZ);
        for (int gx = 0; gx < kGroupsX; ++gx) {
            for (int gz = 0; gz < kGroupsZ; ++gz) {
                GraphNode* group = GraphNode::Create(kLeavesSide * kLeavesSide);
                // The half step centres each group in its cell. Cells are 2000 / 12, about 166.7
                // wide, so centres run from about -916.7 to 916.7 on both axes.
                group->SetTranslation(V3(-kSide / 2 + (gx + 0.5f) * cell.x, 0.0f, -kSide / 2 + (gz + 0.5f) * cell.z));
                // This box has to hold every leaf of the group, or rejecting the group by it would
                // lose leaves that PlainLoop counts. The outermost leaf centres lie 75 from the
                // middle and a turned leaf reaches under 3 further, within the half width of about
                // 83.3.
                group->SetAABB(Box(V3(0, 0, 0), V3(cell.x / 2, 10.0f, cell.z / 2)));
                root->AddChild(group);
                groups.push_back(group);
                for (int lx = 0; lx < kLeavesSide; ++lx) {
                    for (int lz = 0; lz < kLeavesSide; ++lz) {
                        GraphNode* leaf = GraphNode::Create(0);
                        leaf->SetAABB(Box(V3(0, 0, 0), V3(2.0f, 4.0f, 2.0f)));
                        // Relative to the group's centre, as the leaf becomes its child: steps of
                        // about 16.7, from -75 to 75.
                        leaf->SetTranslation(V3(-cell.x / 2 + (lx + 0.5f) * cell.x / kLeavesSide, 0.0f,
                                                -cell.z / 2 + (lz + 0.5f) * cell.z / kLeavesSide));
                        // Turns from 0 to 1.8 radians, so that for most leaves the oriented box
                        // and the axis-aligned one differ.
                        leaf->SetYRotation(0.1f * float(lx + lz));
                        // All leaves share one entity. It is a member, so it outlives the nodes,
                        // which the destructor's body destroys.
                        leaf->SetEntity(&entity);
                        leaf->SetNDCProjectionTestEnabled(false);
                        group->AddChild(leaf);
                        leaves.push_back(leaf);
                    }
                }
            }
        }
        // The plain loop reads the same world boxes, computed once here.
        for (GraphNode* leaf : leaves) {
            // Read only once every leaf has its parent and placement, since world boxes depend on
            // both.
            aabbs.push_back(leaf->GetWorldAABB());
            obbs.push_back(leaf->GetWorldOBB());
        }
    }
    ~Graph() {
        for (GraphNode* leaf : leaves) GraphNode::Destroy(leaf);
        for (GraphNode* group : groups) GraphNode::Destroy(group);
        GraphNode::Destroy(root);
        GraphNode::DeletePool();
    }
    GraphEntity entity;
    GraphNode* root = nullptr;
    std::vector<GraphNode*> groups;
    std::vector<GraphNode*> leaves;
    std::vector<tvk::math::AABB> aabbs;
    std::vector<tvk::math::OBB> obbs;
};

size_t PlainLoop(const tvk::math::Frustum& frustum, const Graph& graph) {
    size_t visible = 0;
    for (size_t i = 0; i < graph.aabbs.size(); ++i) {
        // The cheaper axis-aligned test goes first; the oriented box is tested only for leaves
        // that pass it.
        if (frustum.TestIntersection(graph.aabbs[i]) && frustum.TestIntersection(graph.obbs[i]) != tvk::math::OUTSIDE) {
            ++visible;
        }
    }
    return visible;
}

// Counts the leaves the walk marked with this frame number, which is how its result is read back.
size_t Stamped(const Graph& graph, uint32_t frame) {
    size_t visible = 0;
    for (const GraphNode* leaf : graph.leaves) visible += leaf->GetVisibleFrame(0) == frame ? 1 : 0;
    return visible;
}

void BM_VisibilityWalk(benchmark::State& state) {
    Graph graph;
    const tvk::math::Frustum frustum = tvk::bench::CameraFrustum();
    uint32_t frame = 1;
    // Both sides must find the same leaves visible.
    graph.root->VisibilityTest(frame, frustum, 0, 0, nullptr, nullptr);
    const size_t expected = PlainLoop(frustum, graph);
    // A view that saw no leaf, or all of them, would not exercise both outcomes, so that stops the
    // run too.
    if (Stamped(graph, frame) != expected || expected == 0 || expected == graph.leaves.size()) std::abort();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // Each walk gets a new number, so marks left by the one before do not match it.
            ++frame;
            graph.root->VisibilityTest(frame, frustum, 0, 0, nullptr, nullptr);
        },
        [&] { benchmark::DoNotOptimize(PlainLoop(frustum, graph)); });
    state.counters["visible_leaves"] = double(expected);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(graph.leaves.size()));
}
BENCHMARK(BM_VisibilityWalk)->UseManualTime();

}  // namespace
