// Module property curves: what the packed form gives, the flattened cache,
// evaluation before, between and past the keys, and curves a VFX record
// cannot be allowed to carry.
#include "graphics/marrow7/particles/modules/module_property_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cachegen/vfx_encoder.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;
using cachegen::VfxCurve;
using cachegen::VfxCurveKey;

// Encodes a record, then reads it back through the curve's own loader, so the tests state curves
// as values and not as bytes. The read position is reported whether or not the load succeeds.
template <class T>
bool Load(ModulePropertyCurve<T>& curve, const VfxCurve& record, size_t* read = nullptr) {
    const Bytes bytes = cachegen::EncodeVfxCurve(record);
    PacketView packet(bytes.data(), bytes.size());
    const bool ok = curve.LoadFromPacket(2, packet);
    if (read) *read = packet.GetPos();
    return ok;
}

TEST(ModulePropertyCurve, OneKeyIsAConstantWithoutCache) {
    FloatCurve curve;
    size_t read = 0;
    ASSERT_TRUE(Load(curve, VfxCurve{false, {VfxCurveKey{0.3f, {5, 0, 0}}}}, &read));
    // The key count takes one byte, and a lone key is just a time and a value: two floats, no
    // handle.
    EXPECT_EQ(read, 1u + 8u);
    EXPECT_TRUE(curve.GetEvalCache().empty());
    for (float t : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(curve.Eval(t), 5.0f) << t;
        EXPECT_EQ(curve.EvalLinear(t), 5.0f) << t;
    }
}

TEST(ModulePropertyCurve, StraightSegmentFlattensIntoElevenEntries) {
    FloatCurve curve;
    size_t read = 0;
    ASSERT_TRUE(Load(curve, VfxCurve{false, {{0, {0, 0, 0}, 0, {0, 0, 0}}, {1, {10, 0, 0}, 1, {10, 0, 0}}}}, &read));
    // With more than one key, each also carries a handle, so a key is four floats: time, value,
    // handle time and handle value.
    EXPECT_EQ(read, 1u + 16u * 2u);
    EXPECT_EQ(curve.GetEvalCache().size(), 11u);
    // Eval is allowed a small error here, while EvalLinear must hit the midpoint exactly.
    EXPECT_NEAR(curve.Eval(0.5f), 5.0f, 0.05f);
    EXPECT_EQ(curve.EvalLinear(0.5f), 5.0f);
    EXPECT_EQ(curve.Eval(1.0f), 10.0f);
}

TEST(ModulePropertyCurve, HandlesEaseInAndOut) {
    FloatCurve curve;
    // Both handles sit at half time but at their own key's value, so the curve leaves 0 and
    // reaches 10 flat. A quarter of the way in it must lie below the straight line's 2.5, which
    // EvalLinear still gives because it ignores handles.
    ASSERT_TRUE(Load(curve, VfxCurve{false, {{0, {0, 0, 0}, 0.5f, {0, 0, 0}}, {1, {10, 0, 0}, 0.5f, {10, 0, 0}}}}));
    EXPECT_LT(curve.Eval(0.25f), 2.5f);
    EXPECT_EQ(curve.EvalLinear(0.25f), 2.5f);
}

TEST(ModulePropertyCurve, BeforeTheFirstAndPastTheLastKeyHoldTheirValues) {
    FloatCurve curve;
    ASSERT_TRUE(Load(curve, cachegen::VfxLinear({{0.5f, 3.0f}, {0.8f, 7.0f}})));
    struct Case {
        float t;
        float value;
    };
    const Case kCases[] = {{0.0f, 3.0f}, {0.2f, 3.0f}, {0.5f, 3.0f}, {0.8f, 7.0f}, {0.9f, 7.0f}, {1.0f, 7.0f}};
    for (const Case& c : kCases) {
        EXPECT_EQ(curve.Eval(c.t), c.value) << c.t;
        EXPECT_EQ(curve.EvalLinear(c.t), c.value) << c.t;
    }
}

