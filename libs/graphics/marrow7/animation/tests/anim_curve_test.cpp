// Curves: keys, stepped keys, both segment forms, the infinity behaviours,
// the pre and post values, the segment cache, and agreement with the classic
// engine's curves over the same key-frame records.
#include "graphics/marrow7/animation/anim_curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "cachegen/anim_encoder.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_curve.h"

namespace tvk::graphics {
namespace {

// A tangent is an x, y pair with slope y / x: 3, 6 rises 2 per frame.
AnimKey Key(int16_t time, float value, float inX, float inY, float outX, float outY) {
    return {.m_time = time, .m_value = value, .m_inTanX = inX, .m_inTanY = inY, .m_outTanX = outX, .m_outTanY = outY};
}

AnimCurve Curve(const std::vector<AnimKey>& keys, bool weighted = false, uint8_t pre = 0, uint8_t post = 0) {
    AnimCurve c;
    c.SetKeys(keys, weighted, pre, post);
    return c;
}

// Uses a fresh cache entry for each call, so a result cannot depend on the segment an earlier
// sample left behind. Tests about the cache pass their own entry instead.
float Sample(const AnimCurve& c, float t) {
    AnimCurveSegmentCacheData entry;
    return AnimCurveSampler::SampleCurve(&c, t, entry);
}

// Two keys at 0 and 10 with tangents that make a real curve between them.
AnimCurve Arc(uint8_t pre, uint8_t post) { return Curve({Key(0, 1, 3, 6, 3, 6), Key(10, 5, 3, -3, 3, -3)}, false, pre, post); }

TEST(AnimCurveTest, CurvesWithoutKeysOrWithOneKey) {
    const AnimCurve none;
    AnimCurveSegmentCacheData entry;
    for (float t : {-5.0f, 0.0f, 7.5f}) {
        EXPECT_EQ(AnimCurveSampler::SampleCurve(&none, t, entry), 0.0f) << t;
        EXPECT_EQ(none.GetValue(t, entry), 0.0f) << t;
    }
    EXPECT_EQ(AnimCurveSampler::SampleCurve(nullptr, 1.0f, entry), 0.0f);
    // With a single key the first and last times are equal, so a cycle has length 0. CYCLE and
    // OSCILLATE must still give the key's value instead of dividing by that length.
    const AnimCurve one = Curve({Key(4, 2.5f, 1, 1, 1, 1)}, false, AnimCurve::CYCLE, AnimCurve::OSCILLATE);
    for (float t : {-10.0f, 4.0f, 90.0f}) EXPECT_EQ(Sample(one, t), 2.5f) << t;  // range 0
}

TEST(AnimCurveTest, SteppedKeysHoldOrJumpToTheNextKey) {
    // An out-tangent of 0, 0 holds the key's value up to the next key: 9.99 still gives 1, and 10
    // gives 3.
    const AnimCurve held = Curve({Key(0, 1, 1, 0, 0, 0), Key(10, 3, 1, 0, 1, 0)});
    for (float t : {0.0f, 5.0f, 9.99f}) EXPECT_EQ(Sample(held, t), 1.0f) << t;
    EXPECT_EQ(Sample(held, 10.0f), 3.0f);
    const float s = AnimKey::STEPPED;
    // With STEPPED in both out-tangent parts the curve leaves its key at once: time 0 gives 1, and
    // 0.01 already gives the next key's 3.
    const AnimCurve next = Curve({Key(0, 1, 1, 0, s, s), Key(10, 3, 1, 0, 1, 0)});
    EXPECT_EQ(Sample(next, 0.0f), 1.0f);
    for (float t : {0.01f, 5.0f, 10.0f}) EXPECT_EQ(Sample(next, t), 3.0f) << t;
    // A default key is stepped-next.
    EXPECT_EQ(AnimKey().m_outTanX, 3.4028235e38f);
}

TEST(AnimCurveTest, InfinitiesRepeatMirrorOrOffsetTheCurve) {
    const AnimCurve constant = Arc(AnimCurve::CONSTANT, AnimCurve::CONSTANT);
    // The constant curve is the reference for the others: inside the keys the infinity behaviours
    // play no part, so its samples at 3 and 7 are what the repeated or mirrored times should give.
    const float v0 = Sample(constant, 0.0f), v10 = Sample(constant, 10.0f);
    EXPECT_EQ(Sample(constant, -3.0f), v0);
    EXPECT_EQ(Sample(constant, 13.0f), v10);
    // The keys span 10 frames, so cycling takes -3 to 7, and below takes 13 to 3. The offset form
    // also shifts by the rise over one cycle, 5 - 1 = 4, down before the keys and up after them.
    // Oscillating mirrors at the end key instead, taking -3 to 3 and 13 to 7.
    EXPECT_NEAR(Sample(Arc(AnimCurve::CYCLE, 0), -3.0f), Sample(constant, 7.0f), 1e-5f);
    EXPECT_NEAR(Sample(Arc(AnimCurve::CYCLE_OFFSET, 0), -3.0f), Sample(constant, 7.0f) - (v10 - v0), 1e-5f);
    EXPECT_NEAR(Sample(Arc(AnimCurve::OSCILLATE, 0), -3.0f), Sample(constant, 3.0f), 1e-5f);
    EXPECT_NEAR(Sample(Arc(0, AnimCurve::CYCLE), 13.0f), Sample(constant, 3.0f), 1e-5f);
    EXPECT_NEAR(Sample(Arc(0, AnimCurve::CYCLE_OFFSET), 13.0f), Sample(constant, 3.0f) + (v10 - v0), 1e-5f);
    EXPECT_NEAR(Sample(Arc(0, AnimCurve::OSCILLATE), 13.0f), Sample(constant, 7.0f), 1e-5f);
    // Linear: along the end key's tangent (in-tangent 3, 6 before; out-tangent 3, -3 after).
    EXPECT_NEAR(Sample(Arc(AnimCurve::LINEAR, 0), -3.0f), 1.0f - 6.0f, 1e-5f);
    // The out-tangent falls 1 per frame, so two frames past the last key the value is 5 - 2 = 3.
    EXPECT_NEAR(Sample(Arc(0, AnimCurve::LINEAR), 12.0f), 5.0f - 2.0f, 1e-5f);
}

TEST(AnimCurveTest, UnknownInfinitiesSampleInsideTheKeys) {
    // Keys away from frame 0: the bare offset of an unknown behaviour lies
    // before them, and sampling it must not run the infinities again.
    const AnimCurve c = Curve({Key(10, 1, 3, 6, 3, 6), Key(20, 5, 3, -3, 3, -3)}, false, 7, 9);
    // Times just outside the keys are mixed with times a hundred million curve lengths away, so
    // the reduction to an offset is also tried on very large values of both signs.
    for (float t : {5.0f, -1000.0f, 25.0f, 1e9f, -1e9f}) {
        const float v = Sample(c, t);
        EXPECT_TRUE(v >= 0.0f && v <= 6.0f) << t << " " << v;
    }
    EXPECT_EQ(Sample(c, 5.0f), Sample(c, 10.0f));  // offset 5: before the keys, so their start
}

TEST(AnimCurveTest, ValuesOutsideTheKeysAreTheValuesOneFrameOutside) {
    const AnimCurve cycled = Arc(AnimCurve::CYCLE, AnimCurve::CYCLE_OFFSET);
    AnimCurveSegmentCacheData entry;
    // The keys run from 0 to 10, so one frame outside means -1 and 11.
    EXPECT_EQ(cycled.GetPreValue(), Sample(cycled, -1.0f));
    EXPECT_EQ(cycled.GetPostValue(), Sample(cycled, 11.0f));
    for (float t : {-3.0f, -1.0f, -50.0f}) EXPECT_EQ(cycled.GetValue(t, entry), cycled.GetPreValue()) << t;
    // GetValue gives one fixed value for every time before the keys, while SampleCurve follows the
    // cycle. At -3 the sampler reads the curve as at frame 7, but the pre value is the one for -1,
    // which is frame 9.
    EXPECT_NE(cycled.GetValue(-3.0f, entry), Sample(cycled, -3.0f));
    for (float t : {10.5f, 33.0f}) EXPECT_EQ(cycled.GetValue(t, entry), cycled.GetPostValue()) << t;
    EXPECT_EQ(cycled.GetValue(4.0f, entry), Sample(cycled, 4.0f));
}

TEST(AnimCurveTest, WeightedHandlesAtThirdsAreThePlainCubic) {
    // Handles at a third and two thirds of the 9 frames: the parameter is linear in time.
    const AnimCurve c = Curve({Key(3, 2, 9, 0, 9, 12), Key(12, -1, 9, 6, 9, 6)}, true);
    // A weighted tangent counts for a third of its length in both directions. The first key's 9,
    // 12 puts its handle at time 3 + 3 = 6 and value 2 + 4 = 6; the second key's 9, 6 gives time 9
    // and value -3. The four times 3, 6, 9, 12 are evenly spaced, which makes s below the Bezier
    // parameter itself.
    const float y0 = 2, y1 = 2 + 12 / 3.0f, y2 = -1 - 6 / 3.0f, y3 = -1;
    AnimCurveSegmentCacheData entry;
    for (float t : {3.0f, 4.5f, 7.0f, 11.0f, 12.0f}) {
        const float s = (t - 3) / 9;
        const float u = 1 - s;
        const float expected = u * u * u * y0 + 3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s * y3;
        EXPECT_NEAR(AnimCurveSampler::SampleCurve(&c, t, entry), expected, 1e-5f) << t;
        // Shows that the evenly spaced handles were recognised, so no root had to be found for the
        // time.
        EXPECT_TRUE(entry.m_linear);
    }
    // Other handles go through the root finder and still end on the keys.
    const AnimCurve bent = Curve({Key(0, 0, 1, 0, 2, 4), Key(6, 3, 5, 1, 1, 0)}, true);
    EXPECT_NEAR(Sample(bent, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Sample(bent, 6.0f), 3.0f, 1e-5f);
    // Cleared so that the flag read next belongs to this curve and not to the one sampled before.
    entry = {};
    AnimCurveSampler::SampleCurve(&bent, 2.0f, entry);
    EXPECT_FALSE(entry.m_linear);
}

TEST(AnimCurveTest, KeyIndicesAtKeysAndBetweenThem) {
    const AnimCurve c = Curve({Key(0, 0, 1, 0, 1, 0), Key(5, 1, 1, 0, 1, 0), Key(9, 2, 1, 0, 1, 0)});
    const AnimCurveSegmentCacheData fresh;
    const struct {
        float t;
        int index;
    } cases[] = {{0, 0}, {3.5f, 0}, {5, 1}, {8.9f, 1}, {9, 2}, {-4, 0}, {40, 2}};
    for (const auto& k : cases) EXPECT_EQ(c.GetKeyIndexAtTime(k.t, fresh), k.index) << k.t;
    AnimCurveSegmentCacheData entry;
    // The next key is strictly later than the time: at 5, itself a key, it is the one at 9, and
    // from the last key on there is none.
    EXPECT_EQ(c.GetNextKey(5, entry)->m_time, 9);
    EXPECT_EQ(c.GetNextKey(9, entry), nullptr);
    EXPECT_EQ(c.GetKeyFromIndex(-1), nullptr);
    EXPECT_EQ(c.GetKeyFromIndex(3), nullptr);
    EXPECT_EQ(c.GetStart(), 0);
    EXPECT_EQ(c.GetEnd(), 9);
    EXPECT_EQ(c.GetDuration(), 9);
}

TEST(AnimCurveTest, FramesInOrderReuseTheCachedSegment) {
    const AnimCurve c = Curve({Key(0, 0, 1, 1, 1, 1), Key(10, 10, 1, 1, 1, 1), Key(20, 0, 1, -1, 1, -1)});
    AnimCurveSegmentCacheData entry;
    const float first = AnimCurveSampler::SampleCurve(&c, 0.0f, entry);
    EXPECT_EQ(entry.m_keyIndex, 0);
    EXPECT_EQ(first, 0.0f);
    // Mark the cached cubic: while the segment is reused the mark shows.
    entry.m_xCoefficients[0] = entry.m_xCoefficients[1] = entry.m_xCoefficients[2] = 0.0f;
    // The last coefficient is the constant term, so with the other three at 0 the cached cubic
    // gives 42 everywhere. A segment built anew would give the frame number instead, as this
    // stretch rises 1 per frame.
    entry.m_xCoefficients[3] = 42.0f;
    for (int frame = 1; frame < 10; ++frame) EXPECT_EQ(AnimCurveSampler::SampleCurve(&c, float(frame), entry), 42.0f);
    // A time on a key belongs to the segment that starts there, so frame 10 leaves the marked
    // segment and gets the real value back.
    EXPECT_EQ(AnimCurveSampler::SampleCurve(&c, 10.0f, entry), 10.0f);  // next segment: built anew
    EXPECT_EQ(entry.m_keyIndex, 1);
    AnimCurveSegmentCacheData fresh;
    // After the change of segment, the reused entry must give exactly what an empty one does.
    EXPECT_EQ(AnimCurveSampler::SampleCurve(&c, 11.0f, entry), AnimCurveSampler::SampleCurve(&c, 11.0f, fresh));
}

TEST(AnimCurveTest, ConstrainInsideBoundsKeepsHandlesMonotonic) {
    float a = 1.5f, b = 0.1f;
    AnimCurveSampler::ConstrainInsideBounds(a, b);
    // The pair is moved to about 4/3 and 1/3. Comparing bits pins the exact float results, which a
    // tolerance would let drift.
    EXPECT_EQ(std::bit_cast<uint32_t>(a), 0x3FAAAAAAu);
    EXPECT_EQ(std::bit_cast<uint32_t>(b), 0x3EAAAAA7u);
    a = 1.2f;
    b = 0.9f;
    AnimCurveSampler::ConstrainInsideBounds(a, b);
    const float d = 1.2f - 2.0f;
    // Only b is lowered this time. With a at 1.2 its limit is the larger root of b * b - 0.8 * b +
    // 0.04, about 0.746, so 0.9 is too large and comes back just below that root.
    const float hi = (std::sqrt(d * d - 4.0f * 0.2f * 0.2f) - d) * 0.5f;
    EXPECT_NEAR(b, hi - 1.1920929e-7f, 1e-6f);
    EXPECT_EQ(a, 1.2f);
    float p3, p2, p1, p0;
    AnimCurveSampler::BezierToPower(1, 2, 4, 8, &p3, &p2, &p1, &p0);
    // Control values 1, 2, 4, 8 become 1 + 3t + 3t^2 + t^3. At t = 1 the coefficients add up to 8,
    // the last control value, as they must.
    EXPECT_EQ(p0, 1.0f);
    EXPECT_EQ(p1, 3.0f);
    EXPECT_EQ(p2, 3.0f);
    EXPECT_EQ(p3, 8.0f - 12.0f + 6.0f - 1.0f);
}

TEST(AnimCurveTest, SegmentCachesHoldOneEntryPerCurve) {
    // The middle group is left without curves on purpose: it must still get an array of its own,
    // or the groups after it would no longer line up by index.
    AnimCurveGroups groups(3);
    groups[0].resize(9);
    groups[2].resize(1);
    AnimCurveSegmentCacheGeneral cache;
    EXPECT_FALSE(cache.IsReady());
    cache.AllocateCache(groups);
    ASSERT_TRUE(cache.IsReady());
    AnimCurveCacheArrays arrays = cache.GetCacheArrays();
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays[0].size(), 9u);
    EXPECT_EQ(arrays[1].size(), 0u);
    // An index of -1 marks an entry that holds no segment yet.
    EXPECT_EQ(arrays[2][0].m_keyIndex, -1);
    // Marks an entry so that the second allocation can be told from leftover storage: the 4 must
    // be gone after Reset.
    arrays[2][0].m_keyIndex = 4;
    cache.Reset();
    cache.AllocateCache(groups);  // fresh entries again
    EXPECT_EQ(cache.GetCacheArrays()[2][0].m_keyIndex, -1);
    // The bucket allocates in its constructor, so unlike the general cache it is ready without an
    // AllocateCache call.
    AnimCurveSegmentCacheBucket bucket(groups);
    EXPECT_TRUE(bucket.IsReady());
    EXPECT_EQ(bucket.GetCacheArrays()[0].size(), 9u);
}

// The same key-frame records read by both engines' curves.
TEST(AnimCurveTest, EngineAndClassicSamplesAgreeOnTheFixtures) {
    using Classic = quellmark::graphics::animation::QuellmarkAnimCurve;
    using ClassicSampler = quellmark::graphics::animation::QuellmarkAnimCurveSampler;
    std::vector<cachegen::AnimCurveRecord> curves;
    const auto add = [&](uint8_t weighted, uint8_t pre, uint8_t post, std::vector<cachegen::AnimKeyRecord> keys) {
        cachegen::AnimCurveRecord c;
        c.weighted = weighted;
        c.preInfinity = pre;
        c.postInfinity = post;
        c.keys = std::move(keys);
        curves.push_back(c);
    };
    // Together the four curves cover weighted and plain segments and the infinity values 0 to 4;
    // the second one also starts at a negative time.
    add(0, 0, 0, {{0, 0, 1, 0, 2, 5}, {8, 4, 2, -1, 1, 1}, {20, -2, 3, 0, 3, 0}});
    add(1, 2, 3, {{-4, 1, 4, 4, 4, 2}, {6, 3, 2, 0, 5, -3}, {15, 0, 1, 1, 2, 2}});
    add(1, 4, 1, {{2, 5, 1, 0, 6, 12}, {11, -5, 3, 9, 3, 9}});
    add(0, 3, 4, {{0, 2, 1, 2, 1, 2}, {5, 2, 1, -2, 1, -2}, {9, 7, 2, 0, 0, 0}, {12, 1, 1, 1, 1, 1}});
    for (size_t i = 0; i < curves.size(); ++i) {
        cachegen::KeyFrameRecord file;
        // One curve per file keeps the record at the same offset each time, so both readers can
        // skip to 13.
        file.curves = {curves[i]};
        const std::vector<uint8_t> bytes = cachegen::EncodeKeyFrameFile(file);
        // Reading moves a packet's position, so each engine gets its own packet over the same
        // bytes.
        Packet engineRecord(bytes), classicRecord(bytes);
        engineRecord.SetPos(13);  // header and the entry's target
        classicRecord.SetPos(13);
        AnimCurve engine;
        ASSERT_EQ(engine.LoadFromPacket(engineRecord), int(curves[i].keys.size()));
        Classic classic;
        ASSERT_EQ(classic.LoadFromPacket(classicRecord, 1), int(curves[i].keys.size()));
        // Kept for the whole sweep, so the engine's samples also run through segment reuse and the
        // changes between segments.
        AnimCurveSegmentCacheData entry;
        // Within one cycle of the keys: further out the classic curve counts
        // the offset cycles before the keys one short.
        const float span = float(engine.GetDuration());
        // For the first curve, with keys from 0 to 20, this runs from -19.25 to just under 40.
        // Steps of 0.75 are exact in binary, so the times do not drift as they add up.
        for (float t = float(engine.GetStart()) - span + 0.75f; t < float(engine.GetEnd()) + span; t += 0.75f) {
            EXPECT_NEAR(AnimCurveSampler::SampleCurve(&engine, t, entry), ClassicSampler::SampleCurve(&classic, t),
                        1e-3f)
                << "curve " << i << " at " << t;
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
