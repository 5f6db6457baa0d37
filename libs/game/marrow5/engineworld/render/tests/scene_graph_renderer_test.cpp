// The scene-graph renderer on the real core on Mesa: the graph walk asks the
// entities of the nodes stamped for the frame and view, root first, children
// in order, with each node's world matrix, and keeps an unstamped node's
// whole subtree out; the list form asks each listed entity with its transform.
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "assert_capture.h"
#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "math/matrix/projection.h"

namespace tvk::game {
namespace {

using graphics::GraphNode;
using V3 = math::Vector3T<float>;
using Gathered = std::vector<std::pair<const Entity*, const math::Matrix44T<float>*>>;

// Stands in for a drawable and records who was asked, in call order. It keeps the address of the
// matrix rather than its value, so a test can tell the node's own matrix from an equal copy. The
// log is held by reference and must outlive the entity.
class RecordingEntity final : public Entity {
public:
    RecordingEntity(GraphNode* node, Gathered& log) : Entity(node, nullptr, ENTITY_TYPE_LOCATION, 0), m_log(log) {
        // Leads from the node back to this entity; the walk starts from nodes, so it needs this
        // link to reach the override below.
        node->SetEntity(this);
    }
    void GatherDrawableElements(graphics::DrawableQueue&, graphics::MW7Core&, const math::Matrix44T<float>& world,
                                const graphics::SceneViewData&, const graphics::EffectManager&) override {
        m_log.push_back({this, &world});
    }

private:
    Gathered& m_log;
};

// A camera at the origin looking down +Z, 90 degrees wide, 1 to 1000.
math::Frustum CameraFrustum() {
    // 1.5707964 is a right angle and the aspect is 1, so at z = 100 the view reaches 100 to each
    // side. A box around (10, 0, 200) is therefore well inside.
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 1.0f, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return math::Frustum(math::Matrix44T<float>(), projection);
}

class SceneGraphRendererTest : public graphics::test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // The base fixture may skip the test, and then there is no core to build a renderer on.
        if (IsSkipped()) return;
        graphics::DrawableQueue::ConfigList configs;
        configs.push_back({graphics::RenderPassType::FORWARD_LIGHTING, 64,
                           graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        m_renderer = std::make_unique<SceneGraphRenderer>(m_core.get(), configs, 4, 4);
    }
    void TearDown() override {
        // Entities go first, then the renderer, and the fixture last, because the renderer was
        // built on the fixture's core.
        m_entities.clear();
        m_renderer.reset();
        RendererFixture::TearDown();
    }
    // A node with a box of half size 5 at the translation, carrying a recording entity.
    RecordingEntity* Leaf(const V3& at, unsigned capacity = 0) {
        // A node that will be given children needs a capacity: the tests ask for 8 there, while
        // plain leaves take the default of 0.
        GraphNode* node = GraphNode::Create(capacity);
        node->SetAABB(math::AABB(V3(-5, -5, -5), V3(5, 5, 5)));
        node->SetTranslation(at);
        m_entities.push_back(std::make_unique<RecordingEntity>(node, m_log));
        // The entity stays owned by m_entities. Each sits behind its own unique_ptr, so this
        // pointer survives later growth of the vector.
        return m_entities.back().get();
    }

    Gathered m_log;
    std::unique_ptr<SceneGraphRenderer> m_renderer;
    std::vector<std::unique_ptr<RecordingEntity>> m_entities;
};

TEST_F(SceneGraphRendererTest, TheWalkGathersStampedNodesAndSkipsAnUnstampedSubtree) {
    graphics::GraphRoot graph;
    GraphNode* root = graph.GetRoot();
    // A local entity, not one of m_entities, which is why its node is detached on its own at the
    // end of the test.
    RecordingEntity groupEntity(GraphNode::Create(8), m_log);
    GraphNode* group = groupEntity.GetNode();
    root->AddChild(group);
    RecordingEntity* first = Leaf(V3(0, 0, 100));
    // Its box spans z from -105 to -95, wholly behind the camera, so the visibility test leaves it
    // without a stamp.
    RecordingEntity* behind = Leaf(V3(0, 0, -100), 8);
    RecordingEntity* second = Leaf(V3(10, 0, 200));
    RecordingEntity* underBehind = Leaf(V3(0, 0, 300));  // in front of the camera: at z 200
    for (RecordingEntity* e : {first, behind, second}) group->AddChild(e->GetNode());
    behind->GetNode()->AddChild(underBehind->GetNode());
    const math::Frustum frustum = CameraFrustum();
    root->VisibilityTest(7, frustum, 0, 0, nullptr, nullptr);
    // Tested directly, because only a stamped node below an unstamped parent shows that the walk
    // prunes by parent. The two assertions that follow make sure this set-up really holds before
    // the walk is judged.
    underBehind->GetNode()->VisibilityTest(7, frustum, 0, 0, nullptr, nullptr);
    ASSERT_EQ(underBehind->GetNode()->GetVisibleFrame(0), 7u);
    ASSERT_NE(behind->GetNode()->GetVisibleFrame(0), 7u);

    graphics::SceneViewData view;
    m_renderer->GatherSceneGraphDrawableElements(7, view, &graph, 0, m_core->GetEffectManager());
    // The group, first and second. The node under the unstamped parent carries stamp 7 as well,
    // yet must not appear.
    ASSERT_EQ(m_log.size(), 3u);
    EXPECT_EQ(m_log[0].first, &groupEntity);
    EXPECT_EQ(m_log[1].first, first);
    EXPECT_EQ(m_log[2].first, second);
    // Compares addresses: the entity has to receive the node's own world matrix.
    EXPECT_EQ(m_log[2].second, &second->GetNode()->GetWorldTransformationMatrix());

    // Another frame or another view: nothing is stamped for it.
    m_log.clear();
    m_renderer->GatherSceneGraphDrawableElements(8, view, &graph, 0, m_core->GetEffectManager());
    m_renderer->GatherSceneGraphDrawableElements(7, view, &graph, 1, m_core->GetEffectManager());
    EXPECT_TRUE(m_log.empty());
    // The graph is a local and ends with this body, while the leaf entities live on until
    // TearDown, so the nodes leave the tree first, children before their group.
    for (auto& e : m_entities) e->GetNode()->Detach();
    group->Detach();
}

TEST_F(SceneGraphRendererTest, TheListFormGathersEachEntityWithItsTransform) {
    RecordingEntity* a = Leaf(V3(0, 0, 100));
    RecordingEntity* b = Leaf(V3(0, 0, 200));
    // Equal in value; only their addresses tell them apart in the log.
    const math::Matrix44T<float> ta, tb;
    // The list names b before a, the reverse of their creation, so the log proves that list order
    // decides.
    graphics::GraphEntityList list = {{b, {&tb, {}}}, {a, {&ta, {}}}};
    graphics::SceneViewData view;
    m_renderer->GatherSceneGraphDrawableElements(list, view, nullptr, m_core->GetEffectManager());
    EXPECT_EQ(m_log, (Gathered{{b, &tb}, {a, &ta}}));

    m_log.clear();
    tvk::test::AssertCapture asserts;
    // One entry lacks its entity, the next its transform and the last is whole. Each bad entry
    // must assert once and be passed over without ending the loop, so b is still gathered.
    list = {{nullptr, {&ta, {}}}, {a, {nullptr, {}}}, {b, {&tb, {}}}};
    m_renderer->GatherSceneGraphDrawableElements(list, view, nullptr, m_core->GetEffectManager());
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[0].message, "entity != nullptr");
    EXPECT_EQ(asserts.Asserts()[1].message, "entityTransformData.m_pWorldTransform != nullptr");
    EXPECT_EQ(m_log, (Gathered{{b, &tb}}));
}

}  // namespace
}  // namespace tvk::game
