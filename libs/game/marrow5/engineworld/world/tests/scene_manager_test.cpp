// The scene manager on the real core on Mesa, with the real config provider
// and builder over the test world's store: its list of worlds and the active
// and stored indices through creation, temporary worlds and reset, building
// skipped while the render context is lost, the particle system's ground
// heights, and cube-map captures face by face.
#include "game/marrow5/engineworld/world/scene_manager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "log_capture.h"
#include "logger/logger.h"
#include "tweaky/check_box.h"
#include "tweaky/edit_field.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::game {
namespace {

// Base fixture for the tests here: it starts the store through the engine builder fixture, then
// puts a fresh SceneManager on top of it for each test. The manager starts with no worlds, so a
// test makes the ones it needs, mostly through MakeWorlds.
class SceneManagerTest : public tvk::test::EngineBuilderFixture {
protected:
    void SetUp() override {
        EngineBuilderFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // again here. Without this the store and the manager would be set up on a fixture that was
        // never finished.
        if (IsSkipped()) return;
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        // Every config group starts as not loaded, and only the groups a test needs are opened
        // afterwards. The fill has to come first, or it would overwrite the water type entry.
        strategies.fill(configtype::NOT_LOADED);
        // Worlds the manager builds make real squares, which read the water
        // types for their default water.
        strategies[CaskConfigGroup::WATERTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        // A fatal assertion inside StartStore leaves only StartStore. The wrapper ends SetUp as
        // well, so no manager is built over a store that failed to start.
        ASSERT_NO_FATAL_FAILURE(StartStore(tvk::test::BaseEngineArchives(), strategies));
        // The manager is given plain pointers to objects the fixture owns, so those objects have
        // to outlive it. TearDown keeps that order.
        m_manager = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr,
                                                   m_builder.get());
    }
    void TearDown() override {
        // The manager goes first because it was built on the fixture's core, config and builder,
        // which the base TearDown may release.
        m_manager.reset();
        EngineBuilderFixture::TearDown();
    }
    // Worlds of the area, each temporary or not as asked, the last active.
    void MakeWorlds(std::initializer_list<bool> temporary) {
        for (bool t : temporary) {
            // The new world is appended and becomes the active one, which is why the flag on the
            // next line can be set through GetActiveWorld. MakeWorlds({false, true}) therefore
            // leaves world 0 permanent, world 1 temporary and the active index at 1.
            m_manager->CreateWorldFromWorldArea(m_area, 0, 0, 1, 1, false);
            m_manager->GetActiveWorld()->SetTemporaryMap(t);
        }
    }
    // Gives a plain pointer, so that looking at a world does not add a reference, which a reset
    // would report as still held. A negative index, meaning no world, gives null; an index past
    // the end is not checked.
    World* At(int32_t index) const {
        return index < 0 ? nullptr : m_manager->GetWorlds()[size_t(index)].get();
    }

