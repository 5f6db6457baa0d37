// The effect manager's life cycle of its modules, as tables: what an
// unsupported or failing type logs, the quality calls and what a refused
// quality does to the next enable, the debug and tweak forwards in type
// order, the check box and edit field handlers, and the standard set.
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/marrow7/materials/shadereffects/effect_tweaks.h"
#include "hal/render/context/render_context_state_cache.h"
#include "log_capture.h"
#include "tweaky/check_box.h"
#include "tweaky/container_group.h"
#include "tweaky/edit_field.h"
#include "tweaky/testsupport/pages_only.h"

namespace tvk::graphics {
namespace {

// A module whose answers a test sets and whose calls it counts.
class ScriptedModule final : public ShaderEffect {
public:
    void SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader&) const override {}
    bool IsSupported() const override {
        ++m_supportedAsked;
        return m_supported;
    }
    bool Initialise() override {
        ++m_initialised;
        return m_initialiseResult;
    }
    // The request is recorded before the answer is given, so refused qualities show up in
    // m_qualityChanges as well as accepted ones.
    bool OnQualityChange(GraphicsQuality quality) override {
        m_qualityChanges.push_back(quality);
        return m_qualityResult;
    }
    void RenderDebug(const render::Viewport&) const override { m_order->push_back(m_id); }
    // The offset of 1000 tells a tweak call from a debug call in the shared list, so a single
    // comparison checks both passes and their order.
    void InitialiseTweakVars(tweak::ContainerGroup&, EffectManager&) override { m_order->push_back(m_id + 1000); }

    bool m_supported = true;
    bool m_initialiseResult = true;
    bool m_qualityResult = true;
    // Mutable because IsSupported is const but still has to count its calls.
    mutable int m_supportedAsked = 0;
    int m_initialised = 0;
    std::vector<int> m_qualityChanges;
    int m_id = 0;
    // Borrowed from the fixture and null until Install sets it. A module created directly by a
    // test must not receive RenderDebug or InitialiseTweakVars, as both write through this
    // pointer.
    std::vector<int>* m_order = nullptr;
};

using tweak::test::PagesOnly;

// Gives each test a fresh manager and one call list that the modules placed through Install share.
class EffectManagerTest : public ::testing::Test {
protected:
    // Puts a scripted module in the manager at the given type and hands back a reference, so the
    // test can change its answers and read its counts later. The manager owns the module, so the
    // reference is good only while the manager keeps that module.
    ScriptedModule& Install(EffectType type) {
        auto module = std::make_unique<ScriptedModule>();
        // Taken before the move, since the unique_ptr is empty afterwards while the object itself
        // stays where it is.
        ScriptedModule& ref = *module;
        ref.m_id = type;
        ref.m_order = &m_order;
        m_effects.SetEffectObject(type, std::move(module), true);
        return ref;
    }
    EffectManager m_effects;
    std::vector<int> m_order;
};

// A new manager stands a module at exactly the types that have one and a
// plain effect at every other type.
TEST_F(EffectManagerTest, ANewManagerHoldsAModuleForExactlyTheTypesThatHaveOne) {
    const EffectType modules[] = {VIEW_TRANSFORMS,     CLIP_PLANE,        VIEWPORTLOOKUPSCALE,
                                  FOG_DISTANCE,        LIGHT_SCATTERING,  WATER_COMMON,
                                  VERTEX_TRANSFORMS2D, WATER_NORMAL_MAPS, WATER_FOAM_MAP,
                                  WATER_EXTINCTION,    WATER_EMISSIVE,    STIPPLE_TRANSPARENCY_CUTOUT,
                                  DEBUG_EMISSIVE_SCALE, DEBUG_TEXEL_DENSITY, DEBUG_MATERIAL_HIGHLIGHT,
                                  DEBUG_TERRAIN_SPECULAR_MAX};
    EffectList expected;
    for (EffectType type : modules) expected.Add(type);
    // Comparing membership for each type catches a module that turns up where none is expected, as
    // well as one that is missing.
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        EXPECT_TRUE(m_effects.HasEffect(EffectType(type))) << type;
        EXPECT_EQ(m_effects.GetModuleEffects().Contains(EffectType(type)), expected.Contains(EffectType(type))) << type;
    }
}

