// Animation and curve records from our encoder, evaluation with its
// extrapolation past either end, and the colour arithmetic.
#include "graphics/marrow7/gui/animations/gui_animation.h"

#include <gtest/gtest.h>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::GUIAnimationRecord;
using Target = GUIAnimationTarget;
using Mode = GUIAnimationTargetMode;

// Sends the record through the encoder and the real loader, so tests cover the packet format too.
// A curve-driven animation points into the caller's array, which must therefore outlive it; the
// empty default suits only easing-driven records.
bool Load(GUIAnimation& animation, const GUIAnimationRecord& record, const Array<GUIAnimationCurve>& curves = {}) {
    Packet packet(cachegen::EncodeGUIAnimation(record));
    return animation.LoadFromPacket(packet, curves);
}

// Builds a version 2 record, the kind driven by an easing; version 1 takes a curve by curvePackId
// instead. Target, mode and loop stay raw bytes so that tests can encode values outside the enums.
GUIAnimationRecord Easing(uint8_t target, uint8_t mode, std::vector<std::vector<int32_t>> keyframes,
                          uint32_t easing = 0, uint8_t loop = 0) {
    GUIAnimationRecord r;
    r.version = 2;
    r.easingType = easing;
    r.loop = loop;
    r.target = target;
    r.targetMode = mode;
    r.keyframes = std::move(keyframes);
    return r;
}

TEST(GUIAnimation, LoopByteOtherThanOnePlaysClamped) {
    // The value 2 is what tells a check for exactly 1 from a check for any nonzero byte.
    for (uint8_t loop : {0, 1, 2}) {
        GUIAnimation a;
        ASSERT_TRUE(Load(a, Easing(7, 0, {{0}, {100}}, 0, loop)));
        EXPECT_EQ(a.GetLoop(), loop == 1) << int(loop);
        // Clamped, 0.75 is three quarters; ping-pong once it is on the way back.
        const GUIAnimationResult r = a.Evaluate(0.75f);
        // With two keyframes t is the eased progress itself. Ping-pong doubles 0.75 to 1.5 and
        // folds it back to 0.5.
        EXPECT_FLOAT_EQ(r.t, loop == 1 ? 0.5f : 0.75f) << int(loop);
    }
}

TEST(GUIAnimation, KeyframesAreStoredByTargetAndMode) {
    GUIAnimation rgb;
    // Colour channels keep the low 16 bits as a signed number: 65535 becomes -1 and 65536 + 300
    // becomes 300. std::get throws when the variant holds another type, so these checks cover the
    // stored type as well as the value.
    ASSERT_TRUE(Load(rgb, Easing(6, 0, {{65535, 65536 + 300, -7}})));
    EXPECT_EQ(std::get<GUIAnimationRGB>(rgb.GetOutputs()[0]), GUIAnimationRGB(-1, 300, -7));
    GUIAnimation alphaMultiply;
    // Mode 2 stores thousandths as a float factor, so 500 becomes 0.5. The same 500 in mode 0
    // below stays an integer.
    ASSERT_TRUE(Load(alphaMultiply, Easing(7, 2, {{500}})));
    EXPECT_FLOAT_EQ(std::get<float>(alphaMultiply.GetOutputs()[0]), 0.5f);
    GUIAnimation alphaAbsolute;
    ASSERT_TRUE(Load(alphaAbsolute, Easing(7, 0, {{500}})));
    EXPECT_EQ(std::get<int32_t>(alphaAbsolute.GetOutputs()[0]), 500);
    GUIAnimation size;
    ASSERT_TRUE(Load(size, Easing(0, 2, {{1000, 250}})));
    EXPECT_FLOAT_EQ(std::get<math::Vector2T<float>>(size.GetOutputs()[0]).y, 0.25f);
    GUIAnimation position;
    ASSERT_TRUE(Load(position, Easing(3, 1, {{3, -4}})));
    EXPECT_EQ(std::get<math::Vector2T<int>>(position.GetOutputs()[0]).y, -4);
}

