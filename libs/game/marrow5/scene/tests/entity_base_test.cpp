// The entity base on real scene-graph nodes from the node pool: ownership of
// its node, level-of-detail demotion up the graph, the node pass-throughs
// the kinds and the height queries read, the overlay height, the neutral
// answers of the shared operations, and the entity's variable store.
#include "game/marrow5/scene/entity.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/marrow5/scene/entity_var_domain.h"
#include "game/marrow5/vars/var_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {
namespace {

using graphics::GraphNode;
using Vec = math::Vector3T<float>;

// Gives each test a fresh node pool, so pool sizes can be checked exactly. The entities are locals
// of the test bodies, so they are destroyed and their nodes handed back before TearDown deletes
// the pool.
class EntityBaseTest : public ::testing::Test {
protected:
    void SetUp() override { GraphNode::InitPool(); }
    void TearDown() override { GraphNode::DeletePool(); }

    // An entity carried by its own fresh node, hung under `parent` if given.
    std::unique_ptr<Entity> Make(EntityType type, Entity* parent = nullptr) {
        // The world pointer is empty, so an entity made here has no ground to ask for heights. The
        // last argument is its level, 0.
        auto e = std::make_unique<Entity>(GraphNode::Create(), shared_ptr<WorldBase>(), type, 0);
        // The node needs this link back to its entity: the level-of-detail climb goes from node to
        // parent node and stops at one that carries no entity.
        e->GetNode()->SetEntity(e.get());
        if (parent != nullptr) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this helper
            // returns a pointer.
            EXPECT_TRUE(parent->GetNode()->AddChild(e->GetNode()));
        }
        return e;
    }
    static void SetLODs(Entity& e, LODLevel current, LODLevel target) {
        e.SetCurrentLOD(current);
        e.SetTargetLOD(target);
    }
};

TEST_F(EntityBaseTest, TheNodeGoesBackToThePoolAndLeavesItsParent) {
    auto parent = Make(ENTITY_TYPE_MAPSQUARE);
    auto child = Make(ENTITY_TYPE_LOCATION, parent.get());
    // The pool's size counts the nodes in use: one for each of the two entities.
    EXPECT_EQ(GraphNode::GetPool()->size(), 2u);
    EXPECT_EQ(parent->GetNode()->GetChildren().size(), 1u);
    // Destroying the entity alone must do both: free its node and unlink it from the parent, which
    // would otherwise keep a dangling child.
    child.reset();
    EXPECT_EQ(GraphNode::GetPool()->size(), 1u);
    EXPECT_TRUE(parent->GetNode()->GetChildren().empty());
    parent.reset();
    EXPECT_TRUE(GraphNode::GetPool()->empty());
}