    // One area object is shared by the worlds of a test. Tests compare it by pointer, and a
    // preload for this same object is expected to find the world already made for it.
    shared_ptr<WorldAreaType> m_area = make_shared<WorldAreaType>(nullptr, 4);
    std::unique_ptr<SceneManager> m_manager;
};

// A world of region data keeps an irradiance cache of its own; a world of
// a world area shares the scene manager's.
TEST_F(SceneManagerTest, ARegionWorldKeepsItsOwnIrradianceCache) {
    EXPECT_TRUE(m_manager->CreateWorldFromRegionData(CoordGrid(0, 50, 50, 0, 0), 8, 8,
                                                     tvk::make_shared<World::RegionData>(), BUILD_MODE_FLAGGED_6,
                                                     true));
    // Held by value, because the next creation makes another world active and the region world is
    // still needed after that.
    const shared_ptr<World> region = m_manager->GetActiveWorld();
    // The addresses are compared, not the contents: two separate caches could hold equal data.
    EXPECT_NE(&region->GetIrradianceCache(), &m_manager->GetIrradianceCache());
    m_manager->CreateWorldFromWorldArea(m_area, 50, 50, 50, 50, false);
    EXPECT_EQ(&m_manager->GetActiveWorld()->GetIrradianceCache(), &m_manager->GetIrradianceCache());
    // Clearing could plausibly drop the region world back to the shared cache, so the address is
    // compared once more afterwards.
    region->Clear();
    EXPECT_NE(&region->GetIrradianceCache(), &m_manager->GetIrradianceCache()) << "a clear keeps it its own";
}

// The last square is the first plus the size divided by 8, rounded down. From square 50, a size of
// 13 gives 50 + 1 = 51, 20 gives 52, 7 stays at 50 and 8 reaches 51. The offsets 10 and 20 inside
// the first square do not count: 10 + 13 = 23 would otherwise give 52 on x.
TEST_F(SceneManagerTest, ARegionWorldCoversWholeSquaresOfZonesFromTheOrigin) {
    struct Case {
        int32_t sizeX, sizeZ, maxX, maxZ;
    };
    for (const Case& c : {Case{13, 20, 51, 52}, Case{7, 8, 50, 51}, Case{0, 0, 50, 50}, Case{16, 15, 52, 51}}) {
        const shared_ptr<World::RegionData> region = tvk::make_shared<World::RegionData>();
        EXPECT_TRUE(m_manager->CreateWorldFromRegionData(CoordGrid(0, 50, 50, 10, 20), c.sizeX, c.sizeZ, region,
                                                         BUILD_MODE_FLAGGED_6,
                                                         true));
        const shared_ptr<World>& world = m_manager->GetActiveWorld();
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->GetMapSquareMinX(), 50);
        EXPECT_EQ(world->GetMapSquareMinZ(), 50);
        EXPECT_EQ(world->GetMapSquareMaxX(), c.maxX) << c.sizeX;
        EXPECT_EQ(world->GetMapSquareMaxZ(), c.maxZ) << c.sizeZ;
        EXPECT_EQ(world->GetBuildMode(), BUILD_MODE_FLAGGED_6);
        EXPECT_EQ(world->GetWorldArea(), nullptr);
        // Each round creates another world, yet the list never grows past one: these creations
        // replace the world of the round before.
        EXPECT_EQ(m_manager->GetWorlds().size(), 1u);
    }
}

TEST_F(SceneManagerTest, ANewWorldIsActiveAndNoneGivesTheNullWorld) {
    // Having no active world is not a null pointer: callers get the shared NullWorld object, which
    // is what they have to compare against.
    EXPECT_EQ(m_manager->GetActiveWorld(), World::NullWorld);
    // Nothing in the test registers the manager, so making it is enough for the particle manager
    // to ask it for ground heights.
    EXPECT_EQ(m_core->GetParticleManager().GetHeightProvider(), m_manager.get());
    MakeWorlds({false, false});
    EXPECT_EQ(m_manager->GetActiveWorldIndex(), 1);
    EXPECT_EQ(m_manager->GetActiveWorld()->GetBuildMode(), BUILD_MODE_WORLD_AREA);
    EXPECT_EQ(m_manager->GetActiveWorld()->GetWorldArea(), m_area);
    // The second world is active after MakeWorlds, so choosing index 0 is a real change and not a
    // repeat of the current state.
    m_manager->SetActiveWorld(0);
    EXPECT_EQ(m_manager->GetActiveWorld().get(), At(0));
    m_manager->ResetWorlds();
    EXPECT_TRUE(m_manager->GetWorlds().empty());
    EXPECT_EQ(m_manager->GetActiveWorld(), World::NullWorld);
    // Level -1 stands for no preload coordinate; real coordinates in these tests use level 0.
    EXPECT_EQ(m_manager->GetLastPreloadCoordinate().level, -1);
}

