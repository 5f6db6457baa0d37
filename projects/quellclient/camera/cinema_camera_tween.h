#pragma once
// The cinematic camera's timed moves: a tween runs a number of cycles (one
// per logic tick) and gives its value at the eased fraction of them done; it
// then holds its end value. Position tweens move straight or along a curve
// bent towards a third point; rotation tweens turn one angle. A tween of 0
// cycles is at its end at once.
#include <cstdint>

namespace tvk::quellmark {

class CinemaCameraTween {
public:
    // The server's easing byte; any other value eases linearly.
    enum class Easing : int32_t {
        LINEAR = 0,
        EASE_IN = 1,      // starts slowly: the square of the fraction
        EASE_OUT = 2,     // ends slowly: the mirror of EASE_IN
        EASE_IN_OUT = 3,  // slow at both ends: EASE_IN, then EASE_OUT
    };

    CinemaCameraTween(int32_t cycles, Easing easing);
    virtual ~CinemaCameraTween() = default;

    // One cycle more while any are left, and the alpha with it.
    void AdvanceCycle();
    // The eased fraction 0 to 1 of done out of count cycles (1 for a count
    // below 1).
    static double CalculateEasedAlpha(int32_t done, int32_t count, Easing easing);

    double GetAlpha() const { return m_alpha; }
    int32_t GetCycles() const { return m_cycles; }
    int32_t GetCyclesDone() const { return m_done; }
    Easing GetEasing() const { return m_easing; }

protected:
    // start + alpha * (end - start), rounded half away from zero.
    static int32_t Interpolate(int32_t start, int32_t end, double alpha);

private:
    int32_t m_cycles;
    int32_t m_done = 0;
    Easing m_easing;
    double m_alpha;
};

class CinemaCameraRotationTween final : public CinemaCameraTween {
public:
    CinemaCameraRotationTween(int32_t start, int32_t end, int32_t cycles, Easing easing)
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
                        int32_t endHeight, int32_t cycles, Easing easing)
        : CinemaCameraMovementTween(cycles, easing), m_startX(startX), m_startZ(startZ),
          m_startHeight(startHeight), m_endX(endX), m_endZ(endZ), m_endHeight(endHeight) {}

    int32_t GetValueX() const override { return Interpolate(m_startX, m_endX, GetAlpha()); }
    int32_t GetValueZ() const override { return Interpolate(m_startZ, m_endZ, GetAlpha()); }
    int32_t GetValueHeight() const override { return Interpolate(m_startHeight, m_endHeight, GetAlpha()); }

private:
    int32_t m_startX, m_startZ, m_startHeight;
    int32_t m_endX, m_endZ, m_endHeight;
};

// Along the quadratic curve from the start to the end whose middle is
// pulled towards the third point (x and z); the height changes as in a
// straight move.
class ArcMovementTween final : public CinemaCameraMovementTween {
public:
    ArcMovementTween(int32_t startX, int32_t startZ, int32_t startHeight, int32_t endX, int32_t endZ,
                     int32_t endHeight, int32_t thirdX, int32_t thirdZ, int32_t cycles, Easing easing)
        : CinemaCameraMovementTween(cycles, easing), m_startX(startX), m_startZ(startZ),
          m_startHeight(startHeight), m_endX(endX), m_endZ(endZ), m_endHeight(endHeight), m_thirdX(thirdX),
          m_thirdZ(thirdZ) {}

    int32_t GetValueX() const override { return Curve(m_startX, m_thirdX, m_endX); }
    int32_t GetValueZ() const override { return Curve(m_startZ, m_thirdZ, m_endZ); }
    int32_t GetValueHeight() const override { return Interpolate(m_startHeight, m_endHeight, GetAlpha()); }

private:
    int32_t Curve(int32_t start, int32_t third, int32_t end) const;

    int32_t m_startX, m_startZ, m_startHeight;
    int32_t m_endX, m_endZ, m_endHeight;
    int32_t m_thirdX, m_thirdZ;
};

}  // namespace tvk::quellmark