TEST(ModulePropertyCurve, ThreeKeysStoreTheMiddleKeyTwice) {
    FloatCurve curve;
    ASSERT_TRUE(Load(curve, cachegen::VfxLinear({{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}})));
    // Two segments of 11 entries each: 0 to 10 and 11 to 21. The key at 0.5 therefore ends the
    // first run and starts the second.
    ASSERT_EQ(curve.GetEvalCache().size(), 22u);
    EXPECT_EQ(curve.GetEvalCache()[10].m_time, 0.5f);
    EXPECT_EQ(curve.GetEvalCache()[11].m_time, 0.5f);
    EXPECT_EQ(curve.EvalLinear(0.75f), 5.0f);
}

TEST(ModulePropertyCurve, EvalAtZeroIsTheFirstKeyWhateverItsTime) {
    FloatCurve curve;
    ASSERT_TRUE(Load(curve, cachegen::VfxLinear({{0.4f, 2.0f}, {0.9f, 4.0f}})));
    EXPECT_EQ(curve.Eval(0.0f), 2.0f);
    EXPECT_EQ(curve.EvalLinear(0.0f), 2.0f);
}

TEST(ModulePropertyCurve, VectorCurvesReadThreeFloatsAValue) {
    Vector3Curve curve;
    size_t read = 0;
    ASSERT_TRUE(Load(curve, cachegen::VfxConstant(1, 2, 3), &read));
    EXPECT_EQ(read, 1u + 16u);
    EXPECT_EQ(curve.Eval(0.7f), math::Vector3T<float>(1, 2, 3));
    VfxCurve two{true, {{0, {0, 0, 0}, 0, {0, 0, 0}}, {1, {2, 4, 6}, 1, {2, 4, 6}}}};
    ASSERT_TRUE(Load(curve, two, &read));
    // A vector key with its handle is eight floats: two times and two triples. The curve object is
    // reused, so this load must replace the constant read before.
    EXPECT_EQ(read, 1u + 32u * 2u);
    EXPECT_EQ(curve.EvalLinear(0.5f), math::Vector3T<float>(1, 2, 3));
}

// Keys that share one time have no segment: the first value holds.
TEST(ModulePropertyCurve, KeysOfOneTimeHoldTheFirstValue) {
    FloatCurve curve;
    ASSERT_TRUE(Load(curve, cachegen::VfxLinear({{0.5f, 1.0f}, {0.5f, 9.0f}})));
    EXPECT_TRUE(curve.GetEvalCache().empty());
    // 0.7 lies past both keys, yet the answer is the first value and not the last, unlike a curve
    // whose keys differ in time.
    EXPECT_EQ(curve.Eval(0.7f), 1.0f);
}

// A curve that Eval could not answer, or would answer with NaN, is refused.
TEST(ModulePropertyCurve, RefusesCurvesThatCannotBeEvaluated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The raw byte cases begin with the key count: zero keys, then two promised keys with only
    // four bytes behind them. The encoded ones are complete, and each has one number that is not
    // finite, in a time, a value or a handle.
    std::vector<Case> cases = {
        {"no keys", {0}},
        {"cut short", {2, 0, 0, 0, 0}},
        {"NaN time", cachegen::EncodeVfxCurve(cachegen::VfxLinear({{nan, 1.0f}, {1.0f, 2.0f}}))},
        {"infinite value", cachegen::EncodeVfxCurve(cachegen::VfxConstant(inf))},
        {"NaN handle", cachegen::EncodeVfxCurve(VfxCurve{false, {{0, {0, 0, 0}, nan, {}}, {1, {1, 0, 0}, 1, {}}}})},
    };
    for (const Case& c : cases) {
        FloatCurve curve;
        PacketView packet(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(curve.LoadFromPacket(1, packet)) << c.what;
    }
}

}  // namespace
}  // namespace tvk::graphics
