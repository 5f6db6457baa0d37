/*
 * Runs a whole camera from both sides: by client calls such as SetPositionPoint, and by server
 * updates that Feed wraps in a packet. Modes come first, because choosing one makes the manager
 * that later takes the point or the server's data; the camera builds its matrix once both the
 * look-at and the position manager are ready. The flag given to CameraUpdateWriter decides who is
 * in control afterwards, and with false the client's setters are refused and logged. Refusals are
 * checked twice, by the captured log text and by the state that must not have changed.
 */
#include "game/marrow5/camera/game_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cachegen/camera_encoder.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::CameraUpdateWriter;
using V = CameraVector;
constexpr const char* kWrongLength = "ProcessServerUpdate: Read incorrect number of bytes.";

// The lookup passed in finds no entity for any request, so tests that need a ready camera use the
// point modes.
Camera NewCamera() { return Camera([](CameraTrackableType, int) { return shared_ptr<Entity>(); }); }

// Feeds one update of `length` bytes (its own size when -1) after a 2-byte
// lead-in and returns where the packet went on.
uint64_t Feed(Camera& camera, const std::vector<uint8_t>& update, int length = -1, bool* ok = nullptr) {
    // Starting at position 2 rather than 0 shows that the camera counts from where the packet
    // stands, not from its beginning.
    std::vector<uint8_t> bytes {0xAA, 0xBB};
    bytes.insert(bytes.end(), update.begin(), update.end());
    // Gives a wrong length one real byte to run into, so that an overrun by one is caught by the
    // byte count and not by the packet's end.
    bytes.push_back(0xCC);  // the next message
    Packet packet(bytes);
    packet.SetPos(2);
    const bool read = camera.ProcessServerUpdate(packet, uint32_t(length < 0 ? update.size() : size_t(length)));
    if (ok) *ok = read;
    return packet.GetPos();
}

TEST(Camera, FreshCameraIsNotReady) {
    Camera camera = NewCamera();
    test::LogCapture log;
    EXPECT_FALSE(camera.Ready());
    math::Matrix44T<float> m;
    EXPECT_FALSE(camera.GetCameraMatrix(m));
    EXPECT_TRUE(log.Contains("Camera.getCameraMatrix: lookat or position manager is not ready!"));
    EXPECT_EQ(camera.GetYAngle(), 0.0);
    // Filled with other values first, so the check below proves that the failing call resets its
    // output to the default quaternion.
    CameraQuaternion q(1, 2, 3, 4);
    EXPECT_FALSE(camera.GetOrientationOffset(q));
    EXPECT_EQ(q, CameraQuaternion());
    EXPECT_EQ(camera.GetLookatMode(), LookatMode::ENTITY);
    EXPECT_EQ(camera.GetFarPlane(nullptr), 12288.0);
    EXPECT_EQ(camera.GetNearPlane(), 115.0);
}

TEST(Camera, ModesMakeTheirManagersAndRefuseUnknownOnes) {
    Camera camera = NewCamera();
    test::LogCapture log;
    camera.SetLookatMode(LookatMode::POINT, false);
    const ILookatManager* point = camera.GetLookatManager().get();
    ASSERT_NE(point, nullptr);
    // An unknown mode must leave the manager in place; comparing the pointer shows that it was not
    // even made anew.
    camera.SetLookatMode(LookatMode(7), true);
    EXPECT_TRUE(log.Contains("Camera.setLookatMode: unknown mode 7"));
    EXPECT_EQ(camera.GetLookatManager().get(), point);
    camera.SetPositionMode(PositionMode(-1), true);
    EXPECT_TRUE(log.Contains("Camera.setPositionMode: unknown mode -1"));
    const struct {
        PositionMode mode;
        bool spline;
    } kPositions[] = {{PositionMode::POINT, false},
                      {PositionMode::ENTITY, false},
                      {PositionMode::SPLINE_TRAPEZIUMSPEEDPROFILE, true},
                      {PositionMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE, true}};
    for (const auto& c : kPositions) {
        camera.SetPositionMode(c.mode, false);
        EXPECT_EQ(camera.GetPositionManager()->GetMode(), c.mode);
        EXPECT_EQ(camera.GetPositionManager()->IsSpline(), c.spline);
    }
    // Under server control the client may not switch.
    Feed(camera, CameraUpdateWriter(false).Finish());
    EXPECT_FALSE(camera.IsClientControlled());
    // The false marks a client call. The mode stays POINT, as set at the start of the test,
    // because the server has taken control.
    camera.SetLookatMode(LookatMode::ENTITY, false);
    EXPECT_TRUE(log.Contains("Camera: client-driven call to setLookatMode, but server is in control of camera."));
    EXPECT_EQ(camera.GetLookatMode(), LookatMode::POINT);
}

