// Locations animated in place and object stacks shown, on a real scene.
#include "quellclient/scene/world_effect_scene.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {
namespace {

using dash3d::MousePickingHelper;

// A bare model that reports itself as no animation, so Anim can tell a model left alone from one
// that was replaced.
class Payload : public dash3d::ModelSource {
public:
    shared_ptr<dash3d::ModelLit> GetTempModel(int) override { return {}; }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return true; }
    bool IsClientLocAnim() const override { return false; }
};
shared_ptr<dash3d::ModelSource> Model() { return make_shared<Payload>(); }

// The id and tile travel inside the type code. AnimateLocOnTile reads the id back from there,
// which is why Anim expects 77 although no test passes that id to it.
long long Loc(int x, int z, int id, int layer) { return MousePickingHelper::GetPackedTypeCodeLoc(x, z, 0, false, id, layer); }

class WorldEffectScene : public ::testing::Test {
protected:
    // The shape and rotation a replaced model animates with; (-1, -1) when
    // the model was not replaced.
    static std::pair<int32_t, int32_t> Anim(const shared_ptr<dash3d::ModelSource>& model, int32_t id = 77) {
        // The kind is asked before the cast below, because a Payload cast to ClientLocAnim would
        // be undefined behaviour.
        if (!model || !model->IsClientLocAnim()) return {-1, -1};
        const auto& anim = static_cast<const ClientLocAnim&>(*model);
        EXPECT_EQ(anim.GetId(), id);
        return {anim.GetShape(), anim.GetRotation()};
    }
    using Pair = std::pair<int32_t, int32_t>;

    // Declared before m_world because members are built in declaration order and the world's
    // constructor takes this array. It has 4 levels of 105 by 105 entries, one more each way than
    // the 104 tiles.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    dash3d::world m_world {4, 104, 104, 25, m_heights, nullptr};
};

TEST_F(WorldEffectScene, WallsAnimateTheirModelsByShape) {
    struct Case {
        int32_t shape, rotation;
        Pair first, second;
    };
    // For shape 2 at rotation 3 the first model gets 3 + 4 = 7 and the second (3 + 1) & 3 = 0.
    // Shapes 0 and 3 replace only the first model, so the second is still a Payload and reads as
    // (-1, -1).
    for (const Case& c : {Case {2, 1, {2, 5}, {2, 2}}, Case {2, 3, {2, 7}, {2, 0}}, Case {0, 3, {0, 3}, {-1, -1}},
                          Case {3, 2, {3, 2}, {-1, -1}}}) {
        // Names the failing case as one number: shape 2 with rotation 3 is reported as 23.
        SCOPED_TRACE(c.shape * 10 + c.rotation);
        m_world.SetWall(0, 10, 10, 0, Model(), Model(), 1, 2, Loc(10, 10, 77, 0), 0);
        ASSERT_TRUE(AnimateLocOnTile(m_world, 0, 10, 10, c.shape, c.rotation, 5, 100));
        const shared_ptr<dash3d::Wall> wall = m_world.GetWall(0, 10, 10);
        EXPECT_EQ(Anim(wall->m_model1), c.first);
        EXPECT_EQ(Anim(wall->m_model2), c.second);
        m_world.DelWall(0, 10, 10);
    }
}

TEST_F(WorldEffectScene, WallDecorationsAnimateAsShapeFour) {
    struct Case {
        int32_t shape, rotation;
        Pair first, second;
    };
    // The scene object is the same in each case and only the shape asked for differs. Shape 7 at
    // rotation 1 gives ((1 + 2) & 3) + 4 = 7. Shape 8 at rotation 2 gives 2 + 4 = 6 for the first
    // model and ((2 + 2) & 3) + 4 = 4 for the second.
    for (const Case& c : {Case {4, 1, {4, 1}, {-1, -1}}, Case {5, 2, {4, 2}, {-1, -1}}, Case {6, 3, {4, 7}, {-1, -1}},
                          Case {7, 1, {4, 7}, {-1, -1}}, Case {8, 2, {4, 6}, {4, 4}}}) {
        SCOPED_TRACE(c.shape * 10 + c.rotation);
        m_world.SetDecor(0, 20, 20, 0, Model(), Model(), 1, 0, 0, 0, Loc(20, 20, 77, 1), 0);
        ASSERT_TRUE(AnimateLocOnTile(m_world, 0, 20, 20, c.shape, c.rotation, 5, 100));
        const shared_ptr<dash3d::Decor> decor = m_world.GetDecor(0, 20, 20);
        EXPECT_EQ(Anim(decor->m_model1), c.first);
        EXPECT_EQ(Anim(decor->m_model2), c.second);
        m_world.DelDecor(0, 20, 20);
    }
}