TEST(GUIAnimation, RefusedRecordsLeaveNoKeyframes) {
    // With one curve in the table, 0 is the only valid curvePackId; -1 and 1 test either side of
    // it.
    Array<GUIAnimationCurve> curves(1);
    GUIAnimationRecord curveDriven = Easing(7, 0, {{1}});
    curveDriven.version = 1;
    struct Case {
        const char* what;
        GUIAnimationRecord record;
    };
    std::vector<Case> cases = {{"version 3", Easing(7, 0, {{1}})},
                               {"curve -1", curveDriven},
                               {"curve 1 of 1", curveDriven},
                               {"target 8", Easing(8, 0, {{1}})},
                               {"mode 3", Easing(7, 3, {{1}})},
                               {"easing 25", Easing(7, 0, {{1}}, 25)},
                               {"cut short", Easing(7, 0, {{1}})},
                               {"no keyframes", Easing(7, 0, {})}};
    // These edits go by position in the list above, so a case added or moved there needs its index
    // changed here.
    cases[0].record.version = 3;
    cases[1].record.curvePackId = -1;
    cases[2].record.curvePackId = 1;
    // The record claims two keyframes but carries one, so the loader runs out of data.
    cases[6].record.countOverride = 2;
    for (const Case& c : cases) {
        // A new capture and a new animation for each case, so that one refusal cannot satisfy the
        // checks of the next.
        test::LogCapture log;
        GUIAnimation a;
        EXPECT_FALSE(Load(a, c.record, curves)) << c.what;
        EXPECT_TRUE(a.GetOutputs().empty()) << c.what;
        EXPECT_TRUE(log.Contains("GUIAnimation: dropping")) << c.what;
    }
    GUIAnimation good;
    curveDriven.curvePackId = 0;
    EXPECT_TRUE(Load(good, curveDriven, curves));
    // The animation keeps a pointer to the table's own entry, not a copy of the curve.
    EXPECT_EQ(good.GetCurve(), &curves[0]);
}

TEST(GUIAnimation, EvaluateFindsNeighboursAndFactor) {
    GUIAnimation a;
    ASSERT_TRUE(Load(a, Easing(4, 0, {{0}, {10}, {30}})));
    struct Case {
        float progress;
        int32_t from, to;
        float t;
    };
    // Three keyframes make two segments, so progress is doubled: 0.75 gives 1.5, which is segment
    // 1 with factor 0.5. A progress exactly on a keyframe starts the next segment with factor 0.
    // At 1.0 there is no next segment, so both neighbours are the last keyframe.
    const Case cases[] = {{0.25f, 0, 10, 0.5f}, {0.5f, 10, 30, 0.0f}, {0.75f, 10, 30, 0.5f}, {1.0f, 30, 30, 1.0f},
                          {0.0f, 0, 10, 0.0f}};
    for (const Case& c : cases) {
        const GUIAnimationResult r = a.Evaluate(c.progress);
        EXPECT_EQ(std::get<int32_t>(r.from), c.from) << c.progress;
        EXPECT_EQ(std::get<int32_t>(r.to), c.to) << c.progress;
        EXPECT_FLOAT_EQ(r.t, c.t) << c.progress;
    }
    // A single keyframe has no segment to cross, so it is returned as both neighbours with factor
    // 0 whatever the progress.
    GUIAnimation one;
    ASSERT_TRUE(Load(one, Easing(4, 0, {{7}})));
    for (float p : {0.0f, 0.4f, 1.0f}) {
        const GUIAnimationResult r = one.Evaluate(p);
        EXPECT_EQ(std::get<int32_t>(r.from), 7);
        EXPECT_EQ(std::get<int32_t>(r.to), 7);
        EXPECT_EQ(r.t, 0.0f);
    }
}

