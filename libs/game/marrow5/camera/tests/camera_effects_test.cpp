/*
 * Drives the camera effects on their own, without a camera. A test builds a shake or a tilt, moves
 * a shake's phase on with Update, then looks at the offset, at the matrix that Apply changes in
 * place, or at the printed text. Update has to run before Apply for a shake to show: a new Shake
 * starts at phase 0, where its offset is 0. Server forms are written as short byte records and
 * read back through a PacketView, by a constructor or by ProcessServerUpdate.
 */
#include "game/marrow5/camera/camera_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "math/matrix/matrix33.h"

namespace tvk::game::camera {
namespace {

using M = math::Matrix44T<float>;
// Used as a rate, this brings the phase to pi/2 after one second, where the offset peaks at the
// full amplitude.
constexpr float kHalfPi = 1.5707964f;

// The tolerance is absolute and per element; a difference of exactly eps still counts as equal.
bool Same(const M& a, const M& b, float eps = 1e-5f) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > eps) return false;
    return true;
}

// Relies on a default matrix being the identity, as nothing but the fourth row, which holds the
// translation, is written.
M Translated(float x, float y, float z) {
    M m;
    m.m[3] = {x, y, z, 1.0f};
    return m;
}

TEST(CameraEffects, PositionShakeMovesTheTranslationAlongItsAxis) {
    const struct {
        ShakeMode mode;
        M expected;
    } kCases[] = {{POSITION_X, Translated(11, 2, 3)}, {POSITION_Y, Translated(1, 12, 3)},
                  {POSITION_Z, Translated(1, 2, 13)}};
    for (const auto& c : kCases) {
        Shake shake(4, c.mode, 10.0f, kHalfPi);
        shake.Update(1.0f);  // the phase reaches pi/2
        EXPECT_NEAR(shake.GetCurrentOffset(), 10.0f, 1e-5f);
        // For POSITION_Y the start (1, 2, 3) becomes (1, 2 + 10, 3); the other two axes must not
        // move.
        M m = Translated(1, 2, 3);
        shake.Apply(m);
        EXPECT_TRUE(Same(m, c.expected)) << ShakeModeString(c.mode);
    }
}

TEST(CameraEffects, RotationShakesAndTiltsMultiplyTheMatrix) {
    const float angle = 0.3f;
    const struct {
        ShakeMode mode;
        math::Matrix33T<float> rotation;
    } kCases[] = {{ROTATION_X, math::Matrix33RotationX(angle)},
                  {ROTATION_Y, math::Matrix33RotationY(angle)},
                  {ROTATION_Z, math::Matrix33RotationZ(angle)}};
    for (const auto& c : kCases) {
        Shake shake(1, c.mode, angle, kHalfPi);
        shake.Update(1.0f);
        // The translation is not zero on purpose: multiplying from the right turns the fourth row
        // too, so a wrong multiplication order would show here.
        M m = Translated(5, 6, 7), expected = m;
        expected *= c.rotation;
        shake.Apply(m);
        EXPECT_TRUE(Same(m, expected)) << ShakeModeString(c.mode);
    }
    ZTilt tilt(2, angle);
    M m = Translated(5, 6, 7), expected = m;
    expected *= math::Matrix33RotationZ(angle);
    tilt.Apply(m);
    EXPECT_TRUE(Same(m, expected));
    ZTilt level(3, 0.0f);
    M still = Translated(5, 6, 7);
    level.Apply(still);
    EXPECT_TRUE(Same(still, Translated(5, 6, 7)));
}

TEST(CameraEffects, ShakeWithoutRateStaysStill) {
    Shake shake(1, POSITION_Y, 50.0f, 0.0f);
    // The phase grows by rate x dt, which is 0 each time, so the amplitude of 50 never shows and
    // an exact comparison with 0 holds.
    for (int i = 0; i < 10; ++i) shake.Update(0.02f);
    EXPECT_EQ(shake.GetCurrentOffset(), 0.0f);
}