// Each case enables the same type twice, to show that a failure is not remembered: the second
// attempt asks the module again and logs again.
TEST_F(EffectManagerTest, EnablingLogsWhatFailsEveryAttempt) {
    struct Case {
        bool supported;
        bool initialises;
        const char* message;
    };
    const Case cases[] = {{false, true, "Effect SSAO not enabled as it is unsupported"},
                          {true, false, "Failed to initialise effect SSAO"}};
    for (const Case& c : cases) {
        // A new manager and module for each case let the call counts start from zero.
        EffectManager effects;
        auto module = std::make_unique<ScriptedModule>();
        ScriptedModule& m = *module;
        m.m_supported = c.supported;
        m.m_initialiseResult = c.initialises;
        effects.SetEffectObject(SSAO, std::move(module), true);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // A capture for each attempt, so the first attempt's message cannot satisfy the check
            // on the second.
            test::LogCapture log;
            effects.EnableEffect(SSAO, true);
            EXPECT_TRUE(log.Contains(c.message)) << c.message << attempt;
            EXPECT_FALSE(effects.IsEnabled(SSAO));
            EXPECT_FALSE(effects.GetActiveEffects().Contains(SSAO));
            // SSAO is left out because enabling it failed, and TINT because nothing has enabled it
            // here.
            EXPECT_TRUE(effects.BuildShaderEffectList({SSAO, TINT}).IsEmpty());
        }
        EXPECT_EQ(m.m_supportedAsked, 2);
        // An unsupported module is turned away before Initialise, giving 0 calls. A supported one
        // that fails is initialised again on each attempt, giving 2.
        EXPECT_EQ(m.m_initialised, c.supported ? 2 : 0);
    }
}

// Disabling keeps the module initialised, so the second enable switches it back on without another
// support check or Initialise call.
TEST_F(EffectManagerTest, AnInitialisedTypeIsNotAskedAgain) {
    ScriptedModule& m = Install(SSAO);
    m_effects.EnableEffect(SSAO, true);
    m_effects.DisableEffect(SSAO);
    m_effects.EnableEffect(SSAO, true);
    EXPECT_TRUE(m_effects.IsEnabled(SSAO));
    EXPECT_EQ(m.m_supportedAsked, 1);
    EXPECT_EQ(m.m_initialised, 1);
    // A pure switch always enables.
    m_effects.EnableEffect(TINT, true);
    EXPECT_TRUE(m_effects.IsEnabled(TINT));
    // Being enabled and being listed as active are separate: TINT has no module here, so it can be
    // on without appearing among the active effects.
    EXPECT_FALSE(m_effects.GetActiveEffects().Contains(TINT));
}

// Follows one module through acceptance, refusal and recovery. The steps build on each other,
// since the recorded quality list grows through the whole test and is compared in full.
TEST_F(EffectManagerTest, QualityCallsAndWhatARefusalDoes) {
    ScriptedModule& m = Install(SSAO);
    // Never initialised: true, nothing asked.
    EXPECT_TRUE(m_effects.SetEffectQuality(SSAO, GRAPHICS_QUALITY_HIGH));
    // The module has not been initialised yet, so the call succeeds without reaching
    // OnQualityChange.
    EXPECT_TRUE(m.m_qualityChanges.empty());
    m_effects.EnableEffect(SSAO, true);
    EXPECT_TRUE(m_effects.SetEffectQuality(SSAO, GRAPHICS_QUALITY_HIGH));
    EXPECT_EQ(m_effects.GetEffectQuality(SSAO), GRAPHICS_QUALITY_HIGH);
    // At its quality: true, no change asked.
    EXPECT_TRUE(m_effects.SetEffectQuality(SSAO, GRAPHICS_QUALITY_HIGH));
    EXPECT_EQ(m.m_qualityChanges, (std::vector<int>{GRAPHICS_QUALITY_HIGH}));

    // Refused: disabled, still initialised.
    m.m_qualityResult = false;
    // The refused quality stays wanted: the next enable asks for ULTRA again without another
    // SetEffectQuality call.
    EXPECT_FALSE(m_effects.SetEffectQuality(SSAO, GRAPHICS_QUALITY_ULTRA));
    EXPECT_FALSE(m_effects.IsEnabled(SSAO));
    // Enabling again asks for the quality again; while it refuses the type
    // stays off, and no initialisation is repeated.
    {
        test::LogCapture log;
        m_effects.EnableEffect(SSAO, true);
        EXPECT_FALSE(m_effects.IsEnabled(SSAO));
        EXPECT_TRUE(log.Contains("Failed to initialise effect SSAO"));
    }
    m.m_qualityResult = true;
    m_effects.EnableEffect(SSAO, true);
    EXPECT_TRUE(m_effects.IsEnabled(SSAO));
    EXPECT_EQ(m.m_initialised, 1);
    // HIGH was asked once. ULTRA was asked three times: by the refused change, by the enable that
    // failed, and by the enable that was accepted.
    EXPECT_EQ(m.m_qualityChanges, (std::vector<int>{GRAPHICS_QUALITY_HIGH, GRAPHICS_QUALITY_ULTRA,
                                                    GRAPHICS_QUALITY_ULTRA, GRAPHICS_QUALITY_ULTRA}));
    // Once accepted, a later enable asks nothing.
    m_effects.DisableEffect(SSAO);
    m_effects.EnableEffect(SSAO, true);
    EXPECT_EQ(m.m_qualityChanges.size(), 4u);

    // Every module at once: a refusal disables that one alone.
    ScriptedModule& other = Install(REFLECTION);
    m_effects.EnableEffect(REFLECTION, true);
    other.m_qualityResult = false;
    // SSAO accepts LOW and stays on, while REFLECTION refuses it and is switched off.
    m_effects.SetEffectsQuality(GRAPHICS_QUALITY_LOW);
    EXPECT_TRUE(m_effects.IsEnabled(SSAO));
    EXPECT_FALSE(m_effects.IsEnabled(REFLECTION));
    EXPECT_EQ(m_effects.GetEffectQuality(SSAO), GRAPHICS_QUALITY_LOW);
    // The same quality asked again retries the refused module.
    other.m_qualityResult = true;
    m_effects.SetEffectsQuality(GRAPHICS_QUALITY_LOW);
    EXPECT_EQ(other.m_qualityChanges.back(), GRAPHICS_QUALITY_LOW);
    m_effects.EnableEffect(REFLECTION, true);
    EXPECT_TRUE(m_effects.IsEnabled(REFLECTION));
    // The two entries are the refused LOW and the retried LOW. The enable in between the retry and
    // this check adds none, because the retry had already been accepted.
    EXPECT_EQ(other.m_qualityChanges.size(), 2u);
}

