/*
 * Checks how a key-framed curve turns a time into a value, before, between and after its keys, and
 * how the same curve reads once loaded from bytes or baked to frames. Most tests build a curve
 * with AddKey, set its infinity modes and sample it through QuellmarkAnimCurveSampler, which works
 * on the keys. ConvertKeysToFrames drops those keys, so after it the values come from GetValue
 * instead. The loading tests write a record by hand, rewind it and let LoadFromPacket read it. The
 * last groups cover the target lookup tables and records whose key count disagrees with their
 * length.
 */
#include "quellmark/torvik3/graphics/animation/quellmark_anim_curve.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "quellmark/torvik3/graphics/animation/anim_target.h"

namespace tvk::quellmark::graphics::animation {
namespace {

// The argument order is time, value, then the in and out tangents as x, y pairs. Only the ratio y
// / x matters as a slope in the unweighted tests: (1, 0.5) rises half a unit per frame.
QuellmarkAnimKey Key(int time, float value, float inX, float inY, float outX, float outY) {
    QuellmarkAnimKey k;
    k.m_time = time;
    k.m_value = value;
    k.m_inTangentX = inX;
    k.m_inTangentY = inY;
    k.m_outTangentX = outX;
    k.m_outTangentY = outY;
    return k;
}

// Both tangents have the slope of the chord, 5 / 10, so between the keys the value is simply time
// / 2. One cycle lasts 10 frames and rises by 5, the figures the expectations rest on.
QuellmarkAnimCurve Line(uint8_t pre, uint8_t post) {
    QuellmarkAnimCurve c;
    c.AddKey(Key(0, 0, 1, 0.5f, 1, 0.5f));
    c.AddKey(Key(10, 5, 1, 0.5f, 1, 0.5f));
    c.m_preInfinity = pre;
    c.m_postInfinity = post;
    return c;
}

// Frame 15 is one cycle past frame 5, so it reads 2.5 + 5 = 7.5; frame -5 is one cycle before it
// and reads 2.5 - 5 = -2.5.
TEST(AnimCurve, CycleWithOffsetAddsTheRiseOfEachCycle) {
    QuellmarkAnimCurve post = Line(0, QuellmarkAnimCurve::CYCLE_OFFSET);
    const float at5 = QuellmarkAnimCurveSampler::SampleCurve(&post, 5);
    EXPECT_NEAR(at5, 2.5f, 1e-4f);
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&post, 15), at5 + 5, 1e-4f);
    QuellmarkAnimCurve pre = Line(QuellmarkAnimCurve::CYCLE_OFFSET, 0);
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&pre, -5), at5 - 5, 1e-4f);
    // Plain cycle and oscillate repeat without the offset.
    QuellmarkAnimCurve cyc = Line(0, QuellmarkAnimCurve::CYCLE);
    // Cycle wraps 13 to 13 - 10 = 3, value 1.5, with no rise added.
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&cyc, 13), QuellmarkAnimCurveSampler::SampleCurve(&cyc, 3), 1e-4f);
    QuellmarkAnimCurve osc = Line(0, QuellmarkAnimCurve::OSCILLATE);
    // Oscillate runs the second cycle backwards, so 13 mirrors to 20 - 13 = 7, value 3.5.
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&osc, 13), QuellmarkAnimCurveSampler::SampleCurve(&osc, 7), 1e-4f);
}