TEST_F(WorldEffectScene, LocationsAndGroundDecorationsAndEmptyTiles) {
    m_world.AddScenery(0, 30, 30, 0, 1, 1, Model(), 0, Loc(30, 30, 77, 2), 0);
    ASSERT_TRUE(AnimateLocOnTile(m_world, 0, 30, 30, 11, 1, 5, 100));
    EXPECT_EQ(Anim(m_world.GetScene(0, 30, 30)->m_model), (Pair {10, 1})) << "shape 11 animates as 10";
    m_world.SetGroundDecor(0, 31, 30, 0, Model(), Loc(31, 30, 77, 3), 0);
    ASSERT_TRUE(AnimateLocOnTile(m_world, 0, 31, 30, 22, 2, 5, 100));
    EXPECT_EQ(Anim(m_world.GetGd(0, 31, 30)->m_model), (Pair {22, 2}));
    EXPECT_FALSE(AnimateLocOnTile(m_world, 0, 32, 30, 22, 2, 5, 100)) << "nothing on the tile";
    // The tile does hold a ground decoration, but shape 0 looks for a wall, so this fails for
    // another reason than the empty tile before it.
    EXPECT_FALSE(AnimateLocOnTile(m_world, 0, 31, 30, 0, 0, 5, 100)) << "nothing on that layer";
}

TEST_F(WorldEffectScene, AStackShowsItsMostValuableOnTopWithTheLowestPriorityLook) {
    // Object 5 is worth 1000 and the others 10 each. The tie between 8 and 9 is what shows that
    // the sort keeps list order.
    auto cost = [](int32_t id) { return id == 5 ? 1000 : 10; };
    HighlightChannelProperties objChannel;  // a unique object highlight of channel 3
    objChannel.m_priority = 3;
    objChannel.m_properties.m_colour = 0x333;
    HighlightChannelProperties typeChannel;  // a type highlight of channel 0
    typeChannel.m_priority = 32;
    typeChannel.m_properties.m_colour = 0x111;
    // The dearest object starts in the middle and gets no highlight, so neither its place on top
    // nor the look can come out right by list position alone.
    std::list<std::shared_ptr<ClientObj>> stack = {std::make_shared<ClientObj>(8, 1), std::make_shared<ClientObj>(5, 1),
                                                   std::make_shared<ClientObj>(9, 1)};
    // Set before the stack is shown, while front and back are still 8 and 9. The sort moves 5 to
    // the back.
    stack.front()->m_highlight = &typeChannel;
    stack.back()->m_highlight = &objChannel;
    ShowObjStack(m_world, 1, 40, 41, -120, stack, cost);

    const shared_ptr<dash3d::GroundObject> shown = m_world.GetObjStack(1, 40, 41);
    ASSERT_TRUE(shown);
    // The scene holds wrappers and not the ClientObj itself, so objects are matched by unique id.
    // -1 means no model or no id, -2 an id that belongs to nothing in the stack.
    auto idOf = [&](const shared_ptr<dash3d::ModelSource>& model) {
        uint64_t unique = 0;
        if (!model || !model->GetUniqueID(unique)) return -1;
        for (const auto& obj : stack)
            if (obj->m_uniqueId == unique) return obj->m_id;
        return -2;
    };
    EXPECT_EQ(idOf(shown->m_model1), 5);
    EXPECT_EQ(idOf(shown->m_model2), 8) << "the cheaper kind first in list order";
    EXPECT_EQ(idOf(shown->m_model3), 9);
    EXPECT_EQ(shown->m_y, -120);
    // The code names the tile and level. Its last three arguments are the same for any stack,
    // whatever objects lie in it.
    EXPECT_EQ(shown->m_typeCode, MousePickingHelper::GetPackedTypeCode(40, 41, 1, 3, false, 0));
    EXPECT_EQ(shown->m_highlight.m_colour, 0x333) << "priority 3 beats 32";
    EXPECT_EQ(stack.back()->m_id, 5) << "the list is left sorted";

    // The local pointer still holds the old ground object, so the check has to ask the world
    // again.
    stack.clear();
    ShowObjStack(m_world, 1, 40, 41, 0, stack, cost);
    EXPECT_FALSE(m_world.GetObjStack(1, 40, 41));
}

}  // namespace
}  // namespace tvk::quellmark