TEST_F(SceneManagerTest, MakingAManagerPrimesThePooledBuffersOfEverySize) {
    struct Case {
        const char* kind;
        uint32_t size, count;
    };
    const std::vector<Case> cases = {
        {"ShaderConst", 16, 128},  {"ShaderConst", 1024, 32}, {"Index", 64, 4},     {"Index", 4096, 24},
        {"Vertex", 16, 32},        {"Vertex", 128, 128},      {"Vertex", 16384, 160}, {"Vertex", 32768, 92},
        {"Vertex", 49152, 32}};
    // Looks up how many permanent buffers of one size are free in the pool of the given kind. A
    // kind other than "Index" or "Vertex" falls through to the shader constant pool, so a misspelt
    // kind in the table would be counted there.
    auto free = [](const Case& c) -> uint32_t {
        namespace pools = render::internal;
        const std::string kind = c.kind;
        if (kind == "Index") return pools::BufferPool<render::IndexBuffer>::Instance().GetPermanentFreeCount(c.size);
        if (kind == "Vertex") return pools::BufferPool<render::VertexBuffer>::Instance().GetPermanentFreeCount(c.size);
        return pools::BufferPool<render::ShaderConstBuffer>::Instance().GetPermanentFreeCount(c.size);
    };
    // The pools are shared and the fixture's own manager has already primed them, so only the
    // growth caused by a second manager can be checked against the table.
    std::vector<uint32_t> before;
    for (const Case& c : cases) before.push_back(free(c));
    // Shader constant buffers are expected only where the device has uniform buffers. Elsewhere
    // their pools must not grow at all, while the index and vertex counts stay the same.
    const bool uniforms = render::RenderDevice::Instance().GetDeviceCaps().m_UniformBuffers;
    SceneManager second(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool made = uniforms || std::string(cases[i].kind) != "ShaderConst";
        // The counts are unsigned, so a pool that shrank would wrap to a huge number and fail the
        // comparison.
        EXPECT_EQ(free(cases[i]) - before[i], made ? cases[i].count : 0u) << cases[i].kind << " " << cases[i].size;
    }
}

// The developer pages: "World" acts on the worlds the manager holds when
// pressed, "Lighting" switches the core's effects.
TEST_F(SceneManagerTest, TheDeveloperPagesReachTheWorldsAndTheEffects) {
    if (IsSkipped()) return;
    MakeWorlds({false});
    tweak::test::PagesOnly pages("Engine");
    m_manager->RegisterTweakyMenus(pages);
    ASSERT_NE(pages.GetPage("World"), nullptr);
    ASSERT_NE(pages.GetPage("Lighting"), nullptr);
    tweak::Container& lighting = *pages.GetPage("Lighting")->page;
    graphics::EffectManager& effects = m_core->GetEffectManager();
    // The starting state depends on the core's settings, so the test checks that the toggle flips
    // it instead of expecting a fixed value, and then puts it back.
    const bool before = effects.IsEnabled(graphics::IRRADIANCE_LIGHTING);
    tweak::test::Toggle(lighting.FindCheckBox("Irradiance"));
    EXPECT_NE(effects.IsEnabled(graphics::IRRADIANCE_LIGHTING), before);
    effects.EnableEffect(graphics::IRRADIANCE_LIGHTING, before);

    // A world made after the page was filled is reached too.
    MakeWorlds({false});
    ASSERT_EQ(m_manager->GetWorlds().size(), 2u);
    shared_ptr<World> later = m_manager->GetWorlds()[1];
    later->GetLODSettings().SetDistance(later->GetLODSettings().GetLowestUsableLOD(), 0);
    // A square is 8192 units wide, so 4000, 4000 lies inside square 0, 0, the one fetched next.
    // The world has to be built before that square exists.
    later->Build(1, {4000, 0, 4000}, EntityLoadMetrics(), 0);
    ASSERT_NE(later->GetMapSquareEntity(0, 0), nullptr);
    MapSquare& square = *later->GetMapSquareEntity(0, 0);
    shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
    graphics::GraphNode* node = graphics::GraphNode::Create();
    // The light needs a node in the square's graph, and the node and the light are tied both ways:
    // the light is made with the node, and the node then takes the light as its entity.
    square.GetNode()->AddChild(node);
    shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, later, nullptr, record, 0);
    node->SetEntity(light.get());
    // The light is placed in the square's local list by hand, so there is something to lose when
    // the indices are rebuilt.
    square.GetMapSquarePointLights().SetLocalLightSources({light});
    tweak::test::Click(pages.GetPage("World")->page->FindButton("Rebuild light indices"));
    square.GetMapSquarePointLights().LoadStaticPointLights(square, nullptr, nullptr, 4, later->GetLODSettings());
    // The hand-placed light has to be gone once the square loads its lights after the button
    // press. The world was made after the pages were registered, so the button must look up the
    // worlds when pressed.
    EXPECT_TRUE(square.GetLightSourcesLocal().empty());
}