TEST(AnimCurve, UnknownInfinityModeOrFarTimesStayInsideTheKeys) {
    QuellmarkAnimCurve c;
    c.AddKey(Key(10, 1, 1, 0, 1, 0));
    c.AddKey(Key(20, 3, 1, 0, 1, 0));
    // Neither number is one of the modes the other tests name. Sampling must still give a value
    // within the keys' range of 1 to 3.
    c.m_preInfinity = 9;
    c.m_postInfinity = 7;
    const float after = QuellmarkAnimCurveSampler::SampleCurve(&c, 25);
    EXPECT_GE(after, 1.0f);
    EXPECT_LE(after, 3.0f);
    // A time this large does not fit an int, so it must be dealt with before any conversion; the
    // first key's value is expected exactly.
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&c, -1e30f), 1.0f);
    QuellmarkAnimCurve backwards;  // keys out of time order
    backwards.AddKey(Key(20, 4, 1, 0, 1, 0));
    backwards.AddKey(Key(10, 6, 1, 0, 1, 0));
    // The span from first to last key is 10 - 20 = -10, which leaves no cycle to wrap into. Both
    // sides then answer the first stored key's value, 4, not the value of the earliest time.
    backwards.m_preInfinity = backwards.m_postInfinity = QuellmarkAnimCurve::CYCLE;
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&backwards, 30), 4.0f);
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&backwards, 5), 4.0f);
    c.m_postInfinity = QuellmarkAnimCurve::CYCLE;
    // 3e9 is above the largest 32-bit int, 2147483647, so wrapping it must not go through a plain
    // int; only the range of the result is checked.
    const float far = QuellmarkAnimCurveSampler::SampleCurve(&c, 3e9f);
    EXPECT_GE(far, 1.0f);
    EXPECT_LE(far, 3.0f);
}

TEST(AnimCurve, HermiteStraightLineAndLinearInfinity) {
    QuellmarkAnimCurve c;
    c.AddKey(Key(0, 0, 1, 1, 1, 1));
    // The last key's out tangent has slope 2 and plays no part between the keys. It shows only
    // under linear infinity: frame 12 is 2 frames past the end, giving 10 + 2 * 2 = 14.
    c.AddKey(Key(10, 10, 1, 1, 1, 2));
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&c, 5), 5.0f, 1e-4f);
    c.m_postInfinity = QuellmarkAnimCurve::LINEAR;
    EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&c, 12), 14.0f, 1e-4f);
    // A zero x leaves no slope to divide out, and the curve holds the last value, 10.
    c.m_keys[1]->m_outTangentX = 0;
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&c, 12), 10.0f);
}

// Two special out tangents replace the interpolation. (0, 0) holds the key's own value, 1, up to
// the next key; kTangentUnset gives 1 on the key's frame only and jumps to the next key's 7 from
// frame 1 on.
TEST(AnimCurve, StepKeys) {
    struct Case {
        float outX, outY;
        int frame;
        float expect;
    } cases[] = {
        {0, 0, 0, 1}, {0, 0, 9, 1},                                   // held to the next key
        {kTangentUnset, kTangentUnset, 0, 1}, {kTangentUnset, kTangentUnset, 1, 7}, {kTangentUnset, kTangentUnset, 9, 7},
    };
    for (const Case& k : cases) {
        QuellmarkAnimCurve c;
        c.AddKey(Key(0, 1, 1, 0, k.outX, k.outY));
        c.AddKey(Key(10, 7, 1, 0, 1, 0));
        EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&c, k.frame), k.expect) << k.frame;
    }
}

TEST(AnimCurve, WeightedSegments) {
    // Control times on the thirds: linear in time.
    QuellmarkAnimCurve c;
    c.m_weighted = true;
    // Over a segment of 3 frames, tangents of (3, 3) put the inner control points at (1, 1) and
    // (2, 2), so time and value advance together and frame f reads f.
    c.AddKey(Key(0, 0, 3, 3, 3, 3));
    c.AddKey(Key(3, 3, 3, 3, 3, 3));
    for (int f = 0; f <= 3; ++f) EXPECT_NEAR(QuellmarkAnimCurveSampler::SampleCurve(&c, f), float(f), 1e-4f);
    // Read after the sampling loop, once the segment has been worked out.
    EXPECT_TRUE(c.m_segmentLinear);

    // A first control beyond the segment is made monotonic: every time has one root.
    QuellmarkAnimCurve wild;
    wild.m_weighted = true;
    wild.AddKey(Key(0, 0, 1, 0, 30, 10));
    wild.AddKey(Key(10, 10, 1, 0, 1, 0));
    // Starts below the curve's lowest key value, so that frame 1 has something to be compared
    // with.
    float previous = -1.0f;
    for (int f = 1; f < 10; ++f) {
        const float v = QuellmarkAnimCurveSampler::SampleCurve(&wild, f);
        EXPECT_GE(v, previous) << f;
        previous = v;
    }
    // A curve stuck at 0 would pass the rising check too; this rules it out.
    EXPECT_GT(previous, 0.0f);
}

