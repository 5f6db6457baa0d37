/*
 * Steps highlight states and the global state through logic ticks with chosen frame deltas and
 * compares opacity, timer and radii with values worked out by hand. The global update has to come
 * before the entity's in a tick, because visibility is judged against the ticks the global state
 * has just stored. Later tests pass the resulting states to the visual config and check the width
 * and colour it produces; the last one drives the global state through a scene manager.
 */
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "math/colour/colour_hsl.h"

namespace tvk::game {
namespace {

constexpr float TICK_DT = 0.02f;

// Runs `ticks` logic ticks from `tick` on: the global update first, then the
// entity's, as the scene manager and the entities do.
void RunTicks(EntityHighlightGlobalState& global, EntityHighlightState& state, uint32_t& tick, int ticks, float dt,
              bool visible) {
    for (int i = 0; i < ticks; ++i) {
        ++tick;
        global.Update(dt, tick);
        if (visible) state.NotifyVisible(tick);
        state.Update(global, dt, tick);
    }
}

TEST(EntityHighlightState, VisibleRisesInATwentiethAndFadesAtEightASecond) {
    EntityHighlightGlobalState global;
    EntityHighlightState state;
    uint32_t tick = 0;
    // Each tick adds 0.025 x 20 = 0.5, so two reach 1.
    RunTicks(global, state, tick, 2, 0.025f, true);
    EXPECT_FLOAT_EQ(state.GetAlpha(), 1.0f);
    RunTicks(global, state, tick, 1, 0.025f, true);
    EXPECT_FLOAT_EQ(state.GetAlpha(), 1.0f);  // clamped
    // Picked again one tick later: TryKeepVisible carries the mark over.
    ++tick;
    global.Update(0.025f, tick);
    // TryKeepVisible compares the mark with the previous update tick, so it needs this tick's
    // global update to have run: the mark of tick 3 becomes 4.
    state.TryKeepVisible(global, tick);
    state.Update(global, 0.025f, tick);
    EXPECT_FLOAT_EQ(state.GetAlpha(), 1.0f);
    // Not marked for two ticks: the first still counts the previous tick, the
    // second fades.
    RunTicks(global, state, tick, 1, 0.025f, false);
    EXPECT_FLOAT_EQ(state.GetAlpha(), 1.0f);
    RunTicks(global, state, tick, 1, 0.025f, false);
    // One tick of fading takes 0.025 x 8 = 0.2.
    EXPECT_NEAR(state.GetAlpha(), 0.8f, 1e-6f);
    RunTicks(global, state, tick, 10, 0.025f, false);
    EXPECT_EQ(state.GetAlpha(), 0.0f);  // clamped at 0
}

// An interaction at alpha 0.3: -0.7, rise to 1 within 0.07 s, hold 0.1 s,
// fade over 0.25 s with alpha never below the interpolation factor.
TEST(EntityHighlightState, InteractionRisesHoldsAndFades) {
    EntityHighlightGlobalState global;
    EntityHighlightState state;
    uint32_t tick = 0;
    RunTicks(global, state, tick, 3, 0.005f, true);  // 0.3
    ASSERT_NEAR(state.GetAlpha(), 0.3f, 1e-5f);
    state.NotifyInteracted(tick);
    EXPECT_NEAR(state.GetInteractionTimer(), -0.7f, 1e-5f);
    EXPECT_TRUE(state.WasInteractedWithRecently());

    // Seven steps of 0.01 x 10 = 0.1 bring the timer from -0.7 to 0. The entity is not marked
    // visible here, since the rise does not look at visibility.
    RunTicks(global, state, tick, 7, 0.01f, false);
    EXPECT_NEAR(state.GetInteractionTimer(), 0.0f, 1e-5f);
    EXPECT_NEAR(state.GetAlpha(), 1.0f, 1e-5f);
    // Held for a tenth of a second (one more hundredth when the sums round
    // just under a step).
    int holdTicks = 0;
    // The limit of 100 ends the loop even if the timer stops moving; the count check below then
    // fails.
    while (state.GetInteractionTimer() < 1.0f && holdTicks < 100) {
        RunTicks(global, state, tick, 1, 0.01f, false);
        ++holdTicks;
        EXPECT_NEAR(state.GetAlpha(), 1.0f, 1e-5f);
    }
    EXPECT_GE(holdTicks, 10);
    EXPECT_LE(holdTicks, 11);
    EXPECT_NEAR(state.GetInterpolationFactor(), 1.0f, 1e-5f);

    float lowest = 1.0f;
    int fadeTicks = 0;
    while (state.WasInteractedWithRecently() && fadeTicks < 100) {
        RunTicks(global, state, tick, 1, 0.01f, false);
        ++fadeTicks;
        // The update that ends the interaction resets the timer, so its opacity is left out of the
        // lowest value.
        if (state.WasInteractedWithRecently()) {
            EXPECT_GE(state.GetAlpha(), state.GetInterpolationFactor() - 1e-6f);
            lowest = std::min(lowest, state.GetAlpha());
        }
    }
    // The timer moves 0.04 a tick from 1 and resets only above 2, so rounding decides between 25
    // and 26 ticks.
    EXPECT_GE(fadeTicks, 25);  // a quarter of a second
    EXPECT_LE(fadeTicks, 26);
    // The unseen fade takes 0.08 a tick but the factor falls by only 0.04, so the opacity follows
    // the factor down to nearly 0.
    EXPECT_LT(lowest, 0.1f);
    EXPECT_EQ(state.GetInteractionTimer(), EntityHighlightState::NO_INTERACTION);
}

TEST(EntityHighlightState, AFrozenFadeOutHoldsWhereItIs) {
    EntityHighlightGlobalState global;
    EntityHighlightState state;
    uint32_t tick = 0;
    state.NotifyInteracted(tick);
    global.SetInteractionFadeOutFrozen(true);
    // Starting at -1 and moving 0.1 a tick, the timer needs about 20 ticks to reach 1. The freeze
    // affects the fade only, so rise and hold still run and the spare ticks change nothing.
    RunTicks(global, state, tick, 40, 0.01f, false);
    EXPECT_NEAR(state.GetInteractionTimer(), 1.0f, 1e-5f);
    EXPECT_NEAR(state.GetAlpha(), 1.0f, 1e-5f);
    global.SetInteractionFadeOutFrozen(false);
    RunTicks(global, state, tick, 5, 0.01f, false);  // part-way out
    const float timer = state.GetInteractionTimer(), alpha = state.GetAlpha();
    EXPECT_NEAR(timer, 1.2f, 1e-5f);
    global.SetInteractionFadeOutFrozen(true);
    RunTicks(global, state, tick, 20, 0.01f, false);
    // Exact equality holds because a frozen update returns before it writes either value.
    EXPECT_EQ(state.GetInteractionTimer(), timer);
    EXPECT_EQ(state.GetAlpha(), alpha);
}

TEST(EntityHighlightState, InterpolationFactorAndRuntimeByTimer) {
    // At alpha 0 an interaction starts the timer at -1.
    EntityHighlightState state;
    state.NotifyInteracted(0);
    EXPECT_EQ(state.GetInteractionTimer(), -1.0f);
    EXPECT_EQ(state.GetInterpolationFactor(), 0.0f);
    EXPECT_EQ(state.GetInterpolationRuntime(), 0.0f);
    EntityHighlightGlobalState global;
    uint32_t tick = 0;
    // Ten ticks take the timer from -1 to 0 and five more to 0.5.
    RunTicks(global, state, tick, 15, 0.01f, false);  // timer 0.5
    EXPECT_NEAR(state.GetInterpolationFactor(), 0.5f, 1e-5f);
    EXPECT_NEAR(state.GetInterpolationRuntime(), 0.25f, 1e-5f);
    RunTicks(global, state, tick, 5, 0.01f, false);   // 1.0
    RunTicks(global, state, tick, 5, 0.01f, false);   // 1.2
    EXPECT_NEAR(state.GetInterpolationFactor(), 0.8f, 1e-5f);
    // The factor is falling again while the runtime, half the timer, keeps growing, so the runtime
    // can tell an early interaction from a late one with the same factor.
    EXPECT_NEAR(state.GetInterpolationRuntime(), 0.6f, 1e-5f);
}

TEST(EntityHighlightGlobalState, TicksAndDefaults) {
    EntityHighlightGlobalState global;
    EXPECT_TRUE(global.IsEnabled());
    EXPECT_EQ(global.GetOutlineRadiusAdjustment(), 2.0f);
    EXPECT_EQ(global.GetPlayerNPCAttackOpPriority(), 1);
    EXPECT_EQ(global.GetPlayerActiveCombatLevel(), -1);
    global.SetEnabled(1, false);
    EXPECT_FALSE(global.IsEnabled());
    // The gap between 7 and 9 shows that the previous tick is the one last passed in, not the
    // current one minus 1.
    global.Update(0.02f, 7);
    global.Update(0.02f, 9);
    EXPECT_EQ(global.GetPreviousUpdateLogicTick(), 7u);
    EXPECT_EQ(global.GetCurrentUpdateLogicTick(), 9u);
    EntityHighlightState state;
    state.NotifyVisible(7);
    EXPECT_TRUE(state.CheckVisibleLogicTick(9, global));   // seen in the previous update
    EXPECT_FALSE(state.CheckVisibleLogicTick(10, global));  // not the current update tick
}

// The circle grows at 30,000 units a second to 5000 and shrinks at 10,000.
TEST(EntityHighlightGlobalState, RadialCircleExpandsAndContracts) {
    EntityHighlightGlobalState global;
    global.SetRadialHighlightMode(EntityHighlightGlobalState::RADIAL_EXPANDING);
    EXPECT_TRUE(global.IsRadialHighlightActive());
    // 5000 x 6 x 0.02 = 600 units a step; the inner radius stays at 0 until the circle is larger
    // than the 1000-unit outer range.
    global.Update(0.02f, 1);
    const auto& r = global.GetRadialHighlightState();
    EXPECT_NEAR(r.radius, 600.0f, 1e-3f);
    EXPECT_NEAR(r.radiusSquared, 360000.0f, 1.0f);
    EXPECT_EQ(r.innerRadius, 0.0f);
    global.Update(0.02f, 2);
    EXPECT_NEAR(r.radius, 1200.0f, 1e-3f);
    EXPECT_NEAR(r.innerRadius, 200.0f, 1e-3f);
    EXPECT_NEAR(r.innerRadiusSquared, 40000.0f, 0.1f);
    // Seventeen more steps would go far past the maximum, so the radius ends on the cap itself and
    // can be compared exactly.
    for (uint32_t t = 3; t < 20; ++t) global.Update(0.02f, t);
    EXPECT_EQ(r.radius, 5000.0f);
    EXPECT_TRUE(global.GetRadialHighlightVisible(4999.0f * 4999.0f));
    EXPECT_FALSE(global.GetRadialHighlightVisible(5000.0f * 5000.0f));

    global.SetRadialHighlightMode(EntityHighlightGlobalState::RADIAL_CONTRACTING);
    // The radius is still 5000 here; visibility ends with the change of mode.
    EXPECT_FALSE(global.GetRadialHighlightVisible(1.0f));
    global.Update(0.1f, 20);
    EXPECT_NEAR(r.radius, 4000.0f, 1e-2f);
    // Nine steps of 1000 are more than the four still needed; reaching 0 also returns the mode to
    // idle.
    for (uint32_t t = 21; t < 30; ++t) global.Update(0.1f, t);
    EXPECT_EQ(r.mode, EntityHighlightGlobalState::RADIAL_IDLE);
    EXPECT_EQ(r.radius, 0.0f);
}

TEST(EntityHighlightGlobalState, RadialAlphaByDistance) {
    EntityHighlightGlobalState global;
    global.SetRadialHighlightMode(EntityHighlightGlobalState::RADIAL_EXPANDING);
    for (uint32_t t = 1; t < 20; ++t) global.Update(0.02f, t);  // 5000, inner 4000
    struct Case {
        float distance, alpha;
    };
    const Case cases[] = {
        {0.0f, 0.0f},     // at the player
        {1000.0f, 0.7f},  // inside: 0.6 + d x 0.4 / 4000
        {4000.0f, 1.0f},
        {4500.0f, 0.5f},  // outer range fades
        {5000.0f, 0.0f},  // on the edge
        {6000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(global.GetRadialHighlightAlpha(c.distance * c.distance), c.alpha, 1e-5f) << c.distance;
    }
    // A circle of 1000 or less has no inner radius: linear from 1 at the centre.
    EntityHighlightGlobalState small;
    small.SetRadialHighlightMode(EntityHighlightGlobalState::RADIAL_EXPANDING);
    EntityHighlightGlobalState::m_radialHighlightExpandSpeed = 0.2f;  // 1000 a second
    small.Update(1.0f, 1);
    // The speed is a static shared by every global state, so it goes back to its initial value
    // before the checks; otherwise later tests would run with 0.2.
    EntityHighlightGlobalState::m_radialHighlightExpandSpeed = 6.0f;
    EXPECT_EQ(small.GetRadialHighlightState().innerRadius, 0.0f);
    EXPECT_NEAR(small.GetRadialHighlightAlpha(250.0f * 250.0f), 0.75f, 1e-5f);
}

TEST(EntityHighlightEvaluate, AlphaByMode) {
    EntityHighlightGlobalState global;
    global.SetRadialHighlightMode(EntityHighlightGlobalState::RADIAL_EXPANDING);
    for (uint32_t t = 1; t < 20; ++t) global.Update(0.02f, t);
    EntityHighlightState seen;
    // 4500 lies half-way through the outer range from 4000 to 5000, hence the 0.5 expected in
    // radius mode below.
    seen.SetDistance(4500.0f * 4500.0f);
    seen.SetDistance(-1.0f);  // none: kept
    uint32_t tick = 19;
    seen.NotifyVisible(tick);
    for (int i = 0; i < 3; ++i) seen.Update(global, 0.02f, tick);  // 0.4 a call, capped at 1
    ASSERT_FLOAT_EQ(seen.GetAlpha(), 1.0f);

    // A copy, so changing the mode below leaves the shared table as it is.
    EntityHighlightVisualConfig config = EntityHighlightVisualConfig::GetDefault(3);
    struct Case {
        int32_t mode;
        float weight, alpha;
    };
    const Case cases[] = {
        {EntityHighlightVisualConfig::MODE_NEVER_ON, 1.0f, 0.0f},
        {EntityHighlightVisualConfig::MODE_RADIUS_AROUND_PLAYER, 1.0f, 0.5f},  // the stored distance's
        {EntityHighlightVisualConfig::MODE_ON_MOUSEOVER, 1.0f, 1.0f},
        {EntityHighlightVisualConfig::MODE_ON_MOUSEOVER, 0.0f, 0.0f},  // examine-only
        {EntityHighlightVisualConfig::MODE_ALWAYS_ON, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        config.m_mode = c.mode;
        EXPECT_NEAR(config.EvaluateAlpha(seen, global, c.weight), c.alpha, 1e-5f) << c.mode << " " << c.weight;
    }
    // After an interaction the weight and the radius no longer matter.
    seen.NotifyInteracted(tick);
    config.m_mode = EntityHighlightVisualConfig::MODE_RADIUS_AROUND_PLAYER;
    // The radius would give 0.5 and the weight 0; the interaction passes over both and returns the
    // state's opacity of 1.
    EXPECT_NEAR(config.EvaluateAlpha(seen, global, 0.0f), 1.0f, 1e-5f);
}

TEST(EntityHighlightEvaluate, OutlineAndInteractionColour) {
    EntityHighlightGlobalState global;
    EntityHighlightState state;
    uint32_t tick = 0;
    RunTicks(global, state, tick, 3, TICK_DT, true);  // alpha 1
    const EntityHighlightVisualConfig& npc = EntityHighlightVisualConfig::GetDefault(3);
    EntityHighlightVisualData data;
    ASSERT_TRUE(npc.Evaluate(state, global, data, 1.0f));
    EXPECT_EQ(data.width, 6.0f);  // 4 + the adjustment
    EXPECT_EQ(data.colour, npc.GetDefaultColour());

    // Half-way into the held interaction: lightness half-way to 0.85, width x 1.5.
    state.NotifyInteracted(tick);
    // The interaction began at opacity 1, so the timer started at 0 and skipped the rise; five
    // steps of 0.1 make 0.5.
    RunTicks(global, state, tick, 5, 0.01f, true);
    ASSERT_NEAR(state.GetInterpolationFactor(), 0.5f, 1e-5f);
    data = {};
    // The weight of 0 would hide an entity that had no recent interaction.
    ASSERT_TRUE(npc.Evaluate(state, global, data, 0.0f));
    EXPECT_NEAR(data.width, 9.0f, 1e-5f);
    const math::ColourHSL base = math::RGBToHSL(npc.m_defaults.colour);
    const math::ColourHSL got = math::RGBToHSL({data.colour.x, data.colour.y, data.colour.z});
    EXPECT_NEAR(got.lightness, (base.lightness + 0.85f) * 0.5f, 1e-4f);
    EXPECT_NEAR(got.hue, base.hue, 1e-4f);
    EXPECT_NEAR(data.colour.w, 0.83f * state.GetAlpha(), 1e-5f);

    // A silhouette gets neither the adjustment nor the growth.
    const EntityHighlightVisualConfig& fill = EntityHighlightVisualConfig::GetDefault(0);
    ASSERT_TRUE(fill.Evaluate(state, global, data, 1.0f));
    // The factor is still 0.5, but scaling a width of 0 leaves 0.
    EXPECT_EQ(data.width, 0.0f);
    EXPECT_NEAR(data.colour.w, 0.5f * state.GetAlpha(), 1e-5f);
}

TEST(EntityHighlightEvaluate, NothingToDrawLeavesTheDataAlone) {
    EntityHighlightGlobalState global;
    EntityHighlightState unseen;
    EntityHighlightVisualData data;
    // A marker value that would change if Evaluate wrote to the data.
    data.width = 42.0f;
    EXPECT_FALSE(EntityHighlightVisualConfig::GetDefault(5).Evaluate(unseen, global, data, 1.0f));
    EXPECT_EQ(data.width, 42.0f);
}

TEST(SceneManager, UpdatesTheSharedHighlightStateOncePerTick) {
    SceneManagerBase scene;
    scene.UpdateEntityHighlightGlobalState(5);
    // The second call hands tick 5 down to previous and stores 6 as current.
    scene.UpdateEntityHighlightGlobalState(6);
    const EntityHighlightGlobalState& global = scene.GetEntityHighlightGlobalState();
    EXPECT_EQ(global.GetPreviousUpdateLogicTick(), 5u);
    EXPECT_EQ(global.GetCurrentUpdateLogicTick(), 6u);
}

}  // namespace
}  // namespace tvk::game