TEST_F(EntityBaseTest, DemotionClimbsWhileEntitiesAreAtTheirTarget) {
    struct Case {
        const char* what;
        LODLevel child[2], parent[2], grandparent[2];  // current, target
        // Current levels only. A demotion leaves the target as it was, which the loop checks for
        // the child.
        LODLevel childAfter, parentAfter, grandparentAfter;
    };
    // A demotion is one step coarser. In the third row the child goes from Max to High, the parent
    // is at Min but wants Low and so stays, and the grandparent is not reached although it is at
    // its own target. In the last row None steps to NoneUnloaded, where the grandparent already is
    // and stays.
    const Case cases[] = {
        // Not built and wanted so: stays at 6, yet the parent is demoted.
        {"unbuilt child", {LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_NONE_UNLOADED}, {LOD_LEVEL_MED, LOD_LEVEL_MED},
         {LOD_LEVEL_HIGH, LOD_LEVEL_HIGH}, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_LOW, LOD_LEVEL_MED},
        {"child off target", {LOD_LEVEL_LOW, LOD_LEVEL_MED}, {LOD_LEVEL_MED, LOD_LEVEL_MED},
         {LOD_LEVEL_HIGH, LOD_LEVEL_HIGH}, LOD_LEVEL_LOW, LOD_LEVEL_MED, LOD_LEVEL_HIGH},
        {"parent off target stops the climb", {LOD_LEVEL_MAX, LOD_LEVEL_MAX}, {LOD_LEVEL_MIN, LOD_LEVEL_LOW},
         {LOD_LEVEL_HIGH, LOD_LEVEL_HIGH}, LOD_LEVEL_HIGH, LOD_LEVEL_MIN, LOD_LEVEL_HIGH},
        {"all at target", {LOD_LEVEL_MAX, LOD_LEVEL_MAX}, {LOD_LEVEL_NONE, LOD_LEVEL_NONE},
         {LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_NONE_UNLOADED}, LOD_LEVEL_HIGH, LOD_LEVEL_NONE_UNLOADED,
         LOD_LEVEL_NONE_UNLOADED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a new chain, since the call changes the current levels. Locals are
        // destroyed in reverse order, so the child goes before its parents.
        auto grandparent = Make(ENTITY_TYPE_MAPSQUARE);
        auto parent = Make(ENTITY_TYPE_LOCATIONCONTAINER, grandparent.get());
        auto child = Make(ENTITY_TYPE_LOCATION, parent.get());
        SetLODs(*child, c.child[0], c.child[1]);
        SetLODs(*parent, c.parent[0], c.parent[1]);
        SetLODs(*grandparent, c.grandparent[0], c.grandparent[1]);
        // Called on the child alone: changes further up can only come from the climb.
        child->MarkAsNoLongerAtTargetLOD();
        EXPECT_EQ(child->GetCurrentLOD(), c.childAfter);
        EXPECT_EQ(parent->GetCurrentLOD(), c.parentAfter);
        EXPECT_EQ(grandparent->GetCurrentLOD(), c.grandparentAfter);
        // With the target kept, a child demoted from Max to High is now off its target, so a
        // second call would stop at it, as in the "child off target" row.
        EXPECT_EQ(child->GetTargetLOD(), c.child[1]);
    }
}

TEST_F(EntityBaseTest, ANodeWithoutAnEntityEndsTheClimb) {
    auto top = Make(ENTITY_TYPE_MAPSQUARE);
    GraphNode* group = GraphNode::Create();
    ASSERT_TRUE(top->GetNode()->AddChild(group));
    // Built by hand because its parent is a bare node, not an entity. Its own node gets no link
    // back, yet it is still demoted: the climb starts from the entity itself.
    auto e = std::make_unique<Entity>(GraphNode::Create(), shared_ptr<WorldBase>(), ENTITY_TYPE_LOCATION, 0);
    ASSERT_TRUE(group->AddChild(e->GetNode()));
    SetLODs(*top, LOD_LEVEL_MAX, LOD_LEVEL_MAX);
    SetLODs(*e, LOD_LEVEL_MAX, LOD_LEVEL_MAX);
    e->MarkAsNoLongerAtTargetLOD();
    EXPECT_EQ(e->GetCurrentLOD(), LOD_LEVEL_HIGH);
    EXPECT_EQ(top->GetCurrentLOD(), LOD_LEVEL_MAX);
    // The entity goes first, so that its node has left the group before the group is destroyed. No
    // entity owns the group node, so the test must destroy it.
    e.reset();
    GraphNode::Destroy(group);
}

TEST_F(EntityBaseTest, PositionsAndBoxesAreTheNodesAndHeightsWithoutAWorldAreMissing) {
    auto square = Make(ENTITY_TYPE_MAPSQUARE);
    // One map square is 64 tiles of 128 units, 8192, so this is square (1, 2).
    square->SetTranslation(Vec(8192.0f, 0.0f, 16384.0f));
    auto loc = Make(ENTITY_TYPE_LOCATION, square.get());
    loc->SetTranslation(Vec(64.0f, 10.0f, 192.0f));
    // Replaces the height alone: y goes from 10 to 30, x and z stay.
    loc->SetTranslationY(30.0f);
    EXPECT_EQ(loc->GetTranslation(), Vec(64.0f, 30.0f, 192.0f));
    EXPECT_EQ(loc->GetPosition(), Vec(64.0f, 30.0f, 192.0f));
    EXPECT_EQ(loc->GetSmoothPosition(), Vec(64.0f, 30.0f, 192.0f));
    // Parent plus local translation: 8192 + 64 = 8256 and 16384 + 192 = 16576.
    EXPECT_EQ(loc->GetWorldPosition(), Vec(8256.0f, 30.0f, 16576.0f));
    // Sounds are placed in the world, not relative to the square.
    EXPECT_EQ(loc->GetSoundPosition(), loc->GetWorldPosition());

    EXPECT_FALSE(loc->HasAABB());
    loc->SetAABB(math::AABB(Vec(-10.0f, 0.0f, -10.0f), Vec(10.0f, 20.0f, 10.0f)));
    EXPECT_TRUE(loc->HasAABB());
    // The box is stored relative to the node and moved by its world position: 8256 + 10, 30 + 20,
    // 16576 + 10.
    EXPECT_EQ(loc->GetWorldAABB().GetMax(), Vec(8266.0f, 50.0f, 16586.0f));
    loc->RemoveAABB();
    EXPECT_FALSE(loc->HasAABB());

    // -1 is the answer when there is no world to read heights from.
    EXPECT_EQ(loc->GetAbsoluteFloorHeight(128, 0), -1.0f);
    EXPECT_EQ(loc->GetRelativeCeilingHeight(0, 0), -1.0f);
    EXPECT_EQ(loc->GetLoadImportance(), 0.0f);
}

TEST_F(EntityBaseTest, OverlayHeightIsTheLocalBoxTopTruncated) {
    struct Case {
        bool box;
        float top;
        int height;
    };
    // Truncation is towards zero, so -2.5 gives -2 where rounding down would give -3. Without a
    // box the height is 0.
    const Case cases[] = {{false, 0.0f, 0}, {true, 37.9f, 37}, {true, -2.5f, -2}, {true, 0.4f, 0}};
    for (const Case& c : cases) {
        auto e = Make(ENTITY_TYPE_NPC);
        // The node sits high: only the local box counts.
        e->SetTranslation(Vec(0.0f, 500.0f, 0.0f));
        // The bottom at -10 keeps the box the right way up even for the row whose top is -2.5.
        if (c.box) e->SetAABB(math::AABB(Vec(-1.0f, -10.0f, -1.0f), Vec(1.0f, c.top, 1.0f)));
        EXPECT_EQ(e->GetOverlayHeight(), c.height) << c.top;
    }
}

// A kind that overrides nothing answers every shared question the neutral
// way: not pickable by triangles, not trackable, drawable, no variables.
TEST_F(EntityBaseTest, APlainEntityGivesTheNeutralAnswers) {
    auto e = Make(ENTITY_TYPE_NONE);
    EXPECT_EQ(e->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_EQ(e->GetTargetLOD(), LOD_LEVEL_NONE_UNLOADED);
    // Current and target both start at NoneUnloaded, so a new entity counts as at its target
    // before anything is loaded.
    EXPECT_TRUE(e->IsAtTargetLOD());
    EXPECT_FALSE(e->OccludesView());
    e->SetOccludesView(true);
    EXPECT_TRUE(e->OccludesView());
    EXPECT_TRUE(e->IsVisibleEntity());
    EXPECT_FALSE(e->LineIntersectionSupport());
    EXPECT_FALSE(e->UsesTrianglePicking());
    EXPECT_TRUE(e->UsesFastPickingTests());
    EXPECT_TRUE(e->CanRender());
    EXPECT_EQ(e->GetMaximumRemoveRoofLevel(), -1);
    EXPECT_EQ(e->GetPickingPrepassType(), 0);
    EXPECT_FALSE(e->GetBoundingSphere().IsValid());
    EXPECT_FALSE(e->GetBoundingCapsule().IsValid());
    EXPECT_EQ(e->GetVarDomainType(), nullptr);
    EXPECT_EQ(e->GetWorldPriority(), 0);
    EXPECT_TRUE(e->GetCombinedID() == NO_ENTITY);
    EXPECT_EQ(e->GetLoadProgress(), 1.0f);
    EXPECT_EQ(Entity::NullEntity, nullptr);
}

// A kind whose node could not be had (a full pool) still answers.
TEST(EntityWithoutNode, PassThroughsFailSoft) {
    // No fixture and so no pool here: an entity with a null node takes nothing from one.
    Entity e(nullptr, {}, ENTITY_TYPE_OBJECT, 1);
    e.SetTranslation(Vec(1.0f, 2.0f, 3.0f));
    e.SetAABB(math::AABB(Vec(0.0f), Vec(1.0f)));
    // The translation set above had no node to hold it, so it is dropped and zero is read back.
    EXPECT_EQ(e.GetTranslation(), Vec(0.0f));
    EXPECT_EQ(e.GetWorldPosition(), Vec(0.0f));
    EXPECT_FALSE(e.HasAABB());
    EXPECT_EQ(e.GetOverlayHeight(), 0);
    // The level comes from the constructor and does not depend on the node.
    EXPECT_EQ(e.GetHeightMapLevel(), 1);
    e.MarkAsNoLongerAtTargetLOD();
    EXPECT_EQ(e.GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
}

TEST(LODLevel, StepsClampAndTextsEndAtSix) {
    // Adding to a level steps towards coarser ones and clamps at both ends. As plain integers,
    // NoneUnloaded + 1 would be 7, which names no level.
    EXPECT_EQ(LOD_LEVEL_MAX + 1, LOD_LEVEL_HIGH);
    EXPECT_EQ(LOD_LEVEL_NONE_UNLOADED + 1, LOD_LEVEL_NONE_UNLOADED);
    EXPECT_EQ(LOD_LEVEL_HIGH + -3, LOD_LEVEL_MAX);
    EXPECT_EQ(LOD_LEVEL_MAX + 9, LOD_LEVEL_NONE_UNLOADED);
    EXPECT_STREQ(LODLevelToString(LOD_LEVEL_MAX), "Max");
    EXPECT_STREQ(LODLevelToString(LOD_LEVEL_MED), "Med");
    EXPECT_STREQ(LODLevelToString(LOD_LEVEL_NONE_UNLOADED), "NoneUnloaded");
    EXPECT_STREQ(LODLevelToString(LODLevel(7)), "Unknown");
}

// The entity's variables live in its own sparse store: one entity's write
// is not another's, and an unset variable reads as undefined.
TEST(EntityVarDomain, KeepsEachEntitysValuesByVariableId) {
    Entity a(nullptr, {}, ENTITY_TYPE_NPC, 0), b(nullptr, {}, ENTITY_TYPE_NPC, 0);
    EntityVarDomain va(&a), vb(&b);
    const shared_ptr<VarType> var = make_shared<VarType>(nullptr, 42);
    va.SetVarValue(var, VarValue(7));
    EXPECT_EQ(va.GetVarValue(var).GetInt(), 7);
    // The store is keyed by the variable's id, so the value set through the variable object is
    // also found by the bare 42.
    EXPECT_EQ(va.GetValues().GetVarValueByID(42).GetInt(), 7);
    // Must come before the write to the second entity below, while its store has no entry for 42.
    EXPECT_TRUE(vb.GetValues().GetVarValueByID(42).IsUndefined());
    EXPECT_EQ(va.GetEntity(), &a);
    // Reads through the base class must reach the same store. The reference is bound before the
    // write, so it has to see the new -3.
    const VarDomain& asDomain = vb;
    vb.SetVarValue(var, VarValue(-3));
    EXPECT_EQ(asDomain.GetVarValue(var).GetInt(), -3);
    EXPECT_EQ(va.GetVarValue(var).GetInt(), 7);
}

}  // namespace
}  // namespace tvk::game