// "Lighting" in its order, each switch landing where its name says, and
// "Rendering" holding the spherical capture's entries.
TEST_F(SceneManagerTest, TheLightingPageHoldsItsEntriesInOrderAndTheRenderingPageTheSphericalCapture) {
    if (IsSkipped()) return;
    tweak::test::PagesOnly pages("Engine");
    m_manager->RegisterTweakyMenus(pages);
    ASSERT_NE(pages.GetPage("Lighting"), nullptr);
    tweak::Container& lighting = *pages.GetPage("Lighting")->page;
    std::vector<std::string> names;
    // The labels are collected in child order and compared as a whole list, so a moved, added,
    // missing or renamed entry fails the test.
    for (const shared_ptr<tweak::Control>& child : lighting.GetChildren()) names.push_back(child->GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"Force shadows on for point lights", "Irradiance",
                                               "Soft Disable Irradiance", "Reload Light Probes",
                                               "Enable fast resource recycling", "Show LightProbes",
                                               "Enable lightprobe overbright override", "Lightprobe overbright",
                                               "Show Default Environment Map", "Show Current Environment Map",
                                               "Show Current Sky Box Map"}));
    struct Box {
        const char* name;
        // Points at the static flag itself, so the check reads what the engine reads and not the
        // state of the check box.
        bool* value;
    };
    for (const Box& b : {Box{"Force shadows on for point lights", &StaticPointLight::m_forceShadowsOn},
                         Box{"Enable lightprobe overbright override",
                             &LightProbeManager::m_skyBoxOverbrightDefaultOverrideAll},
                         Box{"Show Default Environment Map", &World::m_showDefaultEnvironmentMap},
                         Box{"Show Current Environment Map", &World::m_showCurrentEnvironmentMap},
                         Box{"Show Current Sky Box Map", &World::m_showCurrentSkyBoxMap}}) {
        tweak::CheckBox* box = lighting.FindCheckBox(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        // The flags are static and outlive the test, so each is read before the toggle and written
        // back afterwards.
        const bool before = *b.value;
        tweak::test::Toggle(box);
        EXPECT_NE(*b.value, before) << b.name;
        *b.value = before;
    }
    tweak::Slider* overbright = lighting.FindSlider("Lightprobe overbright");
    ASSERT_NE(overbright, nullptr);
    EXPECT_FLOAT_EQ(overbright->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(overbright->GetMax(), 1.0f);
    EXPECT_FLOAT_EQ(overbright->GetStep(), 0.05f);
    const float before = LightProbeManager::m_skyBoxOverbrightDefaultValue;
    // 0.6 is a whole number of steps, 12 times 0.05, so snapping to the step leaves it unchanged.
    // The value is static too and is restored below.
    tweak::test::Drag(overbright, 0.6f);
    EXPECT_FLOAT_EQ(LightProbeManager::m_skyBoxOverbrightDefaultValue, 0.6f);
    LightProbeManager::m_skyBoxOverbrightDefaultValue = before;

    ASSERT_NE(pages.GetPage("Rendering"), nullptr);
    tweak::Container* spherical = pages.GetPage("Rendering")->page->FindGroup("Spherical Rendering");
    ASSERT_NE(spherical, nullptr);
    EXPECT_NE(spherical->FindCheckBox("Enable Spherical Camera"), nullptr);
    EXPECT_NE(spherical->FindSlider("Cubemap resolution"), nullptr);
}

// The scene manager keeps the parent id the "World" page's multi-location
// fields set.
TEST_F(SceneManagerTest, TheMultiLocParentFieldSetsTheManagersParentLocation) {
    if (IsSkipped()) return;
    tweak::test::PagesOnly pages("Engine");
    m_manager->RegisterTweakyMenus(pages);
    tweak::Container* group = pages.GetPage("World")->page->FindGroup("Multi-Loc State");
    ASSERT_NE(group, nullptr);
    auto* field = group->FindAs<tweak::EditField>("Parent Location ID", tweak::Control::Type::EDITFIELD);
    ASSERT_NE(field, nullptr);
    tweak::test::Deliver([&] {
        // Setting the text and raising the event are separate steps. The text goes in first, since
        // the handler for the change has to find the new value there.
        field->SetValue("4021");
        field->Raise(tweak::Event::Changed);
    });
    EXPECT_EQ(m_manager->GetParentLocationID(), 4021);
}

TEST_F(SceneManagerTest, StoringTwiceOrRestoringNothingAsserts) {
    MakeWorlds({false, false});
    // Collects the asserts raised from here on, so that they can be counted and their messages
    // read.
    tvk::test::AssertCapture asserts;
    // The active index is 1 here, so this first store takes 1. The second store is made with index
    // 0 active, which lets the restore show which of the two was kept.
    m_manager->StoreCurrentActiveWorld();
    EXPECT_EQ(asserts.Count(), 0u);
    m_manager->SetActiveWorld(0);
    m_manager->StoreCurrentActiveWorld();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(),
              "SceneMananger.storeCurrentActiveWorld - Cannot store active world when already stored");
    m_manager->RestoreCurrentActiveWorld();
    EXPECT_EQ(m_manager->GetActiveWorldIndex(), 0);  // the second store took the active index 0
    // The restore before this one emptied the slot, so there is nothing left to restore and the
    // second assert is raised.
    m_manager->RestoreCurrentActiveWorld();
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(),
              "SceneMananger.restoreCurrentActiveWorld - Cannot restore active world when none is stored");
}

