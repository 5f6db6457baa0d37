// A point light's entity: one update a tick however many squares list it,
// its shadow fading in over 1.125 s of view and its shadow map going back
// after 0.35 s out of view (a real shadow-map manager on Mesa), its reach,
// its place and box about its node, the other squares that list it and the
// developer's isolated light.
#include "game/marrow5/engineworld/lights/light_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "assert_capture.h"
#include "game/marrow5/engineworld/testsupport/scene_nodes.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk::game {
namespace {

using LsV3 = math::Vector3T<float>;

// A light record of `radiusTiles` tiles at `position` in its square.
shared_ptr<StaticPointLight> LsRecord(const LsV3& position, uint32_t radiusTiles, float shadowStrength = 1.0f) {
    // The radius is given in tiles, but the light works in world units: two tiles come out as a
    // reach of 320 in the first test.
    shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
    record->SetPosition(position);
    record->SetLevel(1);
    record->SetRadiusGrid(radiusTiles, true);
    record->SetRGB(0xFF204080u);
    // A strength of 0 also switches shadows off, which gives the update test a light with no
    // shadow to fade.
    record->SetShadowsEnabled(shadowStrength > 0.0f);
    record->SetShadowStrength(shadowStrength);
    return record;
}

// The id is the number that the isolated-light setting is compared with, so a test of that setting
// passes its own.
shared_ptr<LightSource> LsMake(const shared_ptr<StaticPointLight>& record, uint32_t id = 7) {
    return PlacedLight(record, id);
}

using LightSourcePlainTest = GraphNodePoolTest;

TEST_F(LightSourcePlainTest, ReachPlaceAndBoxFollowTheRecordAndTheNode) {
    shared_ptr<LightSource> light = LsMake(LsRecord(LsV3(1000.0f, 50.0f, 2000.0f), 2));
    EXPECT_EQ(light->GetEntityType(), ENTITY_TYPE_LIGHTSOURCE);
    EXPECT_EQ(light->GetLocalPosition(), LsV3(1000.0f, 50.0f, 2000.0f));
    EXPECT_EQ(light->WithinInfluenceRadius(LsV3(1000.0f, 50.0f, 2000.0f)), 0);
    EXPECT_EQ(light->WithinInfluenceRadius(LsV3(1000.0f + 320.0f, 50.0f, 2000.0f)), -1) << "exactly at the radius";
    // Inside the reach the result is the squared distance, here 3 * 3 + 4 * 4 = 25. That makes 0 a
    // valid hit at the centre, and only -1 means out of reach.
    EXPECT_EQ(light->WithinInfluenceRadius(LsV3(1003.0f, 54.0f, 2000.0f)), 25);
    // The box is the position less and plus the radius on each axis: 1000 - 320 = 680, 50 - 320 =
    // -270 and 2000 - 320 = 1680.
    EXPECT_EQ(light->GetWorldAABB().GetMin(), LsV3(680.0f, -270.0f, 1680.0f));
    EXPECT_EQ(light->GetWorldAABB().GetMax(), LsV3(1320.0f, 370.0f, 2320.0f));

    const graphics::PointLight point = light->GetPointLight();
    EXPECT_EQ(point.GetPosition(), LsV3(1000.0f, 50.0f, 2000.0f));
    EXPECT_FLOAT_EQ(point.GetRadius(), 320.0f);
    EXPECT_NEAR(point.GetColour().x, 0x20 / 255.0f, 1e-4f) << "0xAARRGGBB";
    EXPECT_NEAR(point.GetColour().z, 0x80 / 255.0f, 1e-4f);
    EXPECT_TRUE(point.CastsShadows());
    // The spheres meet while their centres are closer than 320 + 200 = 520, so 500 apart hits and
    // 600 apart misses.
    EXPECT_TRUE(light->TestLightIntersection(math::Sphere(LsV3(1500.0f, 50.0f, 2000.0f), 200.0f)));
    EXPECT_FALSE(light->TestLightIntersection(math::Sphere(LsV3(1600.0f, 50.0f, 2000.0f), 200.0f)));
}

TEST_F(LightSourcePlainTest, LevelsFollowWhatTheRecordLights) {
    struct Case {
        bool below, above;
        int min, max;
    };
    // The record sits on level 1. Lighting below takes the minimum down to 0, lighting above takes
    // the maximum up to 3, and neither flag affects the other end.
    for (const Case& c : {Case{false, false, 1, 1}, Case{true, false, 0, 1}, Case{false, true, 1, 3},
                          Case{true, true, 0, 3}}) {
        shared_ptr<StaticPointLight> record = LsRecord(LsV3(64.0f, 0.0f, 64.0f), 1);
        record->SetLightsLevelsBelow(c.below);
        record->SetLightsLevelsAbove(c.above);
        shared_ptr<LightSource> light = LsMake(record);
        EXPECT_EQ(light->GetLevelMin(), c.min) << c.below << c.above;
        EXPECT_EQ(light->GetLevelMax(), c.max) << c.below << c.above;
    }
}

TEST_F(LightSourcePlainTest, EachOtherSquareIsListedOnce) {
    shared_ptr<LightSource> light = LsMake(LsRecord(LsV3(64.0f, 0.0f, 64.0f), 1));
    EXPECT_FALSE(light->HasRemoteMapSquareReferences());
    light->AddRemoteMapSquare(3, 7);
    // The repeated add must leave no second entry and no count, because the single removal of (3,
    // 7) below has to empty the list.
    light->AddRemoteMapSquare(3, 7);
    light->AddRemoteMapSquare(4, 7);
    light->RemoveRemoteMapSquare(4, 7);
    EXPECT_TRUE(light->HasRemoteMapSquareReferences());
    light->RemoveRemoteMapSquare(3, 7);
    EXPECT_FALSE(light->HasRemoteMapSquareReferences()) << "one entry, 3 x 65536 + 7";
}

TEST_F(LightSourcePlainTest, ANullNodeAsserts) {
    // The capture has to exist before the light is constructed, and the inner scope ends the light
    // while asserts are still being captured.
    tvk::test::AssertCapture asserts;
    {
        LightSource light(nullptr, shared_ptr<WorldBase>(), nullptr, LsRecord(LsV3(64.0f, 0.0f, 64.0f), 1), 1);
    }
    // Stops the test here if nothing was captured, since the next line reads the first entry.
    // Further asserts after the first are allowed.
    ASSERT_GE(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].message, "node");
}

