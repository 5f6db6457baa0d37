// The "World" developer page, driven through its controls' own input
// paths: switches land in the world's class-wide settings, the actions
// reach every world the page was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "tweaky/edit_field.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::game {
namespace {

// Holds two worlds, so a test can tell an action that reaches every world from one that stops at
// the first. No engine, resources or configs are given: the squares get placed on the graph but
// nothing is loaded into them.
class WorldTweaksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool comes before the worlds, because each square Build makes needs a node from it;
        // without one the cell stays empty and GetMapSquareEntity(50, 50) returns null.
        graphics::GraphNode::InitPool();
        for (int i = 0; i < 2; ++i) {
            // Has to be owned by a shared_ptr, since BuildMapSquare calls shared_from_this for
            // each square it makes. The bounds 40 to 60 are map squares and leave room on all
            // sides of square 50.
            shared_ptr<World> world = tvk::make_shared<World>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 40,
                                                              40, 60, 60, shared_ptr<World::RegionData>());
            // Distance 0 still gives the smallest target radius of 1, so Build places only the
            // nine squares 49 to 51 on each axis.
            world->GetLODSettings().SetDistance(world->GetLODSettings().GetLowestUsableLOD(), 0);
            // The camera stands inside square (50, 50): 50 * 8192 + 4000 = 413600, and 413600 /
            // 8192 is about 50.49. The later lookups of (50, 50) depend on this one pass.
            world->Build(1, {50 * 8192 + 4000, 0, 50 * 8192 + 4000}, EntityLoadMetrics(), 0);
            m_worlds.push_back(world);
        }
        // The page gets a function rather than a list, and it returns a copy of m_worlds as it is
        // when called. The id is the fixture's own member, which lets the tests see what the page
        // writes into it.
        World::RegisterTweaks(*m_pages.AddPage("World"), [this] { return m_worlds; }, m_parentLocationID);
        m_page = m_pages.GetPage("World")->page.get();
    }
    // Order matters: lights and worlds let go of their nodes before DeletePool takes the pool
    // away. The World destructor still walks its graph, so the worlds must be gone by then too.
    void TearDown() override {
        m_lights.clear();
        for (auto& world : m_worlds) world->Clear();
        m_worlds.clear();
        graphics::GraphNode::DeletePool();
    }

    // One local light under square (50, 50) of the world.
    void GiveLight(World& world) {
        MapSquare& square = *world.GetMapSquareEntity(50, 50);
        shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
        record->SetRadiusGrid(2, true);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        square.GetNode()->AddChild(node);
        shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, world.shared_from_this(), nullptr, record,
                                                                      MapSquarePointLights::StaticWorldPointLightID(50, 50, 0));
        // The node takes a bare pointer, so m_lights holds a reference of its own: the light stays
        // alive for the node even after a rebuild makes the square drop it.
        node->SetEntity(light.get());
        square.GetMapSquarePointLights().SetLocalLightSources({light});
        m_lights.push_back(light);
    }
    // A load pass past the levels that hold lights: it only carries out a
    // pending rebuild. The square's lights left after it.
    size_t LightsAfterALoad(World& world) {
        MapSquare& square = *world.GetMapSquareEntity(50, 50);
        square.GetMapSquarePointLights().LoadStaticPointLights(square, nullptr, nullptr, 4, world.GetLODSettings());
        return square.GetLightSourcesLocal().size();
    }

    std::vector<shared_ptr<World>> m_worlds;
    std::vector<shared_ptr<LightSource>> m_lights;
    int32_t m_parentLocationID = 0;
    // Declared after m_worlds and m_parentLocationID, so it is destroyed before them and its
    // controls never outlive what they refer to.
    tweak::test::PagesOnly m_pages{"Engine"};
    tweak::Container* m_page = nullptr;
};

