#pragma once
// The cinematic camera's timed moves: a tween runs a number of cycles (one
// per logic tick) and gives its value at the eased fraction of them done; it
// then holds its end value. Position tweens move straight or along the
// circle through the start, a third point and the goal; rotation tweens turn
// one angle. A tween of 0 cycles is at its end at once. Logic thread only.
#include <cstdint>

namespace tvk::quellmark {

class CinemaCameraTween {
public:
    // Easing curves 1 to 27 come in threes (in, out, in-out) of sine,
    // quadratic, cubic, quartic, quintic, exponential, circular, back and
    // elastic; 0 is linear.
    static constexpr int32_t LINEAR = 0;
    static constexpr int32_t EASING_COUNT = 28;

    // An easing outside 0 to 27 is logged and eases linearly.
    CinemaCameraTween(int32_t cycles, int32_t easing);
    virtual ~CinemaCameraTween() = default;

    // One cycle more while any are left, and the alpha with it.
    void AdvanceCycle();
    // The eased fraction of done out of count cycles: exactly 0 at or before
    // the start and 1 at or after the end (1 for a count below 1); an easing
    // outside the curves is linear.
    static double CalculateEasedAlpha(int32_t done, int32_t count, int32_t easing);

    double GetAlpha() const { return m_alpha; }
    int32_t GetCycles() const { return m_cycles; }
    int32_t GetCyclesDone() const { return m_done; }
    int32_t GetEasing() const { return m_easing; }

protected:
    // start + alpha * (end - start), rounded half away from zero.
    static int32_t Interpolate(int32_t start, int32_t end, double alpha);

private:
    static int32_t CheckedEasing(int32_t easing);

    int32_t m_cycles;
    int32_t m_done = 0;
    int32_t m_easing;
    double m_alpha;
};

class CinemaCameraRotationTween final : public CinemaCameraTween {
public:
    CinemaCameraRotationTween(int32_t start, int32_t end, int32_t cycles, int32_t easing)
        : CinemaCameraTween(cycles, easing), m_start(start), m_end(end) {}

    int32_t GetValue() const { return Interpolate(m_start, m_end, GetAlpha()); }
    int32_t GetStart() const { return m_start; }
    int32_t GetEnd() const { return m_end; }

private:
    int32_t m_start;
    int32_t m_end;
};

// A position in fine units and a height (absolute, or above the ground: the
// owner knows which it asked for).
class CinemaCameraMovementTween : public CinemaCameraTween {
public:
    using CinemaCameraTween::CinemaCameraTween;
    virtual int32_t GetValueX() const = 0;
    virtual int32_t GetValueZ() const = 0;
    virtual int32_t GetValueHeight() const = 0;
};

class LinearMovementTween final : public CinemaCameraMovementTween {
public:
    LinearMovementTween(int32_t startX, int32_t startZ, int32_t startHeight, int32_t endX, int32_t endZ,
                        int32_t endHeight, int32_t cycles, int32_t easing)
        : CinemaCameraMovementTween(cycles, easing), m_startX(startX), m_startZ(startZ),
          m_startHeight(startHeight), m_endX(endX), m_endZ(endZ), m_endHeight(endHeight) {}

    int32_t GetValueX() const override { return Interpolate(m_startX, m_endX, GetAlpha()); }
    int32_t GetValueZ() const override { return Interpolate(m_startZ, m_endZ, GetAlpha()); }
    int32_t GetValueHeight() const override { return Interpolate(m_startHeight, m_endHeight, GetAlpha()); }

private:
    int32_t m_startX, m_startZ, m_startHeight;
    int32_t m_endX, m_endZ, m_endHeight;
};

// Along the arc of the circle through the initial point, the tertiary point
// and the goal (x and z), the way that passes the tertiary point; the height
// changes as in a straight move. Three points on one line have no circle:
// that is logged and the tween stays at the goal while its height moves.
class ArcMovementTween final : public CinemaCameraMovementTween {
public:
    ArcMovementTween(int32_t initialX, int32_t initialZ, int32_t initialHeight, int32_t goalX, int32_t goalZ,
                     int32_t goalHeight, int32_t tertiaryX, int32_t tertiaryZ, int32_t cycles, int32_t easing);

    int32_t GetValueX() const override;
    int32_t GetValueZ() const override;
    int32_t GetValueHeight() const override { return Interpolate(m_startHeight, m_goalHeight, GetAlpha()); }

    double GetCentreX() const { return m_centreX; }
    double GetCentreZ() const { return m_centreZ; }
    double GetRadius() const { return m_radius; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }

private:
    double Angle() const { return m_startAngle + GetAlpha() * (m_endAngle - m_startAngle); }

    int32_t m_startHeight;
    int32_t m_goalHeight;
    double m_centreX = 0.0;
    double m_centreZ = 0.0;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};

}  // namespace tvk::quellmark
