// Emitter and effector records decoded from streams our own encoder wrote:
// what each opcode leaves in the record, how the ranges are ordered, and
// that a record with an opcode we do not know stops there and is invalid
// instead of reading its operands as further opcodes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "particle_records.h"

namespace tvk::graphics {
namespace {

using namespace test::particlerecords;

// Decodes encoded records and checks the raw fields before any template scales them. Emitter cases
// carry a record, the validity expected and a lambda for the fields; one loop decodes each record
// and applies both checks, for invalid records too. Smaller tests cover logging, the min and max
// ordering helper and copying. The effector tests follow the same pattern with their own opcode
// set, where an opcode that must not be reached serves as the probe for an early stop.
struct EmitterCase {
    std::string name;
    ParticleRecord record;
    // False for a record that stops early, by an unknown opcode, missing operands or a missing
    // end.
    bool valid;
    // Also run when the record is invalid, to show which fields were filled before decoding
    // stopped.
    std::function<void(const ParticleEmitterRaw&)> check;
};

TEST(ParticleEmitterRawTest, EachOpcodeLeavesItsFields) {
    const std::vector<EmitterCase> cases = {
        {"size then size range", {{{5, {U16(300)}}, {31, {U16(400), U16(200)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // The range arrives as 400 then 200 and is put in order; it also overrides the 300
             // from opcode 5.
             EXPECT_EQ(r.m_sizeMin, 200u);
             EXPECT_EQ(r.m_sizeMax, 400u);
         }},
        {"one size", {{{5, {U16(300)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // Opcode 5 carries one value and writes it to both ends, so a fixed size is a range
             // of zero width.
             EXPECT_EQ(r.m_sizeMin, 300u);
             EXPECT_EQ(r.m_sizeMax, 300u);
         }},
        {"one rotation rate", {{{29, {U8(0), U16(512)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // The first byte says whether one or two angles follow. 2048 units make a full turn,
             // so 512 is PI / 2.
             EXPECT_FLOAT_EQ(r.m_rotationRateMin, PI / 2);
             EXPECT_FLOAT_EQ(r.m_rotationRateMax, PI / 2);
         }},
        {"rotation rate range, half a turn first", {{{29, {U8(1), U16(1024), U16(0)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // With a first byte of 1 two angles follow, and they are ordered after reading: 1024
             // then 0 becomes 0 to PI.
             EXPECT_FLOAT_EQ(r.m_rotationRateMin, 0.0f);
             EXPECT_FLOAT_EQ(r.m_rotationRateMax, PI);
         }},
        // The opcode after 35 lands on its own byte only if 35 took 3 or 6.
        {"one spawn rotation reads three bytes", {{{35, {U8(0), U16(256)}}, {36, {}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // 256 of 2048 units is an eighth of a turn. The single form has no trailing mode
             // byte, so the mode stays 0.
             EXPECT_FLOAT_EQ(r.m_spawnRotationMin, PI / 4);
             EXPECT_FLOAT_EQ(r.m_spawnRotationMax, PI / 4);
             EXPECT_EQ(r.m_spawnRotationMode, 0u);
             // Opcode 36 takes no operands and only sets a flag. Had 35 read too many or too few
             // bytes, this flag would not be reached as an opcode.
             EXPECT_TRUE(r.m_flag36);
         }},
        {"spawn rotation range reads six bytes", {{{35, {U8(1), U16(512), U16(0xFF00), U8(3)}}, {37, {}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // The angle is signed: 0xFF00 is -256, or -PI / 4, and so sorts below 512. Read as
             // unsigned it would be the larger of the two.
             EXPECT_FLOAT_EQ(r.m_spawnRotationMin, -PI / 4);
             EXPECT_FLOAT_EQ(r.m_spawnRotationMax, PI / 2);
             EXPECT_EQ(r.m_spawnRotationMode, 3u);
             EXPECT_TRUE(r.m_flag37);
         }},
        {"speeds are ordered", {{{3, {S32(500), S32(100)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // 500 then 100 is swapped, so later code can rely on the minimum not exceeding the
             // maximum.
             EXPECT_EQ(r.m_speedMin, 100);
             EXPECT_EQ(r.m_speedMax, 500);
         }},
        {"negative speed orders as signed", {{{3, {S32(5), S32(-5)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             EXPECT_EQ(r.m_speedMin, -5);
             EXPECT_EQ(r.m_speedMax, 5);
         }},
        {"emission angles", {{{1, {U16(2048), U16(1024), U16(0), U16(512)}}}}, true,
         [](const ParticleEmitterRaw& r) {
             // The four operands form two independent pairs. 2048 and 1024 are swapped within the
             // first pair, and 2048 stays a full turn instead of folding to 0.
             EXPECT_FLOAT_EQ(r.m_angleRange1Min, PI);  // ordered, no wrapping
             EXPECT_FLOAT_EQ(r.m_angleRange1Max, 2 * PI);
             EXPECT_FLOAT_EQ(r.m_angleRange2Min, 0.0f);
             EXPECT_FLOAT_EQ(r.m_angleRange2Max, PI / 2);
         }},
        {"colours, lifetime, rate and targets",
         {{{6, {S32(0xFF102030), S32(0x80405060)}},
           {7, {U16(90), U16(10)}},
           {8, {U16(4), U16(8)}},
           {18, {S32(0x11223344)}},
           {20, {U8(30)}},
           {21, {U8(40)}},
           {22, {S32(77)}},
           {23, {U8(50)}},
           {27, {U16(9)}},
           {28, {U8(60)}},
           {24, {}}}},
         true,
         [](const ParticleEmitterRaw& r) {
             // The two colours are the ends of a blend and not numbers to compare, so they keep
             // the order of the record.
             EXPECT_EQ(r.m_colourMin, int32_t(0xFF102030));
             EXPECT_EQ(r.m_colourMax, int32_t(0x80405060));  // colours are not ordered
             EXPECT_EQ(r.m_lifetimeMin, 10u);
             EXPECT_EQ(r.m_lifetimeMax, 90u);
             EXPECT_EQ(r.m_emissionRateMin, 4u);
             EXPECT_EQ(r.m_emissionRateMax, 8u);
             EXPECT_EQ(r.m_targetColour, 0x11223344);
             EXPECT_EQ(r.m_targetColourPercentage, 30u);
             EXPECT_EQ(r.m_targetAlphaPercentage, 40u);
             EXPECT_EQ(r.m_targetSpeed, 77);
             EXPECT_EQ(r.m_targetSpeedPercentage, 50u);
             EXPECT_EQ(r.m_targetSize, 9);
             EXPECT_EQ(r.m_targetSizePercentage, 60u);
             // Opcode 24 has no operands; its presence alone clears a flag that is true by
             // default.
             EXPECT_FALSE(r.m_uniformColourRandomisation);
         }},
        {"id lists, the later replacing the earlier",
         {{{10, {U8(2), U16(5), U16(6)}}, {25, {U8(1), U16(9)}}, {9, {U8(1), U16(1)}}, {9, {U8(2), U16(2), U16(3)}}}},
         true,
         [](const ParticleEmitterRaw& r) {
             // The count byte decides how many ids are read: 2, then 5 and 6.
             EXPECT_EQ(r.m_idListA, (std::vector<uint32_t>{5, 6}));
             EXPECT_EQ(r.m_idListB, (std::vector<uint32_t>{9}));
             // Opcode 9 appears twice, and the second list replaces the first; appending would
             // have given 1, 2, 3.
             EXPECT_EQ(r.m_idListC, (std::vector<uint32_t>{2, 3}));
         }},
        {"small values and flags",
         {{{2, {U8(3)}},
           {4, {U8(1), U8(0xFE)}},
           {12, {U8(0xFF)}},
           {13, {U8(4)}},
           {14, {U16(65535)}},
           {15, {U16(12)}},
           {16, {U8(2), U16(300), U16(400), U8(1)}},
           {17, {U16(1)}},
           {19, {U8(6)}},
           {26, {}},
           {30, {}},
           {32, {}},
           {33, {}},
           {34, {}}}},
         true,
         [](const ParticleEmitterRaw& r) {
             EXPECT_EQ(r.m_value2, 3u);
             EXPECT_EQ(r.m_value4Mode, 1u);
             // 0xFE is read as a signed byte, giving -2.
             EXPECT_EQ(r.m_value4Amount, -2);
             // 0xFF is -1 as a signed byte, which differs from the default of -2, so the opcode's
             // effect is visible.
             EXPECT_EQ(r.m_value12, -1);
             EXPECT_EQ(r.m_value13, 4);
             // Here the value is unsigned, so 65535 does not turn into -1.
             EXPECT_EQ(r.m_value14, 65535u);
             EXPECT_EQ(r.m_value15, 12);
             // A byte of 2 leaves this flag false, while the 1 in the last operand makes its flag
             // true; a non-zero byte is therefore not enough.
             EXPECT_FALSE(r.m_flag16a);
             EXPECT_EQ(r.m_value16b, 300);
             EXPECT_EQ(r.m_value16c, 400);
             EXPECT_TRUE(r.m_flag16d);
             // Opcode 17 has no field checked here, but its two bytes must be consumed for 19 to
             // be found as the next opcode.
             EXPECT_EQ(r.m_value19, 6u);
             // These operand-free opcodes do not all set their flags: 26, 32 and 34 leave theirs
             // false, 33 leaves its true.
             EXPECT_FALSE(r.m_flag26);
             EXPECT_FALSE(r.m_flag32);
             EXPECT_TRUE(r.m_flag33);
             EXPECT_FALSE(r.m_flag34);
         }},
        {"nothing but the end", {}, true,
         [](const ParticleEmitterRaw& r) {
             // An empty record is still valid, and these are the defaults that a record without
             // the matching opcodes keeps. The id is the helper's default argument, not part of
             // the stream.
             EXPECT_EQ(r.m_id, 7);
             EXPECT_EQ(r.m_targetSpeed, -1);
             EXPECT_EQ(r.m_targetColourPercentage, 100u);
             EXPECT_EQ(r.m_value12, -2);
             EXPECT_TRUE(r.m_flag16a);
             EXPECT_TRUE(r.m_uniformColourRandomisation);
             EXPECT_TRUE(r.m_idListA.empty());
         }},
        // 11 has no operands we know of; what follows must not be read as
        // opcode 5 with 300.
        {"undefined opcode stops the record", {{{7, {U16(1), U16(2)}}, {11, {}}, {5, {U16(300)}}}}, false,
         [](const ParticleEmitterRaw& r) {
             // What was decoded before the unknown opcode is kept: the lifetimes 1 and 2.
             EXPECT_EQ(r.m_lifetimeMax, 2u);
             // Opcode 5 lies after the stop, so the size keeps its default of 0.
             EXPECT_EQ(r.m_sizeMax, 0u);
         }},
        {"opcode past the table", {{{38, {}}, {36, {}}}}, false,
         [](const ParticleEmitterRaw& r) { EXPECT_FALSE(r.m_flag36); }},
        {"operands cut short", {{{3, {S32(1), U16(2)}}}, false}, false, [](const ParticleEmitterRaw&) {}},
        {"no end opcode", {{{36, {}}}, false}, false, [](const ParticleEmitterRaw& r) { EXPECT_TRUE(r.m_flag36); }},
    };
    for (const EmitterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleEmitterRaw raw = DecodeEmitter(c.record);
        // A record with false as its second member is written without the end opcode. Fields
        // already read do not make it valid: the one with 36 has its flag set and still fails.
        EXPECT_EQ(raw.IsValid(), c.valid);
        c.check(raw);
    }
}

TEST(ParticleEmitterRawTest, UnknownOpcodesAreLoggedByNumber) {
    // The capture is in place before decoding, because the lines are written during the decode and
    // the returned records are not needed.
    test::LogCapture log;
    DecodeEmitter({{{11, {}}}});
    DecodeEmitter({{{200, {}}}});
    EXPECT_TRUE(log.Contains("ParticleEmitterRaw: Unknown spec definition: 11"));
    // 200 is above 127, so this also shows that the opcode is printed as an unsigned number and
    // not as -56.
    EXPECT_TRUE(log.Contains("ParticleEmitterRaw: Unknown spec definition: 200"));
}

TEST(ParticleEmitterRawTest, FloatRangesThatDoNotCompareStayAsTheyAre) {
    float min = std::nanf(""), max = 1.0f;
    // Comparisons with NaN are false, so the swap does not happen and both arguments keep their
    // values.
    ParticleEmitterRaw::CorrectMinMaxValues(min, max);
    EXPECT_TRUE(std::isnan(min));
    EXPECT_EQ(max, 1.0f);
    int32_t a = 3, b = -3;
    ParticleEmitterRaw::CorrectMinMaxValues(a, b);
    // The integer form swaps in place through its references: 3 and -3 become -3 and 3.
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, 3);
}

TEST(ParticleEmitterRawTest, ACopyCarriesTheLists) {
    const ParticleEmitterRaw raw = DecodeEmitter({{{10, {U8(1), U16(4)}}, {25, {U8(1), U16(5)}}}});
    const ParticleEmitterRaw copy = raw;
    // The lists vary in length with the record, so a copy has to bring their contents along with
    // the plain fields.
    EXPECT_EQ(copy.m_idListA, raw.m_idListA);
    EXPECT_EQ(copy.m_idListB, raw.m_idListB);
    EXPECT_EQ(copy.m_id, 7);
}

TEST(ParticleEffectorRawTest, EachOpcodeLeavesItsFields) {
    const ParticleEffectorRaw raw =
        DecodeEffector({{{1, {U16(2047)}},
                         {2, {U8(9)}},
                         {3, {S32(1000), S32(1000), S32(1000)}},
                         {4, {U8(2), S32(-40)}},
                         {6, {U8(5)}},
                         {8, {}},
                         {9, {}},
                         {10, {}}}});
    EXPECT_TRUE(raw.IsValid());
    // The effector's angle reaches a full turn at 2047, whereas the emitter angles take 2048 units
    // for one.
    EXPECT_NEAR(raw.m_angle, 2 * PI, 1e-5);
    EXPECT_EQ(raw.m_value2, 9u);
    EXPECT_NEAR(raw.m_vector[0], 1.589, 1e-3);
    // All three operands are 1000, yet the middle component comes out negative: the decoder flips
    // the sign of y.
    EXPECT_NEAR(raw.m_vector[1], -1.589, 1e-3);
    EXPECT_NEAR(raw.m_vector[2], 1.589, 1e-3);
    EXPECT_EQ(raw.m_falloffType, 2u);
    // The falloff range is signed and is kept as it is, without clamping at 0.
    EXPECT_EQ(raw.m_falloffRange, -40);
    EXPECT_EQ(raw.m_value6, 5u);
    EXPECT_EQ(raw.m_flag8, 1);
    EXPECT_EQ(raw.m_flag9, 1);
    EXPECT_TRUE(raw.m_invert);
}

TEST(ParticleEffectorRawTest, UndefinedOpcodesAndShortRecordsAreInvalid) {
    struct Case {
        std::string name;
        ParticleRecord record;
    };
    // 5 then bytes that would read as "invert": the record stops at 5.
    const std::vector<Case> cases = {
        {"five", {{{5, {}}, {10, {}}}}},
        {"seven", {{{7, {}}, {10, {}}}}},
        {"past the table", {{{11, {}}, {10, {}}}}},
        {"cut short", {{{3, {S32(1), S32(2)}}}, false}},
        {"no end", {{{8, {}}}, false}},
    };
    // One capture spans the whole loop, so the lines of all the cases can be looked up at the end.
    test::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleEffectorRaw raw = DecodeEffector(c.record);
        EXPECT_FALSE(raw.IsValid());
        // Opcode 10 would set this flag, so false shows that nothing behind 5, 7 or 11 was read as
        // an opcode.
        EXPECT_FALSE(raw.m_invert);
    }
    EXPECT_TRUE(log.Contains("ParticleEffectorRaw: Unrecognised config type: 5"));
    EXPECT_TRUE(log.Contains("ParticleEffectorRaw: Unrecognised config type: 7"));
    EXPECT_TRUE(log.Contains("ParticleEffectorRaw: Unrecognised config type: 11"));
}

}  // namespace
}  // namespace tvk::graphics