TEST_F(WorldTweaksTest, RebuildLightIndicesMakesEveryWorldsSquaresStartTheirLightsAfresh) {
    for (auto& world : m_worlds) GiveLight(*world);
    // The control case: a load alone keeps the light, so the zeros after the click can only come
    // from the rebuild request.
    EXPECT_EQ(LightsAfterALoad(*m_worlds[0]), 1u) << "nothing asked: the lights stay";
    tweak::Button* button = m_page->FindButton("Rebuild light indices");
    ASSERT_NE(button, nullptr);
    tweak::test::Click(button);
    for (auto& world : m_worlds) EXPECT_EQ(LightsAfterALoad(*world), 0u);
}

TEST_F(WorldTweaksTest, SwitchesLandInTheWorldsSettings) {
    struct Box {
        const char* name;
        bool* value;
    };
    // The settings are static and outlive the test, so each is put back after its check. Comparing
    // with the value read before the toggle keeps the check independent of the default.
    for (const Box& b : {Box{"Show Lights", &World::m_showPointLights},
                         Box{"Show Occluded Lights", &World::m_showOccludedPointLights},
                         Box{"Show Height Map Floor", &World::m_showHeightMap},
                         Box{"Show Height Map Rest", &World::m_showHeightMapRest},
                         Box{"Show Water Heights", &World::m_showWaterHeights},
                         Box{"Show Remove Roof", &World::m_debugRemoveRoof},
                         Box{"Show Remove Roof Labels", &World::m_debugRemoveRoofLabels},
                         Box{"Show Picking", &World::m_debugPicking},
                         Box{"Always Use Accurate Picking", &graphics::PickingHelper::m_debugAlwaysUseAccuratePicking},
                         Box{"Show Camera Frustum", &SceneRenderManager::m_showCameraFrustum},
                         Box{"Show Floor Grid", &World::m_showFloorGrid},
                         Box{"Use Water Heights", &World::m_showFloorGridUseWaterHeight}}) {
        // The search starts at the page yet must also find boxes inside groups: "Show Floor Grid"
        // and "Use Water Heights" both sit in "Floor Grid".
        tweak::CheckBox* box = m_page->FindCheckBox(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        const bool before = *b.value;
        tweak::test::Toggle(box);
        EXPECT_NE(*b.value, before) << b.name;
        *b.value = before;
    }
    // The loop would pass wherever the box sat; this pins it to its group.
    EXPECT_NE(m_page->FindGroup("Floor Grid")->FindCheckBox("Use Water Heights"), nullptr);

    for (const char* name : {"Show Min Level", "Show Max Level"}) {
        tweak::Slider* slider = m_page->FindSlider(name);
        ASSERT_NE(slider, nullptr) << name;
        // 0 to 3 in steps of 1 lets the sliders pick whole levels only, four in all.
        EXPECT_FLOAT_EQ(slider->GetMin(), 0.0f);
        EXPECT_FLOAT_EQ(slider->GetMax(), 3.0f);
        EXPECT_FLOAT_EQ(slider->GetStep(), 1.0f);
    }
    tweak::test::Drag(m_page->FindSlider("Show Max Level"), 1.0f);
    EXPECT_FLOAT_EQ(World::m_showMaxLevel, 1.0f);
    World::m_showMaxLevel = 3.0f;

    // Impostors: the box shows the setting and sets it back.
    tweak::CheckBox* impostors = m_page->FindCheckBox("Enable impostors");
    ASSERT_NE(impostors, nullptr);
    // The tick is read after the box has been shown, as that is when it takes up the setting. The
    // two toggles below go to false and back to true, leaving the static as it was found.
    tweak::test::Show(*impostors);
    EXPECT_TRUE(impostors->IsTicked());
    tweak::test::Toggle(impostors);
    EXPECT_FALSE(World::m_enableImpostors);
    tweak::test::Toggle(impostors);
    EXPECT_TRUE(World::m_enableImpostors);
}

// The isolated light's field shows the id as decimal and takes only whole
// decimal numbers.
TEST_F(WorldTweaksTest, TheIsolatedLightFieldTakesDecimalIds) {
    auto* field = m_page->FindAs<tweak::EditField>("Isolate Point Light", tweak::Control::Type::EDITFIELD);
    ASSERT_NE(field, nullptr);
    tweak::test::Show(*field);
    EXPECT_EQ(field->GetValue(), "-1");
    struct Case {
        const char* text;
        int expected;
    };
    // The cases run in order and share one setting, so a rejected text must leave the last
    // accepted id: "4x2", the empty text and 99999999999, which is beyond a 32-bit int, all keep
    // 3289603. The closing -1 puts back the value the field showed at the start.
    for (const Case& c : {Case{"3289603", 3289603}, Case{"4x2", 3289603}, Case{"", 3289603},
                          Case{"99999999999", 3289603}, Case{"-1", -1}}) {
        tweak::test::Deliver([&] {
            field->SetValue(c.text);
            field->Raise(tweak::Event::Changed);
        });
        EXPECT_EQ(LightSource::m_debugIsolatedPointLight, c.expected) << c.text;
    }
}

// The page's controls in order, groups opened in place.
std::vector<std::string> ControlNames(const tweak::Container& page) {
    std::vector<std::string> names;
    for (const shared_ptr<tweak::Control>& child : page.GetChildren()) {
        names.push_back(child->GetText());
        if (child->GetType() == tweak::Control::Type::CONTAINER) {
            for (const std::string& inner : ControlNames(static_cast<const tweak::Container&>(*child))) {
                names.push_back("  " + inner);
            }
        }
    }
    return names;
}

TEST_F(WorldTweaksTest, ThePageEndsWithTheFloorGridAndTheMultiLocationGroups) {
    const std::vector<std::string> names = ControlNames(*m_page);
    const std::vector<std::string> tail = {"Rebuild light indices",
                                           "Enable impostors",
                                           "Floor Grid",
                                           "  Show Floor Grid",
                                           "  Use Water Heights",
                                           "Multi-Loc State",
                                           "  Parent Location ID",
                                           "  Desired Multi-Loc State",
                                           "  Increment specific Multi-Loc Index",
                                           "  Increment all Multi-Loc Indices"};
    // Must stop the test when it fails: with fewer names than the tail's ten, the iterator below
    // would land before the start of the vector.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - std::ptrdiff_t(tail.size()), names.end()), tail);
    EXPECT_EQ(names.front(), "Show Min Level");
}

// The parent id is the one the buttons and the state field act on; like
// the isolated light, only whole decimal text changes it, and only on a
// change (showing the field leaves it alone).
TEST_F(WorldTweaksTest, TheParentLocationFieldKeepsTheIdForTheMultiLocActions) {
    tweak::Container* group = m_page->FindGroup("Multi-Loc State");
    ASSERT_NE(group, nullptr);
    auto* field = group->FindAs<tweak::EditField>("Parent Location ID", tweak::Control::Type::EDITFIELD);
    auto* state = group->FindAs<tweak::EditField>("Desired Multi-Loc State", tweak::Control::Type::EDITFIELD);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(state, nullptr);
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Rejected text keeps the previous id, as "15x" and the empty text keep 1532. Negative numbers
    // and 0 are accepted like any other, and ending on 0 gives the checks below a known value.
    for (const Case& c : {Case{"1532", 1532}, Case{"15x", 1532}, Case{"", 1532}, Case{"-7", -7}, Case{"0", 0}}) {
        tweak::test::Deliver([&] {
            field->SetValue(c.text);
            field->Raise(tweak::Event::Changed);
        });
        EXPECT_EQ(m_parentLocationID, c.expected) << c.text;
    }
    // The text differs from the stored id on purpose: if Shown also wrote the field back, the id
    // would become 99.
    tweak::test::Deliver([&] {
        field->SetValue("99");
        field->Raise(tweak::Event::Shown);
    });
    EXPECT_EQ(m_parentLocationID, 0);
    // Over squares without locations the actions reach nothing and change
    // nothing of the page.
    tweak::test::Deliver([&] {
        state->SetValue("2");
        state->Raise(tweak::Event::Changed);
    });
    tweak::test::Click(group->FindButton("Increment specific Multi-Loc Index"));
    tweak::test::Click(group->FindButton("Increment all Multi-Loc Indices"));
    EXPECT_EQ(m_parentLocationID, 0);
}

}  // namespace
}  // namespace tvk::game