TEST(AnimCurve, BakingKeepsInfinityValuesAndReleasesKeys) {
    QuellmarkAnimCurve c = Line(0, QuellmarkAnimCurve::CYCLE_OFFSET);
    // Taken while the keys still exist: frame 11 wraps to 1 and adds one rise, 0.5 + 5 = 5.5. The
    // baked curve must give the same figure without its keys.
    const float at15 = QuellmarkAnimCurveSampler::SampleCurve(&c, 11);
    c.ConvertKeysToFrames();
    EXPECT_EQ(c.GetNumKeys(), 0);
    EXPECT_EQ(c.GetDuration(), 10);
    EXPECT_EQ(c.GetValue(-1), 0.0f);  // constant before
    EXPECT_NEAR(c.GetValue(11), at15, 1e-5f);
    EXPECT_NEAR(c.GetValue(10), 5.0f, 1e-5f);

    QuellmarkAnimCurve one;
    one.AddKey(Key(4, 9, 1, 0, 1, 0));
    // A single key spans 0 frames, so cycling has no length to divide by; the key's value stands
    // at any distance on either side.
    one.m_preInfinity = one.m_postInfinity = QuellmarkAnimCurve::CYCLE;
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&one, 100), 9.0f);
    EXPECT_EQ(QuellmarkAnimCurveSampler::SampleCurve(&one, -100), 9.0f);

    // Baking without keys is allowed, and the result reads 0.
    QuellmarkAnimCurve empty;
    empty.ConvertKeysToFrames();
    EXPECT_EQ(empty.GetValue(0), 0.0f);
    EXPECT_EQ(empty.GetValue(50), 0.0f);
}

TEST(AnimCurve, ReadsItsRecord) {
    // The header is 6 bytes, a two-byte count and four single bytes; a key is 22, a two-byte time
    // and five floats of 4 bytes.
    Packet p(4 + 2 + 2 * 22);
    p.p2(2);
    p.p1(7);
    p.p1(1);
    p.p1(3);
    p.p1(5);
    for (int k = 0; k < 2; ++k) {
        // The times are -1 and 9. The negative one proves that the two bytes are read back as a
        // signed number.
        p.p2(k * 10 - 1);
        for (int f = 0; f < 5; ++f) p.pFloat(float(k + f));
    }
    p.SetPos(0);
    QuellmarkAnimCurve c;
    EXPECT_EQ(c.LoadFromPacket(p, 1), 2);
    EXPECT_EQ(c.m_curveKind, 7);
    EXPECT_TRUE(c.m_weighted);
    EXPECT_EQ(c.m_postInfinity, 3);
    EXPECT_EQ(c.m_keys[0]->m_time, -1);
    // The second key's floats are 1 to 5, so 5 shows that the out tangent's y comes last in the
    // record.
    EXPECT_EQ(c.m_keys[1]->m_outTangentY, 5.0f);
    EXPECT_EQ(c.m_keys[0]->m_next, c.m_keys[1]);
    EXPECT_FALSE(c.m_keys[1]->m_next);
    EXPECT_EQ(c.GetKeyIndexAtTime(-1), 0);
    EXPECT_EQ(c.GetKeyIndexAtTime(9), 1);
    EXPECT_FALSE(c.GetKeyAtTime(-5));
    EXPECT_EQ(c.GetKeyAtTime(20), c.m_keys[1]);  // the cached last key answers past the end
}