// The modules are installed in a different order from the one expected, so the result can only
// match if the manager walks the types rather than the order of installation.
TEST_F(EffectManagerTest, DebugAndTweakForwardsVisitEveryTypeInOrder) {
    Install(REFRACTION);
    Install(CLIP_PLANE);
    Install(DEBUG_ALBEDO);
    m_effects.RenderDebug(render::Viewport());
    PagesOnly group("Effects");
    m_effects.InitialiseTweakVars(group);
    EXPECT_EQ(m_order, (std::vector<int>{DEBUG_ALBEDO, CLIP_PLANE, REFRACTION, DEBUG_ALBEDO + 1000,
                                         CLIP_PLANE + 1000, REFRACTION + 1000}));
}

// Shown copies the manager's state into the box, and Changed copies the box's tick into the
// manager. The box starts unticked while TINT is on, so the first tick must come from the handler.
TEST_F(EffectManagerTest, CheckBoxHandlerShowsAndSetsTheType) {
    auto box = make_shared<tweak::CheckBox>("Tint", false);
    m_effects.EnableEffect(TINT, true);
    Tweaky_LambdaToggleEffect(m_effects, tweak::Event(box, tweak::Event::Shown), TINT);
    EXPECT_TRUE(box->IsTicked());
    box->SetTicked(false);
    Tweaky_LambdaToggleEffect(m_effects, tweak::Event(box, tweak::Event::Clicked), TINT);
    EXPECT_TRUE(m_effects.IsEnabled(TINT));  // other kinds are ignored
    Tweaky_LambdaToggleEffect(m_effects, tweak::Event(box, tweak::Event::Changed), TINT);
    EXPECT_FALSE(m_effects.IsEnabled(TINT));
    // Without a third argument the call flips the current state; with one it sets that state.
    Tweaky_ToggleEffect(m_effects, TINT);
    EXPECT_TRUE(m_effects.IsEnabled(TINT));
    Tweaky_ToggleEffect(m_effects, TINT, false);
    EXPECT_FALSE(m_effects.IsEnabled(TINT));
    // ToggleEffect answers the state asked for, even when enabling fails.
    ScriptedModule& refused = Install(SSAO);
    refused.m_supported = false;
    // The return value is therefore no proof that the effect is on; IsEnabled has to be asked for
    // that.
    EXPECT_TRUE(m_effects.ToggleEffect(SSAO));
    EXPECT_FALSE(m_effects.IsEnabled(SSAO));
}

// The whole text has to be a number. Spaces around it are accepted, as in the -3 case, but 4x is
// rejected rather than read as 4.
TEST_F(EffectManagerTest, EditFieldHandlerPassesNumbersOnly) {
    Install(SSAO);
    auto field = make_shared<tweak::EditField>("Radius", 60);
    struct Case {
        const char* text;
        bool called;
        float value;
    };
    for (const Case& c : {Case{"2.5", true, 2.5f}, Case{" -3 ", true, -3.0f}, Case{"abc", false, 0.0f},
                          Case{"4x", false, 0.0f}, Case{"", false, 0.0f}}) {
        field->SetValue(c.text);
        bool called = false;
        // Stays at zero when the callback is not run, which is the value the rejected cases
        // expect.
        float seen = 0.0f;
        Tweaky_LambdaEditFieldChange<float>(m_effects, tweak::Event(field, tweak::Event::Changed), SSAO,
                                            [&](float value, Effect& effect) {
                                                called = true;
                                                seen = value;
                                                // Compares addresses, so the callback must be given
                                                // the manager's own object for the type and not a
                                                // copy.
                                                EXPECT_EQ(&effect, &m_effects.GetEffect<Effect>(SSAO));
                                            });
        EXPECT_EQ(called, c.called) << c.text;
        EXPECT_EQ(seen, c.value) << c.text;
    }
}

}  // namespace
}  // namespace tvk::graphics