TEST(Camera, UpdateLengthIsCheckedAndThePacketGoesOnAtItsEnd) {
    const struct {
        const char* what;
        std::vector<uint8_t> update;
        int length;
        bool ok;
    } kCases[] = {
        {"flags only", CameraUpdateWriter(false).Finish(), 1, true},
        {"one byte too many", CameraUpdateWriter(false).Finish(), 2, false},
        {"skipped four bytes", CameraUpdateWriter(true).Skipped(0xDEADBEEF).Finish(), -1, true},
        {"field cut short", CameraUpdateWriter(true).Planes(200, 9000).Finish(), 6, false},
        {"longer than the packet", CameraUpdateWriter(true).Finish(), 50, false},
    };
    // Take the length of 2 for a one-byte update: one byte is used, the count is wrong and the
    // update fails, yet the packet still goes on at 2 + 2 = 4, so the next read starts where the
    // sender's length says.
    for (const auto& c : kCases) {
        Camera camera = NewCamera();
        test::LogCapture log;
        bool ok = false;
        const uint64_t next = Feed(camera, c.update, c.length, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(log.Contains(kWrongLength), !c.ok) << c.what;
        // At the update's end, or at the packet's end when the length overran it.
        const uint64_t end = 2u + uint64_t(c.length < 0 ? c.update.size() : size_t(c.length));
        // The 3 is the two lead-in bytes plus the trailing one, so the second value is the
        // packet's full size. A length of 50 would end at 52 and is held to that size.
        EXPECT_EQ(next, std::min<uint64_t>(end, c.update.size() + 3)) << c.what;
        // The cut-short case carries a near plane of 200; still finding 115 shows that fields read
        // before the failure are not kept.
        EXPECT_EQ(camera.GetNearPlane(), 115.0) << c.what;  // a cut-off update applies nothing
    }
}

TEST(Camera, ServerTuningIsStored) {
    Camera camera = NewCamera();
    const std::vector<uint8_t> update = CameraUpdateWriter(true)
                                            .LookatMaxSpeed({1, 2, 3})
                                            .PositionAcceleration({4, 5, 6})
                                            .Planes(50, 9000)
                                            .FieldOfView(1.0f, 0.5f)
                                            .ProjectionMode(3)
                                            .CollisionFlags(2)
                                            .AccelerationDistance(7, 2.5f)
                                            .LinearMovementMode(2)
                                            .Springs({1, 1, 1}, {2, 2, 2}, 3, 4)
                                            .AngularLookatInterpolant(0.25f)
                                            .AngularPositionInterpolant(0.75f)
                                            .Finish();
    bool ok = false;
    Feed(camera, update, -1, &ok);
    ASSERT_TRUE(ok);
    // The numbers in this test are exact in binary, so they survive the trip through floats and
    // can be compared without a tolerance.
    EXPECT_EQ(camera.GetLinearLookatMaxSpeed(), (V {1, 2, 3}));
    EXPECT_EQ(camera.GetLinearPositionAcceleration(), (V {4, 5, 6}));
    // The server's 50 is raised to 115, whereas a client call to SetNearPlane may go lower.
    EXPECT_EQ(camera.GetNearPlane(), 115.0);  // never below 115
    EXPECT_EQ(camera.GetFarPlane(nullptr), 12288.0);  // marked dirty: taken from the world again
    EXPECT_EQ(camera.GetHorizontalFOV(), 1.0);
    EXPECT_EQ(camera.GetProjectionMode(), 3);
    EXPECT_EQ(camera.GetLinearMovementMode(), LinearMovement::SPRING_CAMERA_SPACE);
    EXPECT_EQ(camera.GetAngularLookatInterpolant(), 0.25);
    EXPECT_EQ(camera.GetAngularPositionInterpolant(), 0.75);
}

TEST(Camera, EffectListCreatesUpdatesAndRemoves) {
    Camera camera = NewCamera();
    // The arguments are 1 to add or update, the effect's id, its kind (0 a shake, 1 a tilt) and
    // the data for that kind. A leading 0 removes the id and needs no data.
    Feed(camera, CameraUpdateWriter(true).Effect(1, 5, 0, cachegen::EncodeCameraShake(1, 10, 2)).Finish());
    auto* shake = static_cast<camera::Shake*>(camera.GetEffect(5));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetType(), ICameraEffect::SHAKE);
    EXPECT_EQ(shake->GetAmplitude(), 10.0f);
    // The same entry again updates the shake in place, whatever the kind byte says.
    Feed(camera, CameraUpdateWriter(true).Effect(1, 5, 1, cachegen::EncodeCameraShake(2, 20, 3)).Finish());
    // The address is unchanged, so the pointer taken above may still be used after the update.
    EXPECT_EQ(camera.GetEffect(5), shake);
    EXPECT_EQ(shake->GetAmplitude(), 20.0f);
    EXPECT_EQ(shake->GetMode(), camera::POSITION_Z);
    // Two entries in one update: the tilt 6 is added and the shake 5 removed. The pointer to the
    // shake must not be used from here on.
    Feed(camera, CameraUpdateWriter(true).Effect(1, 6, 1, cachegen::EncodeCameraTilt(0.5f)).Effect(0, 5).Finish());
    EXPECT_EQ(camera.GetEffect(5), nullptr);
    ASSERT_NE(camera.GetEffect(6), nullptr);
    EXPECT_EQ(camera.GetEffect(6)->GetType(), ICameraEffect::Z_TILT);
    // An unknown kind reads nothing: its would-be data is left over.
    test::LogCapture log;
    bool ok = true;
    Feed(camera, CameraUpdateWriter(true).Effect(1, 8, 9, {1, 2, 3}).Finish(), -1, &ok);
    // The three data bytes stay unread, so the count falls short of the length and the update as a
    // whole reports failure.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains(kWrongLength));
    EXPECT_EQ(camera.GetEffect(8), nullptr);
    // Starting a timed move empties the effect list, here the tilt 6 that was still in it.
    camera.TimedMovement(V {}, V {}, 0, -1);
    EXPECT_EQ(camera.GetEffectCount(), 0u);
    EXPECT_TRUE(camera.DoingTimedMove());
}