// Each index must follow its world as earlier ones are erased. With worlds kept, temporary, kept
// and index 2 active, erasing world 1 moves the active index to 1. With kept, temporary,
// temporary, kept, an active index of 1 becomes -1 because its world is gone, while a stored index
// of 3 drops by two to 1.
TEST_F(SceneManagerTest, RemovingTemporaryWorldsKeepsBothIndicesOnTheirWorlds) {
    struct Case {
        std::initializer_list<bool> temporary;
        int32_t active, stored;
        size_t left;
        int32_t activeAfter, storedAfter;
    };
    // The active world itself erased names none; a world after an erased one moves down.
    for (const Case& c : {Case{{false, true, false}, 2, 0, 2, 1, 0}, Case{{true, false}, 0, 1, 1, -1, 0},
                          Case{{false, true}, 0, -1, 1, 0, -1}, Case{{true, true, false, true}, 2, 2, 1, 0, 0},
                          Case{{false, true, true, false}, 1, 3, 2, -1, 1}}) {
        m_manager->ResetWorlds();
        MakeWorlds(c.temporary);
        // Storing takes whatever is active, so the world to be stored is made active first and the
        // one meant to be active is set after it. A stored value of -1 means that nothing is
        // stored in that round.
        m_manager->SetActiveWorld(c.stored);
        if (c.stored != -1) m_manager->StoreCurrentActiveWorld();
        m_manager->SetActiveWorld(c.active);
        // The pointers are taken before the removal, since the indices mean other worlds
        // afterwards. A pointer to an erased world may dangle, so it is compared only when an
        // index is expected to survive.
        World* const active = At(c.active);
        World* const stored = At(c.stored);
        m_manager->RemoveTemporaryWorlds();
        ASSERT_EQ(m_manager->GetWorlds().size(), c.left);
        for (const shared_ptr<World>& w : m_manager->GetWorlds()) EXPECT_FALSE(w->GetTemporaryMap());
        EXPECT_EQ(m_manager->GetActiveWorldIndex(), c.activeAfter);
        if (c.activeAfter != -1) {
            EXPECT_EQ(m_manager->GetActiveWorld().get(), active);
        }
        if (c.stored != -1) {
            // The stored index has no getter in use here, so it is observed by restoring it. This
            // also empties the slot, which lets the next round store without an assert.
            m_manager->RestoreCurrentActiveWorld();
            EXPECT_EQ(m_manager->GetActiveWorldIndex(), c.storedAfter);
            if (c.storedAfter != -1) {
                EXPECT_EQ(m_manager->GetActiveWorld().get(), stored);
            }
        }
    }
}