// The core makes the node pool; a shadow-map manager of its own gives out
// real slots.
class LightSourceCoreTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it must be checked
        // here before m_core is used. m_manager then stays null, which TearDown allows for.
        if (IsSkipped()) return;
        m_manager = std::make_unique<graphics::PointLightSMManager>(&m_core->GetRenderTargetsManager(),
                                                                    &m_core->GetRenderToTexture());
        ASSERT_TRUE(m_manager->Init(graphics::PointLightSMManager::Config()));
    }
    void TearDown() override {
        // Order matters: lights hand their slots back to the manager as they are destroyed, so
        // they go first. Slots still active are then freed, and the manager goes before the base
        // TearDown because it was built on pointers to the core's objects.
        m_lights.clear();
        if (m_manager) {
            while (!m_manager->GetActivePointLightSMs().empty()) {
                // Each round reads the list afresh, as freeing a slot takes it out of the active
                // list. That shrinking is what ends the loop.
                m_manager->FreePointLightSM(m_manager->GetActivePointLightSMs().back());
            }
            m_manager.reset();
        }
        MW7CoreFixture::TearDown();
    }
    LightSource& WithSlot(float shadowStrength) {
        m_lights.push_back(LsMake(LsRecord(LsV3(64.0f, 0.0f, 64.0f), 1, shadowStrength)));
        // The reference stays good when m_lights grows, because the vector moves only its shared
        // pointers and not the lights.
        LightSource& light = *m_lights.back();
        light.SetPointLightSM(m_manager->AllocPointLightSM());
        // An ASSERT cannot be used here, since it needs a function that returns void.
        EXPECT_NE(light.GetPointLightSM(), nullptr);
        return light;
    }
    // `frames` frames of `delta` seconds each, seen or not.
    static void Frames(LightSource& light, int frames, float delta, bool visible) {
        // Set once for the whole run: the frames that follow all count as seen, or all as unseen.
        light.SetVisibleLastFrame(visible);
        for (int i = 0; i < frames; ++i) light.UpdateShadows(delta);
    }

    std::unique_ptr<graphics::PointLightSMManager> m_manager;
    std::vector<shared_ptr<LightSource>> m_lights;
};

TEST_F(LightSourceCoreTest, AVisibleLightReachesItsShadowStrengthAfter1125Milliseconds) {
    struct Case {
        float configured;
        float halfway;
        float full;
    };
    // A record holds at most 1, so 1.5 configured fades to 1.
    for (const Case& c : {Case{1.0f, 0.5f, 1.0f}, Case{0.5f, 0.25f, 0.5f}, Case{1.5f, 0.5f, 1.0f}}) {
        // Each case adds a light, and the earlier ones keep their slots until TearDown, so three
        // slots are held at once by the last case.
        LightSource& light = WithSlot(c.configured);
        EXPECT_FLOAT_EQ(light.GetShadowParams().m_shadowStrength, 0.0f) << "a new slot starts dark";
        EXPECT_FLOAT_EQ(light.GetPointLightSM()->GetShadowParams().m_shadowStrength, 0.0f);
        Frames(light, 9, 0.0625f, true);  // 0.5625 s
        EXPECT_NEAR(light.GetShadowParams().m_shadowStrength, c.halfway, 1e-4f) << c.configured;
        Frames(light, 9, 0.0625f, true);  // 1.125 s
        EXPECT_NEAR(light.GetShadowParams().m_shadowStrength, c.full, 1e-4f) << c.configured;
        // The slot carries its own shadow parameters, which have to follow the light's.
        EXPECT_NEAR(light.GetPointLightSM()->GetShadowParams().m_shadowStrength, c.full, 1e-4f);
        Frames(light, 20, 0.0625f, true);
        EXPECT_NEAR(light.GetShadowParams().m_shadowStrength, c.full, 1e-4f) << "never more";
    }
}