TEST(Camera, PlanesAndFieldOfView) {
    Camera camera = NewCamera();
    // Zero stands for the default of 115; another value, such as the 40 below, is taken as it is.
    camera.SetNearPlane(0);
    EXPECT_EQ(camera.GetNearPlane(), 115.0);
    camera.SetNearPlane(40);
    EXPECT_EQ(camera.GetNearPlane(), 40.0);
    camera.SetAspectRatio(1.5f);
    EXPECT_EQ(camera.GetFOVScaling(), 1.0f);
    // Both results fit the aspect ratio divided by 16/9 and held to at least 1: 1.5 gives 0.84 and
    // so 1, while 2.0 gives 1.125.
    camera.SetAspectRatio(2.0f);
    EXPECT_EQ(camera.GetFOVScaling(), 1.125f);
    camera.SetFieldOfView(1.0f, 1.2f);
    camera.SetPositionMode(PositionMode::POINT, false);
    EXPECT_FLOAT_EQ(float(camera.GetVerticalFOV()), 1.0f);
    camera.SetPositionMode(PositionMode::ENTITY, false);
    // Entity mode divides by the scaling, 1.0 / 1.125 or about 0.889, where point mode left the
    // value alone. The mode therefore has to be set before the angle is read.
    EXPECT_FLOAT_EQ(float(camera.GetVerticalFOV()), 1.0f / 1.125f);
}