TEST_F(SceneManagerTest, AWorldStillHeldOnResetIsReportedAndAsserted) {
    MakeWorlds({false});
    // This copy is the one extra reference that the reset has to count. The manager still empties
    // its list; the world itself lives on until the copy goes.
    const shared_ptr<World> orphan = m_manager->GetActiveWorld();
    tvk::test::LogCapture log;
    tvk::test::AssertCapture asserts;
    m_manager->ResetWorlds();
    EXPECT_TRUE(log.Contains("1 World references are still being held on reset - check for orphan Entities."));
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_TRUE(m_manager->GetWorlds().empty());
}

TEST_F(SceneManagerTest, PreloadReusesTheWorldOfItsAreaAndReplacesAnother) {
    const CoordGrid first(0, 50, 50, 0, 0), second(0, 51, 50, 3, 4);
    EXPECT_EQ(m_manager->Preload(1, m_area, first, EntityLoadMetrics()), 0);
    ASSERT_EQ(m_manager->GetWorlds().size(), 1u);
    // Kept as a plain pointer to tell reuse from replacement: after the second preload index 0
    // must still be the same object.
    const World* world = At(0);
    // The world made by a preload reaches well beyond the requested square, so square 51 of the
    // second coordinate already lies within it.
    EXPECT_EQ(world->GetMapSquareMaxX(), 98);
    EXPECT_EQ(world->GetMapSquareMaxZ(), 198);
    EXPECT_EQ(m_manager->GetLastPreloadCoordinate(), first);
    m_manager->Preload(2, m_area, second, EntityLoadMetrics());
    EXPECT_EQ(At(0), world);
    EXPECT_EQ(m_manager->GetLastPreloadCoordinate(), second);
    // A second world of the same area is added so that the next preload, for another area, has to
    // clear the whole list and not just swap one entry.
    m_manager->CreateWorldFromWorldArea(m_area, 0, 0, 1, 1, false);
    const shared_ptr<WorldAreaType> other = make_shared<WorldAreaType>(nullptr, 5);
    m_manager->Preload(3, other, first, EntityLoadMetrics());
    ASSERT_EQ(m_manager->GetWorlds().size(), 1u);
    EXPECT_EQ(m_manager->GetActiveWorld()->GetWorldArea(), other);
}

TEST_F(SceneManagerTest, BuildingIsSkippedWhileTheRenderContextIsLost) {
    MakeWorlds({false});
    render::ImmediateRenderContext& context = graphics::MW7Core::GetRenderContext().GetImmediateContext();
    tvk::test::LogCapture log;
    // The scene stream keeps its debug lines only when asked to.
    logger::LogLevel& level =
        logger::default_logger().GetLogStreams()[LOGGER_SCENE.GetGroup()][LOGGER_SCENE.GetName()];
    // The reference points into the default logger, which outlives the test, so the old level is
    // kept and put back at the end.
    const logger::LogLevel was = level;
    level = logger::LOGLEVEL_DEBUG;
    context.SetReadyState(render::RenderContextReadyState::STATE_LOST);
    // A skipped build returns 0 and leaves one line in the log; the log line is what tells the
    // skip apart.
    EXPECT_EQ(m_manager->BuildWorld(1, CoordFine(0, 100.0f, 100.0f), EntityLoadMetrics(), 0), 0);
    // The context is shared with the core, so it is made ready again straight away, before later
    // work and teardown use it.
    context.SetReadyState(render::RenderContextReadyState::STATE_READY);
    EXPECT_EQ(log.Count("Skipping world build - render context not ready"), 1u);
    m_manager->BuildWorld(2, CoordFine(0, 100.0f, 100.0f), EntityLoadMetrics(), 0);
    // The count is still one, so the second build, with the context ready, was not skipped.
    EXPECT_EQ(log.Count("Skipping world build - render context not ready"), 1u);
    level = was;
}