// The keys are linked through m_next, so releasing the first could release the second inside it
// and so on, up to 65535 calls deep. 65535 is the most a two-byte count can hold.
TEST(AnimCurve, ALongChainOfKeysIsReleasedWithoutDeepRecursion) {
    // 65535 keys dropped unbaked, as a worker does with a curve it skips.
    Packet p(6 + 65535 * 22);
    p.p2(65535);
    p.p4(0);
    for (int k = 0; k < 65535; ++k) {
        p.p2(k - 32768);
        for (int f = 0; f < 5; ++f) p.pFloat(0.0f);
    }
    p.SetPos(0);
    std::thread worker([&p] {
        // The curve is owned by the lambda, so it is released on the worker's own stack. Running
        // out of stack would end the process instead of failing an expectation.
        auto c = make_shared<QuellmarkAnimCurve>();
        EXPECT_EQ(c->LoadFromPacket(p, 1), 65535);
    });
    worker.join();
}

TEST(AnimTarget, TablesAndNames) {
    // The group index is a component's slot within its target: a joint has nine, ending with scale
    // z in slot 8, and alpha is slot 0 of its target. Unknown values give 0 components, index -1
    // (0 is a real slot) or the name "invalid".
    EXPECT_EQ(GetComponentCount(AnimTargetType::JOINT), 9);
    EXPECT_EQ(GetComponentCount(AnimTargetType(9)), 0);
    EXPECT_EQ(GetGroupIndex(AnimTargetSubType::SCALE_Z), 8);
    EXPECT_EQ(GetGroupIndex(AnimTargetSubType::COLOUR_H), 3);
    EXPECT_EQ(GetGroupIndex(AnimTargetSubType::ALPHA), 0);
    EXPECT_EQ(GetGroupIndex(AnimTargetSubType(0)), -1);
    EXPECT_EQ(GetTransformType(AnimTargetSubType::TRANSLATE_Y), 1);
    EXPECT_EQ(GetTransformType(AnimTargetSubType::COLOUR_B), 7);
    EXPECT_STREQ(GetName(AnimTargetSubType::ROTATE_Y), "rotateY");
    EXPECT_STREQ(GetName(AnimTargetType::ALPHA), "alpha");
    EXPECT_STREQ(GetName(AnimRotationOrder(3)), "zxy");
    EXPECT_STREQ(GetName(AnimRotationOrder(0)), "invalid");
}

}  // namespace
}  // namespace tvk::quellmark::graphics::animation

namespace tvk::quellmark::graphics::animation {
namespace {

// The curve header (key count, kind, infinities, weighting) and `keys` keys
// of 22 bytes each, all zero.
Packet CurveBytes(uint16_t claimed, unsigned keys) {
    // The count is written high byte first; the four zeros are the rest of the header.
    std::vector<uint8_t> bytes = {uint8_t(claimed >> 8), uint8_t(claimed), 0, 0, 0, 0};
    bytes.resize(bytes.size() + keys * 22u, 0);
    return Packet(bytes.data(), bytes.size());
}

TEST(AnimCurve, AKeyCountTheBytesCannotHoldIsRefusedAndFailsTheRead) {
    struct Case {
        uint16_t claimed;
        unsigned present;
        int loaded;
        bool ok;
    };
    // Three keys need 66 bytes. With two present (44 bytes) none is loaded and the packet turns
    // not Ok, whereas a count of 0 loads nothing and is still a good read.
    for (const Case& c : {Case{3, 3, 3, true}, Case{3, 2, 0, false}, Case{65535, 1, 0, false}, Case{0, 0, 0, true}}) {
        Packet p = CurveBytes(c.claimed, c.present);
        QuellmarkAnimCurve curve;
        EXPECT_EQ(curve.LoadFromPacket(p, 1), c.loaded) << c.claimed << " keys, " << c.present << " present";
        EXPECT_EQ(p.Ok(), c.ok) << c.claimed << " keys, " << c.present << " present";
        EXPECT_EQ(curve.GetNumKeys(), c.loaded);
    }
}

}  // namespace
}  // namespace tvk::quellmark::graphics::animation
