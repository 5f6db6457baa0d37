/*
 * Turns elapsed time into an offset and works that offset into a camera matrix. For the shakes
 * these are two steps: Update advances the phase and stores the offset, and Apply uses the stored
 * value without changing it. Position modes share one helper that shifts the translation row,
 * while rotation modes multiply the matrix on the right. Server forms are read whole into locals
 * before a field changes, so a short packet leaves the earlier values in place.
 */
#include "game/marrow5/camera/camera_effects.h"

#include <algorithm>
#include <cmath>

#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/random/c_random.h"
#include "math/scalar/angle_conversion.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

namespace {

// The pitch an old shake may turn the view to, above the horizontal.
constexpr float MIN_HORIZONTAL_ANGLE = 0.39269909262657166f;
constexpr float MAX_HORIZONTAL_ANGLE = 1.1780972480773926f;

// True when the mode moved the eye along an axis.
bool ApplyPosition(int mode, float offset, math::Matrix44T<float>& matrix) {
    // Modes 0 to 2 serve directly as the column in the translation row, so other values are turned
    // away before the index is used and the caller goes on to its rotation modes.
    if (mode < camera::POSITION_X || mode > camera::POSITION_Z) return false;
    matrix.m[3][unsigned(mode)] += offset;
    return true;
}

}  // namespace

// OldShake inherits this version; the true result keeps the call from counting as a failed read.
bool ICameraEffect::ProcessServerUpdate(PacketView&) {
    LOG_ERROR("Not implemented");
    return true;
}

namespace camera {

const char* ShakeModeString(int mode) {
    switch (mode) {
        case POSITION_X: return "POSITION_X";
        case POSITION_Y: return "POSITION_Y";
        case POSITION_Z: return "POSITION_Z";
        case ROTATION_X: return "ROTATION_X";
        case ROTATION_Y: return "ROTATION_Y";
        case ROTATION_Z: return "ROTATION_Z";
        default: return "Unknown";
    }
}

Shake::Shake(int id, ShakeMode mode, float amplitude, float rate)
    : ICameraEffect(SHAKE, id), m_mode(mode), m_amplitude(amplitude), m_rate(rate) {}

Shake::Shake(int id, PacketView& packet) : ICameraEffect(SHAKE, id) { ProcessServerUpdate(packet); }

bool Shake::ProcessServerUpdate(PacketView& packet) {
    const uint8_t mode = packet.g1();
    const float amplitude = packet.gFloat();
    const float rate = packet.gFloat();
    if (!packet.Ok()) return false;
    // The byte is not checked against the enum: a value above 5 is stored, and Apply then leaves
    // the matrix alone.
    m_mode = ShakeMode(mode);
    m_amplitude = amplitude;
    m_rate = rate;
    // Only the phase restarts; the previous offset stays in use until the next Update.
    m_position = 0.0f;
    return true;
}

void Shake::Update(float dt) {
    m_position += dt * m_rate;
    m_currentOffset = std::sin(m_position) * m_amplitude;
}

void Shake::Apply(math::Matrix44T<float>& matrix) {
    if (ApplyPosition(m_mode, m_currentOffset, matrix)) return;
    switch (m_mode) {
        case ROTATION_X: matrix *= math::Matrix33RotationX(m_currentOffset); break;
        case ROTATION_Y: matrix *= math::Matrix33RotationY(m_currentOffset); break;
        case ROTATION_Z: matrix *= math::Matrix33RotationZ(m_currentOffset); break;
        default: break;
    }
}

void Shake::ToString(fixed_string<256>& out) const {
    out.sprintf("Shake (mode=%s, amp=%f, rate=%f, pos=%f)", ShakeModeString(m_mode), double(m_amplitude),
                double(m_rate), double(m_position));
}

OldShake::OldShake(ShakeMode mode, float amplitude, float rate, float position, float random)
    : ICameraEffect(OLD_SHAKE, mode), m_amplitude(amplitude), m_rate(rate), m_position(position), m_random(random) {}

shared_ptr<OldShake> OldShake::Create(ShakeMode mode, float amplitude, float rate, float position, float random) {
    if (mode == ROTATION_Z) {
        LOG_ERROR("OldShake: Old camera shake system doesn't support z-axis rotation.");
        return {};
    }
    return make_shared<OldShake>(mode, amplitude, rate, position, random);
}

void OldShake::Update(float dt) {
    m_position += dt * m_rate;
    const float r = math::frand(1.0f);
    // The jitter spans 2 * m_random + 1 units, starting m_random below the sine. With a sine term
    // of 10 and m_random 2, r = 0 gives 8 and r = 0.9 gives 12.5. An m_random of 0 still leaves a
    // span of one unit.
    m_currentOffset = std::sin(m_position) * m_amplitude - m_random + r * (2.0f * m_random + 1.0f);
}

void OldShake::Apply(math::Matrix44T<float>& matrix) {
    const int mode = GetEffectID();
    if (ApplyPosition(mode, m_currentOffset, matrix)) return;
    // The cast drops the fraction, so an offset between -1 and 1 turns nothing, while the position
    // modes use it unrounded.
    const float a = math::conversion::TorvikAngleToRadians(int(m_currentOffset));
    if (mode == ROTATION_X) {
        // The old shakes' rotation modes turn about the other axis.
        matrix *= math::Matrix33RotationY(a);
        return;
    }
    if (mode == ROTATION_Y) {
        // Turn about x, reduced so that the view's pitch stays within limits.
        math::Matrix44T<float> rotation = matrix;
        // With the translation row reset, LOOK is only turned and not shifted by the eye's
        // position.
        rotation.m[3] = math::Vector4T<float>::IDENTITY;
        math::Vector3T<float> view = math::Vector3T<float>::LOOK;
        view *= rotation;
        view.Normalize();
        math::Vector3T<float> flat = view;
        flat.y = 0.0f;
        flat.Normalize();
        // Rounding can push the dot product just past 1, where acos would give NaN.
        const float pitch = std::acos(std::clamp(math::Vector3Dot(flat, view), -1.0f, 1.0f));
        // Inside the limits theta is simply a. With pitch 0.5 and a = 0.2 the wanted 0.3 is raised
        // to about 0.393, so theta is only about 0.107. A pitch already outside the limits is
        // pulled back even when a is 0.
        const float theta = pitch - std::clamp(pitch - a, MIN_HORIZONTAL_ANGLE, MAX_HORIZONTAL_ANGLE);
        matrix *= math::Matrix33RotationX(theta);
        return;
    }
    LOG_ERROR("Unhandled OldShake mode %d", mode);
}

void OldShake::ToString(fixed_string<256>& out) const {
    out.sprintf("OldShake (mode=%s, amp=%f, rate=%f, pos=%f, rand=%f)", ShakeModeString(GetEffectID()),
                double(m_amplitude), double(m_rate), double(m_position), double(m_random));
}

ZTilt::ZTilt(int id, PacketView& packet) : ICameraEffect(Z_TILT, id) { ProcessServerUpdate(packet); }

bool ZTilt::ProcessServerUpdate(PacketView& packet) {
    const float angle = packet.gFloat();
    if (!packet.Ok()) return false;
    m_angle = angle;
    return true;
}

void ZTilt::Apply(math::Matrix44T<float>& matrix) { matrix *= math::Matrix33RotationZ(m_angle); }

void ZTilt::ToString(fixed_string<256>& out) const { out.sprintf("ZTitle (%f)", double(m_angle)); }

}  // namespace camera
}  // namespace tvk::game