TEST_F(SceneManagerTest, LevelHeightsAreTheTileCentresGroundOfALoadedSquare) {
    // The 7s are markers: a call that fails must leave the caller's array as it was.
    int heights[5] = {7, 7, 7, 7, 7};
    // Square 50 on both axes, tile 3 with 10 units to spare on x and tile 5 with 100 on z, at 8192
    // units to a square and 128 to a tile.
    const float position[3] = {50 * 8192 + 3 * 128 + 10, 0, 50 * 8192 + 5 * 128 + 100};
    EXPECT_FALSE(m_manager->GetLevelHeights(heights, position));  // no world
    m_manager->CreateWorldFromWorldArea(m_area, 50, 50, 51, 51, false);
    MapSquareStatus& cell = m_manager->GetActiveWorld()->GetMapSquares().At(50, 50);
    auto ground = make_shared<test::TerrainSquare>(50, 50);
    for (int level = 0; level < MapSquareGround::LEVELS; ++level) {
        // Each level is flat at its own height, -100 for level 0, -200 for level 1 and so on, so a
        // result shows which level it was read from.
        for (auto& row : *ground->GetTerrain().GetHeightMap(level)) std::fill(row.begin(), row.end(), -100 * (level + 1));
    }
    cell.mapSquare = ground;
    // The square is present but marked as not loaded, which shows that the status decides and not
    // the pointer alone.
    cell.status = &DataStatus::NOTLOADED;
    EXPECT_FALSE(m_manager->GetLevelHeights(heights, position));
    for (int h : heights) EXPECT_EQ(h, 7);  // untouched
    cell.status = &DataStatus::READY;
    ASSERT_TRUE(m_manager->GetLevelHeights(heights, position));
    EXPECT_EQ(heights[0], -100);
    EXPECT_EQ(heights[1], -200);
    EXPECT_EQ(heights[3], -400);
    // The last slot is no ground level of its own: it is the slot before it plus 1024, here 624.
    EXPECT_EQ(heights[4], -400 + 1024);
    // The world destructs the squares it made; this ground is the test's.
    cell.mapSquare.reset();
}

// Tiles are 128 units and height bands 64. Moving x from 10 to 120 stays in tile 0, while 130 is
// in tile 1; y from 10 to 60 stays in its band, while 64 starts the next. Division rounds toward
// zero, so -10 and 10 both count as tile 0 and need no renewal, but -130 is tile -1 and does.
TEST_F(SceneManagerTest, LevelHeightsAreRenewedOnlyOnLeavingATileOrAHeightBand) {
    struct Case {
        float from[3], to[3];
        bool renew;
    };
    for (const Case& c : {Case{{10, 10, 10}, {120, 60, 127}, false}, Case{{10, 10, 10}, {130, 10, 10}, true},
                          Case{{10, 10, 10}, {10, 10, 129}, true}, Case{{10, 10, 10}, {10, 64, 10}, true},
                          Case{{-10, 10, 10}, {10, 10, 10}, false}, Case{{-130, 10, 10}, {10, 10, 10}, true}}) {
        EXPECT_EQ(m_manager->ShouldUpdateLevelHeights(c.from, c.to), c.renew) << c.to[0] << "," << c.to[1];
    }
}