TEST(GUIAnimation, OvershootingEasingsExtrapolate) {
    GUIAnimation out(math::EasingType::OVERSHOOT_OUT, false, Target::POSITION_X, Mode::ABSOLUTE);
    ASSERT_TRUE(out.AddOutput(0));
    ASSERT_TRUE(out.AddOutput(10));
    // OvershootOut is 1 + 3u^3 + 2u^2 (u = t - 1): at t = 2/3 it is 1 + 1/9.
    GUIAnimationResult r = out.Evaluate(2.0f / 3.0f);
    // Past the end the pair moves on by one: the missing neighbour is made by repeating the last
    // step, 10 + (10 - 0) = 20. The value shown is then 10 + 10/9, about 11.1.
    EXPECT_EQ(std::get<int32_t>(r.from), 10);
    EXPECT_EQ(std::get<int32_t>(r.to), 20);
    EXPECT_NEAR(r.t, 1.0f / 9.0f, 1e-5f);
    GUIAnimation in(math::EasingType::OVERSHOOT_IN, false, Target::POSITION_X, Mode::ABSOLUTE);
    ASSERT_TRUE(in.AddOutput(0));
    ASSERT_TRUE(in.AddOutput(10));
    r = in.Evaluate(1.0f / 3.0f);  // t^2 (3t - 2) = -1/9
    // Before the start the made-up keyframe is 0 - (10 - 0) = -10, and the factor is counted up
    // from it: 1 - 1/9 = 8/9, which gives about -1.1.
    EXPECT_EQ(std::get<int32_t>(r.from), -10);
    EXPECT_EQ(std::get<int32_t>(r.to), 0);
    EXPECT_NEAR(r.t, 1.0f - 1.0f / 9.0f, 1e-5f);
}

TEST(GUIAnimation, ByteKeyframesExtrapolateClamped) {
    const GUIAnimationOutput first(uint8_t(250)), second(uint8_t(200));
    // The arguments are the current keyframe, then the one before it. 250 + (250 - 200) = 300 is
    // clamped to 255; swapped, 200 - 50 = 150 fits.
    EXPECT_EQ(std::get<uint8_t>(GUIAnimation::GenerateNextOutputInSequence(first, second)), 255);
    EXPECT_EQ(std::get<uint8_t>(GUIAnimation::GenerateNextOutputInSequence(second, first)), 150);
    const GUIAnimationOutput colour(GUIAnimationRGB(250, 10, 100)), before(GUIAnimationRGB(200, 20, 100));
    // Channels are extrapolated separately: red reaches 300 and is clamped, green falls from 10 by
    // 10 to 0, and blue does not change.
    EXPECT_EQ(std::get<GUIAnimationRGB>(GUIAnimation::GenerateNextOutputInSequence(colour, before)),
              GUIAnimationRGB(255, 0, 100));
    test::LogCapture log;
    // uint32_t has no rule for a next value, so the current 9 comes back rather than 9 + 6 = 15,
    // with a log line.
    const GUIAnimationOutput word(uint32_t(9));
    EXPECT_EQ(std::get<uint32_t>(GUIAnimation::GenerateNextOutputInSequence(word, GUIAnimationOutput(uint32_t(3)))),
              9u);
    EXPECT_TRUE(log.Contains("Cannot generate next sequence output - unknown types. Returning current value."));
}

TEST(GUIAnimation, MismatchedKeyframeIsDropped) {
    GUIAnimation a(math::EasingType::LINEAR, false, Target::ALPHA, Mode::ABSOLUTE);
    // The first output fixes the type for the whole animation. Here that is int32_t, so the float
    // below is refused and the list stays as it was.
    ASSERT_TRUE(a.AddOutput(5));
    test::LogCapture log;
    EXPECT_FALSE(a.AddOutput(0.5f));
    EXPECT_TRUE(
        log.Contains("Could not add animation output due to type mismatch with existing outputs (got 3, expected 2)"));
    EXPECT_EQ(a.GetOutputs().size(), 1u);
}