TEST(CameraEffects, ServerFormsAreReadAndRefusedWhenShort) {
    // One mode byte and two floats, amplitude before rate: 1 + 4 + 4 = 9 bytes, the position
    // expected after reading.
    const std::vector<uint8_t> shakeBytes = cachegen::ConfigRecordWriter().P1(ROTATION_Y).PFloat(2.5f).PFloat(4.0f).Finish(false);
    PacketView view(shakeBytes.data(), shakeBytes.size());
    Shake shake(9, view);
    EXPECT_EQ(view.GetPos(), 9u);
    EXPECT_EQ(shake.GetMode(), ROTATION_Y);
    EXPECT_EQ(shake.GetAmplitude(), 2.5f);
    EXPECT_EQ(shake.GetRate(), 4.0f);
    // Takes the phase to 0.5 x 4 = 2, so that finding 0 after the update proves a reset.
    shake.Update(0.5f);
    // An update restarts the phase.
    PacketView again(shakeBytes.data(), shakeBytes.size());
    EXPECT_TRUE(shake.ProcessServerUpdate(again));
    EXPECT_EQ(shake.GetPosition(), 0.0f);
    // One byte short of nine: the rate is incomplete, so the whole update is refused.
    PacketView cut(shakeBytes.data(), 8);
    EXPECT_FALSE(shake.ProcessServerUpdate(cut));
    EXPECT_EQ(shake.GetAmplitude(), 2.5f);

    const std::vector<uint8_t> tiltBytes = cachegen::ConfigRecordWriter().PFloat(0.25f).Finish(false);
    PacketView tiltView(tiltBytes.data(), tiltBytes.size());
    ZTilt tilt(1, tiltView);
    EXPECT_EQ(tilt.GetAngle(), 0.25f);
    PacketView shortTilt(tiltBytes.data(), 3);
    EXPECT_FALSE(tilt.ProcessServerUpdate(shortTilt));
    EXPECT_EQ(tilt.GetAngle(), 0.25f);
}

TEST(CameraEffects, OldShakeJittersAndRefusesZRotation) {
    test::LogCapture log;
    EXPECT_EQ(OldShake::Create(ROTATION_Z, 1, 1, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("OldShake: Old camera shake system doesn't support z-axis rotation."));
    // With amplitude 0 the wave adds nothing; what is left of the offset must stay between 0 and 1
    // on every tick.
    shared_ptr<OldShake> shake = OldShake::Create(POSITION_X, 0, 1, 0, 0);
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetEffectID(), int(POSITION_X));
    for (int i = 0; i < 200; ++i) {
        shake->Update(0.02f);
        EXPECT_GE(shake->GetCurrentOffset(), 0.0f);
        EXPECT_LE(shake->GetCurrentOffset(), 1.0f);
    }
    // The base form of a server update reads nothing.
    const uint8_t bytes[] = {1, 2, 3};
    PacketView view(bytes, sizeof(bytes));
    EXPECT_TRUE(shake->ProcessServerUpdate(view));
    EXPECT_EQ(view.GetPos(), 0u);
    EXPECT_TRUE(log.Contains("Not implemented"));
}

TEST(CameraEffects, OldShakePitchTurnStaysWithinTheLimits) {
    // A view pitched down by 0.5 rad; a shake of 2000 units (about 0.77 rad)
    // would push it past the lower limit of pi/8: it turns only to the limit.
    // (The camera's matrix holds the view's inverse turn: a pitch p is RotationX(-p).)
    const float pitch = 0.5f;
    M m;
    m *= math::Matrix33RotationX(-pitch);
    OldShake shake(ROTATION_Y, 0, 0, 0, 0);
    M expected = m;
    shake.Apply(expected);  // offset 0: no turn
    EXPECT_TRUE(Same(expected, m));
    OldShake big(ROTATION_Y, 2000, kHalfPi, 0, 0);
    big.Update(1.0f);
    ASSERT_GT(big.GetCurrentOffset(), 1999.0f);
    M turned = m;
    big.Apply(turned);
    // Turning the unit look vector makes its y the sine of the pitch, so asin gives the pitch
    // back; fabs leaves the sign out of the check.
    math::Vector3T<float> view = math::Vector3T<float>::LOOK;
    view *= turned;
    EXPECT_NEAR(std::asin(std::fabs(view.y)), 0.39269909f, 1e-3f);
}

TEST(CameraEffects, TextsNameTheEffect) {
    fixed_string<256> text;
    Shake(1, POSITION_Y, 2, 3).ToString(text);
    EXPECT_STREQ(text.c_str(), "Shake (mode=POSITION_Y, amp=2.000000, rate=3.000000, pos=0.000000)");
    OldShake(ROTATION_X, 1, 2, 3, 4).ToString(text);
    EXPECT_STREQ(text.c_str(), "OldShake (mode=ROTATION_X, amp=1.000000, rate=2.000000, pos=3.000000, rand=4.000000)");
    ZTilt(1, 0.5f).ToString(text);
    EXPECT_STREQ(text.c_str(), "ZTitle (0.500000)");
    EXPECT_STREQ(ShakeModeString(6), "Unknown");
    EXPECT_STREQ(ShakeModeString(-1), "Unknown");
    test::LogCapture log;
    M m;
    // The constructor accepts a mode that Apply cannot handle, so the complaint comes at Apply, as
    // a log line.
    OldShake(ShakeMode(5), 1, 1, 0, 0).Apply(m);
    EXPECT_TRUE(log.Contains("Unhandled OldShake mode 5"));
}

}  // namespace
}  // namespace tvk::game::camera