// Adds a small cube map as the render target. Paint fills it with red and DrawnFaces tells from
// the pixels which faces were rendered since. These tests create no world, so a rendered face ends
// up cleared and nothing more.
class SceneManagerCubeTest : public SceneManagerTest {
protected:
    static constexpr uint32_t SIDE = 4;
    void SetUp() override {
        SceneManagerTest::SetUp();
        // The parent's skip has to be checked here as well, since creating the targets needs a
        // working device.
        if (IsSkipped()) return;
        render::Texture::Desc colour;
        colour.m_Width = colour.m_Height = SIDE;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        render::Texture::Desc depth;
        depth.m_Width = depth.m_Height = SIDE;
        depth.m_Format = render::FORMAT_UNKNOWN;
        m_cube = std::make_unique<render::RenderTargets>();
        ASSERT_TRUE(m_cube->Create("cube", render::TEXTURE_TYPE_CUBE, &colour, 1, depth, 0));
    }
    // Before the device goes.
    void TearDown() override {
        m_cube.reset();
        SceneManagerTest::TearDown();
    }
    // Every face red, so a face the capture drew reads transparent black.
    void Paint() {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        const math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
        for (uint32_t face = 0; face < render::CUBE_FACE_COUNT; ++face) {
            // The face is chosen before the targets are bound, so that the clear lands on that
            // face.
            m_cube->SetTargetCubeMapFace(0, render::GetCubeMapFace(face));
            context.SetRenderTargets(m_cube.get());
            context.ClearRenderTargets(&red, 1);
        }
    }
    // The faces read back cleared, in face order.
    std::vector<int> DrawnFaces() {
        std::vector<int> drawn;
        // Waits for the queued drawing to end before the texture is read back.
        glFinish();
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_cube->GetColourTargetTextures()[0]->GetNativeTextureId());
        for (int face = 0; face < int(render::CUBE_FACE_COUNT); ++face) {
            // Filled with 0xEE beforehand, so a read that wrote nothing counts neither as cleared,
            // which needs all zeros, nor as red, which needs 0xFF first. The size is 4 by 4 texels
            // of 4 bytes, 64 in all.
            std::vector<uint8_t> texels(SIDE * SIDE * 4, 0xEE);
            // OpenGL numbers its six face targets consecutively from positive X, so adding the
            // face index selects the face.
            glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            if (std::all_of(texels.begin(), texels.end(), [](uint8_t t) { return t == 0; })) {
                drawn.push_back(face);
            } else {
                EXPECT_EQ(texels[0], 0xFF) << face;  // still red
            }
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return drawn;
    }
    // Captures from the origin with no rotation and returns the number of faces the manager says
    // it rendered, which the caller compares with the pixels.
    int Capture(int32_t firstFace, int count) {
        return m_manager->RenderWorldEnvMap(*m_cube, {0.0f, 0.0f, 0.0f}, math::QuaternionT<float>(), 1.0f, 100.0f, 1,
                                            3, -1, firstFace, count, true);
    }

    std::unique_ptr<render::RenderTargets> m_cube;
};

TEST_F(SceneManagerCubeTest, WithNoActiveWorldTheMainViewIsClearedAndNotDrawn) {
    Paint();
    m_cube->SetTargetCubeMapFace(0, render::CUBEFACE_NEGATIVE_Y);
    render::Viewport viewport;
    // The viewport spans the whole face, since DrawnFaces counts a face only when every texel is
    // zero.
    viewport.m_Width = viewport.m_Height = int32_t(SIDE);
    // The result is false because no world was drawn, yet the target is still cleared: only face
    // 3, negative Y, which was selected above, loses its red.
    EXPECT_FALSE(m_manager->RenderWorld(*m_cube, 1, graphics::ViewTransforms(), 1.0f, 100.0f, viewport,
                                        CoordFine(0, 0.0f, 0.0f), 3, 0, true));
    EXPECT_EQ(DrawnFaces(), std::vector<int>{3});
}

TEST_F(SceneManagerCubeTest, TheSphericalCameraTogglesOnAndOff) {
    EXPECT_FALSE(m_manager->IsSphericalCameraEnabled());
    m_manager->ToggleSphericalCamera();
    EXPECT_TRUE(m_manager->IsSphericalCameraEnabled());
    m_manager->ToggleSphericalCamera();
    EXPECT_FALSE(m_manager->IsSphericalCameraEnabled());
}

TEST_F(SceneManagerCubeTest, ACaptureRendersTheFacesOfItsRange) {
    // The range stops at the last face and does not wrap: starting at face 4 with a count of 6
    // gives 4 and 5 only. A first face of -1 with a count of 0 gives all six, and starting at 1
    // with a count of 2 gives 1 and 2.
    struct Case {
        int32_t first;
        int count;
        std::vector<int> faces;
    };
    for (const Case& c : {Case{render::CUBEFACE_POSITIVE_Z, 6, {4, 5}}, Case{-1, 0, {0, 1, 2, 3, 4, 5}},
                          Case{render::CUBEFACE_NEGATIVE_X, 2, {1, 2}}, Case{render::CUBEFACE_NEGATIVE_Z, 1, {5}}}) {
        // Every round paints all faces again, or those cleared by the round before would be
        // counted as drawn.
        Paint();
        EXPECT_EQ(Capture(c.first, c.count), int(c.faces.size())) << c.first;
        EXPECT_EQ(DrawnFaces(), c.faces) << c.first;
    }
}

}  // namespace
}  // namespace tvk::game
