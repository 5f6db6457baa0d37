#pragma once
// Disturbances applied to the finished camera matrix: shakes that oscillate
// the eye along an axis or turn the view about one, the old camera's jittery
// shakes, and a constant roll. The camera owns them in a map keyed by their
// identifier and advances each once per logic tick.
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "math/matrix/matrix44.h"
#include "tvl/string/fixed_string.h"

namespace tvk::game {

class ICameraEffect {
public:
    enum Type : int32_t { OLD_SHAKE = -1, SHAKE = 0, Z_TILT = 1 };

    ICameraEffect(Type type, int32_t id) : m_type(type), m_id(id) {}
    virtual ~ICameraEffect() = default;
    virtual void Update(float dt) = 0;
    virtual void Apply(math::Matrix44T<float>& matrix) = 0;
    // Reads the effect's server form; false when the bytes do not hold it.
    // Effects without one report it and read nothing.
    virtual bool ProcessServerUpdate(PacketView& packet);
    virtual void ToString(fixed_string<256>& out) const = 0;

    Type GetType() const { return m_type; }
    int32_t GetEffectID() const { return m_id; }

private:
    Type m_type;
    int32_t m_id;
};

namespace camera {

enum ShakeMode : int32_t { POSITION_X = 0, POSITION_Y = 1, POSITION_Z = 2, ROTATION_X = 3, ROTATION_Y = 4, ROTATION_Z = 5 };
const char* ShakeModeString(int mode);

class Shake final : public ICameraEffect {
public:
    Shake(int id, ShakeMode mode, float amplitude, float rate);
    // Reads its data at once; a short packet leaves it still.
    Shake(int id, PacketView& packet);

    void Update(float dt) override;
    void Apply(math::Matrix44T<float>& matrix) override;
    // Mode byte, amplitude and rate (9 bytes); restarts the phase.
    bool ProcessServerUpdate(PacketView& packet) override;
    void ToString(fixed_string<256>& out) const override;

    ShakeMode GetMode() const { return m_mode; }
    float GetAmplitude() const { return m_amplitude; }
    float GetRate() const { return m_rate; }
    float GetPosition() const { return m_position; }
    float GetCurrentOffset() const { return m_currentOffset; }

private:
    ShakeMode m_mode = POSITION_X;
    float m_amplitude = 0.0f;
    float m_rate = 0.0f;
    float m_position = 0.0f;
    float m_currentOffset = 0.0f;
};

// The old camera's shake: its mode is its identifier, its offsets carry a
// random jitter and its turns are in whole angle units.
class OldShake final : public ICameraEffect {
public:
    OldShake(ShakeMode mode, float amplitude, float rate, float position, float random);
    // Refuses ROTATION_Z (logged), which the old shakes never supported.
    static shared_ptr<OldShake> Create(ShakeMode mode, float amplitude, float rate, float position, float random);

    void Update(float dt) override;
    void Apply(math::Matrix44T<float>& matrix) override;
    void ToString(fixed_string<256>& out) const override;

    float GetCurrentOffset() const { return m_currentOffset; }

private:
    float m_amplitude;
    float m_rate;
    float m_position;
    float m_random;
    float m_currentOffset = 0.0f;
};

class ZTilt final : public ICameraEffect {
public:
    ZTilt(int id, float angle) : ICameraEffect(Z_TILT, id), m_angle(angle) {}
    ZTilt(int id, PacketView& packet);

    void Update(float) override {}
    void Apply(math::Matrix44T<float>& matrix) override;
    // The angle in radians (one float).
    bool ProcessServerUpdate(PacketView& packet) override;
    void ToString(fixed_string<256>& out) const override;
    float GetAngle() const { return m_angle; }

private:
    float m_angle = 0.0f;
};

}  // namespace camera
}  // namespace tvk::game