TEST_F(LightSourceCoreTest, UnseenForMoreThanTheHideDelayTheLightLosesItsSlot) {
    LightSource& light = WithSlot(1.0f);
    Frames(light, 18, 0.0625f, true);
    Frames(light, 5, 0.0625f, false);  // 0.3125 s
    ASSERT_NE(light.GetPointLightSM(), nullptr) << "back in view within 0.35 s keeps the slot";
    Frames(light, 1, 0.0625f, true);
    // One frame from zero gives 0.0625 / 1.125, about 0.0556. Without the restart the strength
    // would still be near 1.
    EXPECT_NEAR(light.GetShadowParams().m_shadowStrength, 0.0625f * 0.8888889f, 1e-4f) << "the fade starts again";

    const size_t held = m_manager->GetActivePointLightSMs().size();
    // The one seen frame also restarted the unseen time. Were it carried over, 0.3125 + 0.3125 =
    // 0.625 s would already have cost the light its slot.
    Frames(light, 5, 0.0625f, false);
    EXPECT_NE(light.GetPointLightSM(), nullptr);
    Frames(light, 1, 0.0625f, false);  // 0.375 s
    EXPECT_EQ(light.GetPointLightSM(), nullptr);
    EXPECT_EQ(m_manager->GetActivePointLightSMs().size(), held - 1) << "given back to the manager";
}

TEST_F(LightSourceCoreTest, ANewSlotGivesTheOldOneBackAndSoDoesTheEnd) {
    LightSource& light = WithSlot(1.0f);
    graphics::PointLightSM* first = light.GetPointLightSM();
    // Treating this as a change would free the very slot the light goes on using.
    light.SetPointLightSM(first);
    EXPECT_EQ(m_manager->GetActivePointLightSMs().size(), 1u) << "the same slot is no change";
    // The new slot is allocated before the setter runs, so both are active for a moment and the
    // new one cannot be the old one handed out again.
    light.SetPointLightSM(m_manager->AllocPointLightSM());
    EXPECT_FALSE(m_manager->IsActive(first));
    EXPECT_EQ(m_manager->GetActivePointLightSMs().size(), 1u);
    // This drops the last reference to the light, so `light` must not be used after it.
    m_lights.clear();
    EXPECT_TRUE(m_manager->GetActivePointLightSMs().empty()) << "a light going away gives its slot back";
}

TEST_F(LightSourceCoreTest, MainLogicUpdatesOnceATickAndNeverGoesBack) {
    shared_ptr<StaticPointLight> record = LsRecord(LsV3(64.0f, 0.0f, 64.0f), 1, 0.0f);
    record->SetIntensity(10.0f);
    m_lights.push_back(LsMake(record, 3));
    LightSource& light = *m_lights.back();
    const math::Matrix44T<float> identity = math::Matrix44T<float>::IDENTITY;
    light.MainLogic(*m_core, 100, identity);
    EXPECT_EQ(light.GetLastUpdateTick(), 100u);
    const float lit = light.GetCurrentIntensity();
    EXPECT_GT(lit, 0.0f);
    // Changes the scripted light between the two calls, so that a second update in the same tick
    // would have something new to pick up.
    light.GetScriptedLight().SetOverrideIntensityScale(50, 0, 0);
    light.MainLogic(*m_core, 100, identity);
    EXPECT_FLOAT_EQ(light.GetCurrentIntensity(), lit) << "the same tick again does nothing";
    light.MainLogic(*m_core, 90, identity);
    EXPECT_EQ(light.GetLastUpdateTick(), 100u) << "an older tick does nothing";
    light.MainLogic(*m_core, 101, identity);
    EXPECT_EQ(light.GetLastUpdateTick(), 101u);

    // The setting is static and shared by all lights. It acts when the intensity is read, so no
    // MainLogic call is needed between these checks.
    LightSource::m_debugIsolatedPointLight = 3;
    EXPECT_GT(light.GetCurrentIntensity(), 0.0f) << "the isolated light keeps its light";
    LightSource::m_debugIsolatedPointLight = 4;
    EXPECT_FLOAT_EQ(light.GetCurrentIntensity(), 0.0f);
    // The value outlives the test, so it must go back to -1 or lights in later tests would read as
    // dark. The EXPECT checks above do not return on failure, so this line is still reached.
    LightSource::m_debugIsolatedPointLight = -1;
}

}  // namespace
}  // namespace tvk::game