TEST(GUIAnimationCurve, PointsLoadWithLinearSegments) {
    GUIAnimationCurve curve;
    // Each point is its position followed by its handle; a handle equal to the position bends
    // nothing. m_linear describes the segment that ends at the point, so it needs both ends
    // without a bend.
    Packet packet(cachegen::EncodeGUIAnimationCurve({{0, 0, 0.3f, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}}));
    ASSERT_TRUE(curve.LoadFromPacket(packet));
    ASSERT_EQ(curve.GetPoints().size(), 3u);
    EXPECT_FALSE(curve.GetPoints()[0].m_linear);
    EXPECT_FALSE(curve.GetPoints()[1].m_linear);  // the point before has a handle
    EXPECT_TRUE(curve.GetPoints()[2].m_linear);
    EXPECT_FLOAT_EQ(curve.Eval(0.75f), 0.75f);
    EXPECT_FLOAT_EQ(curve.Eval(1.0f), 1.0f);
    // This segment is bent by the first point's handle, so the test only bounds the value between
    // the segment's ends, 0 and 0.5.
    const float bent = curve.Eval(0.25f);
    EXPECT_GT(bent, 0.0f);
    EXPECT_LT(bent, 0.5f);

    GUIAnimationCurve single;
    Packet one(cachegen::EncodeGUIAnimationCurve({{0.2f, 0.7f, 0, 0}}));
    ASSERT_TRUE(single.LoadFromPacket(one));
    // With one point there is no segment, so its 0.7 holds both before and after its position at
    // 0.2.
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(single.Eval(t), 0.7f);

    test::LogCapture log;
    GUIAnimationCurve empty;
    Packet none(cachegen::EncodeGUIAnimationCurve({}));
    EXPECT_FALSE(empty.LoadFromPacket(none));
    Packet cut(cachegen::Bytes{2, 0, 0});
    EXPECT_FALSE(empty.LoadFromPacket(cut));
    // One capture spans both loads, so a count of 2 shows that each refusal logged its own line.
    EXPECT_EQ(log.Count("GUIAnimationCurve: dropping"), 2u);
}

TEST(GUIAnimationCurve, ValuesPastTwoAreClampedAndExtrapolated) {
    GUIAnimationCurve curve;
    // The curve ends at 5, which is clamped to 2. That is one whole keyframe step past the end, so
    // the pair is 10 and 20 with factor 1. Unclamped, the value would be 50 instead of 20.
    Packet packet(cachegen::EncodeGUIAnimationCurve({{0, 0, 0, 0}, {1, 5, 1, 5}}));
    ASSERT_TRUE(curve.LoadFromPacket(packet));
    GUIAnimation a(curve, Target::POSITION_X, Mode::ABSOLUTE);
    ASSERT_TRUE(a.AddOutput(0));
    ASSERT_TRUE(a.AddOutput(10));
    const GUIAnimationResult r = a.Evaluate(1.0f);
    EXPECT_EQ(std::get<int32_t>(r.from), 10);
    EXPECT_EQ(std::get<int32_t>(r.to), 20);
    EXPECT_FLOAT_EQ(r.t, 1.0f);
}

TEST(GUIAnimationRGB, Arithmetic) {
    const GUIAnimationRGB thousandths(2000, 1000, 500);
    // Per channel, 200 times 2, 1 and 0.5 gives 400, 200 and 100; only the first is clamped, to
    // FF.
    EXPECT_EQ(thousandths.EvalMultiply(0xC8C8C8), 0xFFC864u);
    // The middle is 127.5 and the fraction is dropped, not rounded.
    EXPECT_EQ(GUIAnimationRGB(0, 0, 0).Lerp(GUIAnimationRGB(0, 0, 255), 0.5f), GUIAnimationRGB(0, 0, 127));
    // 192 + 100 is clamped to FF, 192 stays C0, and 192 - 50 = 142 is 8E.
    EXPECT_EQ(GUIAnimationRGB(100, 0, -50).EvalAdd(0xC0C0C0), 0xFFC08Eu);
    // AsUint keeps the low eight bits of a channel, so -1 comes out as FF rather than 0.
    EXPECT_EQ(GUIAnimationRGB(-1, 2, 3).AsUint(), 0xFF0203u);
    EXPECT_EQ(GUIAnimationRGB(0x123456u), GUIAnimationRGB(0x12, 0x34, 0x56));
    EXPECT_EQ(GUIAnimationRGB(10, 20, 30).Delta(GUIAnimationRGB(20, 20, 0)), GUIAnimationRGB(-10, 0, 30));
    // Red moves by 16 from 250 and is clamped to FF, green does not change, and blue goes from 0
    // to 16.
    EXPECT_EQ(GUIAnimationRGB(250, 5, 0).EvalDelta(0x000000, 0x100010), 0xFF0510u);
}

}  // namespace
}  // namespace tvk::graphics