TEST(Camera, PointCameraMovesAndBuildsItsMatrix) {
    Camera camera = NewCamera();
    camera.SetPositionMode(PositionMode::POINT, false);
    camera.SetLookatMode(LookatMode::POINT, false);
    camera.LockCamera();  // not an entity camera: nothing happens
    EXPECT_FALSE(camera.CamLocked());
    // Both points are needed before Ready holds; these first ones give the managers a place to
    // start from.
    camera.SetPositionPoint(CoordFine(0, 0.0f, 1000.0f, 0.0f));
    camera.SetLookatPoint(CoordFine(0, 0.0f, 0.0f, 2000.0f));
    ASSERT_TRUE(camera.Ready());
    // Infinite acceleration: the next tick lands on the new destination.
    camera.SetPositionPoint(CoordFine(0, 500.0f, 1000.0f, 0.0f));
    // No acceleration has been set, so the default one is at work and a single tick covers the
    // whole 500 units.
    camera.Update(0.02f, nullptr, nullptr, 0, 0);
    V eye;
    ASSERT_TRUE(camera.GetCameraPosition(eye));
    EXPECT_EQ(eye, (V {500, 1000, 0}));
    math::Matrix44T<float> m;
    ASSERT_TRUE(camera.GetCameraMatrix(m));
    // The eye lies at the view's origin.
    math::Vector3T<float> p(500, 1000, 0);
    p *= m;
    // The tolerance is wide because coordinates around 1000 leave a float few digits after the
    // rotation and translation cancel out.
    EXPECT_NEAR(p.Length(), 0.0f, 1e-2f);
    // A tilt turns the matrix after the look-at.
    camera.AddEffect(make_shared<camera::ZTilt>(1, 0.5f));
    math::Matrix44T<float> tilted;
    ASSERT_TRUE(camera.GetCameraMatrix(tilted));
    // GetMatrixBeforeEffects still gives the look-at matrix without the tilt, which is why the two
    // differ.
    EXPECT_NE(tilted.m[0].x, camera.GetMatrixBeforeEffects().m[0].x);
    V view;
    ASSERT_TRUE(camera.GetViewVector(view));
    // The vector is normalised: the look-at point is about 2291 units from the eye, yet the length
    // is 1.
    EXPECT_NEAR(view.Length(), 1.0, 1e-9);
}

TEST(Camera, ServerSwitchesModesAndFeedsTheManagers) {
    Camera camera = NewCamera();
    // Modes and data travel in one update. A fresh camera has no managers, so the modes must take
    // effect first or the points would have nowhere to go.
    const std::vector<uint8_t> update = CameraUpdateWriter(false)
                                            .LookatMode(0)
                                            .PositionMode(0)
                                            .LookatData(cachegen::EncodeCameraPoint(0, 0, 4000))
                                            .PositionData(cachegen::EncodeCameraPoint(128, 256, 0))
                                            .Finish();
    bool ok = false;
    Feed(camera, update, -1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(camera.GetPositionMode(), PositionMode::POINT);
    ASSERT_TRUE(camera.Ready());
    V destination;
    camera.GetPositionManager()->GetDestinationPosition(destination);
    EXPECT_EQ(destination, (V {128, 256, 0}));
    test::LogCapture log;
    camera.SetPositionPoint(CoordFine(0, 1.0f, 1.0f, 1.0f));  // server in control: refused
    EXPECT_TRUE(log.Contains("SetPositionPoint - client not in control of camera"));
    // The destination is read again to show that the refused (1, 1, 1) did not replace the
    // server's point.
    camera.GetPositionManager()->GetDestinationPosition(destination);
    EXPECT_EQ(destination, (V {128, 256, 0}));
}

}  // namespace
}  // namespace tvk::game
