// Emitter templates from records our own encoder wrote: the scales of the
// rates, lifetimes, speeds, sizes and spins, the colours turned to RGBA with
// their alpha rule, the targets left unset when they change nothing, and
// the rates towards them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/marrow7/particles/particle_emitter_template.h"
#include "particle_records.h"

namespace tvk::graphics {
namespace {

using namespace test::particlerecords;

// Takes a record through the encoder and the decoder into a template, then checks the units and
// derived values the template ends up with. The table test pairs each record with a lambda that
// inspects the finished template, so one loop serves all the cases. Because the real decoder sits
// in between, an expected value reflects both the decoder's ordering and defaults and the scaling
// done by Initialise. The last test draws random values from one template many times and checks
// their bounds.
ParticleEmitterTemplate FromRecord(const ParticleRecord& record) {
    const ParticleEmitterRaw raw = test::DecodeEmitter(record, 3);
    EXPECT_TRUE(raw.IsValid());
    ParticleEmitterTemplate t;
    t.Initialise(3, raw);
    return t;
}

TEST(ParticleEmitterTemplate, EachRecordFieldIsScaledAsTheTemplateKeepsIt) {
    struct Case {
        std::string name;
        ParticleRecord record;
        // Runs on the finished template; an ASSERT inside it leaves only the lambda, and the loop
        // goes on to the next case.
        std::function<void(const ParticleEmitterTemplate&)> check;
    };
    const Case cases[] = {
        {"emission rate and lifetime", {{{8, {U16(64), U16(128)}}, {7, {U16(50), U16(100)}}}},
         [](const ParticleEmitterTemplate& t) {
             // Rates scale by 50 / 64, so 64 gives 50 and 128 gives 100.
             EXPECT_FLOAT_EQ(t.m_emissionRateMin, 50.0f);
             EXPECT_FLOAT_EQ(t.m_emissionRateMax, 100.0f);
             // Lifetimes are divided by 50 to give seconds: 50 becomes 1 and 100 becomes 2.
             EXPECT_FLOAT_EQ(t.m_lifetimeMin, 1.0f);
             EXPECT_FLOAT_EQ(t.m_lifetimeMax, 2.0f);
         }},
        {"size then size range", {{{5, {U16(300)}}, {31, {U16(400), U16(200)}}}},
         [](const ParticleEmitterTemplate& t) {
             // Sizes scale by 4, and the later range replaces the single 300: 200 becomes 800 and
             // 400 becomes 1600.
             EXPECT_FLOAT_EQ(t.m_sizeMin, 800.0f);
             EXPECT_FLOAT_EQ(t.m_sizeMax, 1600.0f);
             EXPECT_FALSE(ParticleEmitterTemplate::IsSet(t.m_targetSize));
             EXPECT_FLOAT_EQ(t.m_sizeChangeRate, 0.0f);
         }},
        {"spin", {{{29, {U8(0), U16(512)}}}},
         [](const ParticleEmitterTemplate& t) {
             // The leading 0 byte announces a single value, so both ends match. 512 decodes to a
             // quarter turn, which the template multiplies by 50.
             EXPECT_FLOAT_EQ(t.m_rotationRateMin, PI / 2 * 50.0f);
             EXPECT_FLOAT_EQ(t.m_rotationRateMax, PI / 2 * 50.0f);
         }},
        {"speeds and a target", {{{3, {S32(131072), S32(262144)}}, {22, {S32(0)}}, {7, {U16(0), U16(100)}}}},
         [](const ParticleEmitterTemplate& t) {
             // Speeds scale by 12.5 / 65536: 131072 is 2 x 65536 and gives 25.
             EXPECT_FLOAT_EQ(t.m_speedMin, 25.0f);
             EXPECT_FLOAT_EQ(t.m_speedMax, 50.0f);
             EXPECT_FLOAT_EQ(t.m_targetSpeed, 0.0f);
             // 100 % of the longest lifetime, 2 s: (0 - 25 - 12.5) / 2.
             EXPECT_FLOAT_EQ(t.m_speedChangeDuration, 2.0f);
             // The rate runs from the middle of the speed range, 25 + 12.5 = 37.5, to the target
             // of 0.
             EXPECT_FLOAT_EQ(t.m_speedChangeRate, -18.75f);
         }},
        {"a target equal to a constant speed is none", {{{3, {S32(100), S32(100)}}, {22, {S32(100)}}}},
         [](const ParticleEmitterTemplate& t) {
             // With both ends and the target at 100 there is nothing to change, so target and rate
             // both stay unset.
             EXPECT_FALSE(ParticleEmitterTemplate::IsSet(t.m_targetSpeed));
             EXPECT_FALSE(ParticleEmitterTemplate::IsSet(t.m_speedChangeRate));
         }},
        {"a target reached at once has no rate", {{{3, {S32(0), S32(100)}}, {22, {S32(50)}}, {23, {U8(0)}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_TRUE(ParticleEmitterTemplate::IsSet(t.m_targetSpeed));
             // Opcode 23 sets the percentage to 0. The target itself is kept, but with no time to
             // spread the change over there is neither a duration nor a rate.
             EXPECT_FALSE(ParticleEmitterTemplate::IsSet(t.m_speedChangeDuration));
             EXPECT_FALSE(ParticleEmitterTemplate::IsSet(t.m_speedChangeRate));
         }},
        {"drag by mode", {{{4, {U8(1), U8(100)}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_EQ(t.m_dragMode, 1);
             // The amount byte is scaled linearly: 100 gives 0.00390625.
             EXPECT_FLOAT_EQ(t.m_dragCoefficient, 100 * 3.90625e-5f);
         }},
        {"negative drag is none", {{{4, {U8(2), U8(0xF0)}}}},
         [](const ParticleEmitterTemplate& t) { EXPECT_FLOAT_EQ(t.m_dragCoefficient, 0.0f); }},
        {"colours without alpha get 255", {{{6, {S32(0x00112233), S32(0x00445566)}}}},
         [](const ParticleEmitterTemplate& t) {
             // The record holds alpha in the top byte and the template in the lowest. Both alphas
             // are 0 here, so both colours become opaque.
             EXPECT_EQ(t.m_colourMin, 0x112233FFu);
             EXPECT_EQ(t.m_colourMax, 0x445566FFu);
             EXPECT_EQ(t.m_redMin, 0x11);
             // The range is the second colour's channel minus the first's: 0x44 - 0x11 = 0x33.
             EXPECT_EQ(t.m_redRange, 0x33);
             EXPECT_EQ(t.m_alphaRange, 0);
         }},
        {"colours with alpha keep it", {{{6, {S32(int32_t(0x80112233)), S32(0x00445566)}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_EQ(t.m_colourMin, 0x11223380u);
             // One non-zero alpha in the pair is enough to keep both as written, so the second
             // colour stays at alpha 0 instead of turning opaque.
             EXPECT_EQ(t.m_colourMax, 0x44556600u);
         }},
        {"channels drawn alone are put in order", {{{6, {S32(int32_t(0xFF802010)), S32(int32_t(0xFF102080))}}, {24, {}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_FALSE(t.m_interpolateColour);
             // Opcode 24 turns the shared draw off. Red comes as 0x80 then 0x10, so its minimum
             // and maximum are swapped into order.
             EXPECT_EQ(t.m_redMin, 0x10);
             EXPECT_EQ(t.m_redMax, 0x80);
             EXPECT_EQ(t.m_redRange, 0x10 - 0x80);  // the range keeps its sign
         }},
        {"a target colour and its rate",
         {{{6, {S32(int32_t(0xFF000000)), S32(int32_t(0xFF000000))}},
           {18, {S32(int32_t(0xFFFF0000))}},
           {7, {U16(0), U16(50)}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_EQ(t.m_targetColour, 0xFF0000FFu);
             // No percentage is given, so the default of 100 % applies to the longest lifetime, 50
             // / 50 = 1 s.
             EXPECT_FLOAT_EQ(t.m_colourChangeDuration, 1.0f);
             // Red climbs from 0 to 255 in that second; green is 0 at both ends and gets no rate.
             EXPECT_FLOAT_EQ(t.m_colourRate[0], 255.0f);
             EXPECT_FLOAT_EQ(t.m_colourRate[1], 0.0f);
             EXPECT_FLOAT_EQ(t.m_colourRate[3], 255.0f);  // no alpha change is drawn as 255
         }},
        {"a target equal to both colours is none",
         {{{6, {S32(int32_t(0xFF102030)), S32(int32_t(0xFF102030))}}, {18, {S32(int32_t(0xFF102030))}}}},
         [](const ParticleEmitterTemplate& t) { EXPECT_EQ(t.m_targetColour, 0u); }},
        {"material, alpha early and effector lists",
         {{{15, {U16(42)}}, {37, {}}, {10, {U8(2), U16(5), U16(6)}}, {9, {U8(1), U16(7)}}, {25, {U8(1), U16(8)}}}},
         [](const ParticleEmitterTemplate& t) {
             EXPECT_EQ(t.m_materialId, 42);
             EXPECT_TRUE(t.m_alphaEarly);
             // The first operand of each list is its count, here 2. The size is asserted before
             // indexing so that a short list cannot be read past its end.
             ASSERT_EQ(t.m_globalEffectors.size(), 2u);
             EXPECT_EQ(t.m_globalEffectors[1], 6);
             ASSERT_EQ(t.m_localEffectors.size(), 1u);
             EXPECT_EQ(t.m_localEffectors[0], 7);
             ASSERT_EQ(t.m_worldEffectors.size(), 1u);
             EXPECT_EQ(t.m_worldEffectors[0], 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleEmitterTemplate t = FromRecord(c.record);
        EXPECT_EQ(t.m_id, 3);
        c.check(t);
    }
}

TEST(ParticleEmitterTemplate, RandomDrawsStayInTheirRanges) {
    const ParticleEmitterTemplate t =
        FromRecord({{{7, {U16(50), U16(100)}}, {35, {U8(1), U16(0), U16(1024), U8(2)}}}});
    // Each pass draws anew, so many passes are needed to give values near the bounds a chance to
    // show.
    for (int i = 0; i < 200; ++i) {
        const float life = t.GetRandomLifetime();
        // The lower bound can be drawn and the upper cannot: the lifetimes 50 and 100 give [1, 2)
        // seconds.
        EXPECT_GE(life, 1.0f);
        EXPECT_LT(life, 2.0f);
        // Two steps between 0 and a half turn: 0, a quarter or a half.
        const float spawn = t.GetRandomRotationSpawn();
        // 1024 is a half turn and the final 2 is the step count, so the spacing is PI / 2. Unlike
        // the lifetime, both ends can come up.
        EXPECT_TRUE(spawn == 0.0f || std::abs(spawn - PI / 2) < 1e-5f || std::abs(spawn - PI) < 1e-5f) << spawn;
    }
}

}  // namespace
}  // namespace tvk::graphics
