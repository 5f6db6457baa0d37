#pragma once
// Travels a sequence of splines at a speed profile, each spline after its own
// delay, collecting the finish trigger of every spline it enters. A member of
// the position and look-at spline managers; advanced once per logic tick.
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "game/marrow5/camera/bspline_cubic.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::game {

class SplineMovement {
public:
    enum InternalType : int32_t { LOOKAT = 0, POSITION = 1 };
    enum SplineSpeedProfile : int32_t { NONE = 0, TRAPEZIUM = 1, GRADIENT = 2, GRADIENT_PARAMETRIC = 3 };

    explicit SplineMovement(InternalType type) : m_type(type) {}

    void SetSpeedProfile(SplineSpeedProfile profile) { m_speedProfile = profile; }
    // The profile a camera manager's spline mode names (the look-at and the
    // position modes name them alike); a mode of neither named profile moves
    // by the gradient one.
    template <class Mode>
    static SplineSpeedProfile ProfileOfMode(Mode mode) {
        switch (mode) {
            case Mode::SPLINE_TRAPEZIUMSPEEDPROFILE:
                return TRAPEZIUM;
            case Mode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE:
                return GRADIENT_PARAMETRIC;
            default:
                return GRADIENT;
        }
    }
    SplineSpeedProfile GetSpeedProfile() const { return m_speedProfile; }
    const char* GetSpeedProfileDescription() const;
    InternalType GetInternalType() const { return m_type; }

    void AddSpline(const BSplineCubic& spline, int trigger, float delay);
    // Parametric gradient profile only: the speeds of the next spline.
    void SetSpeedParameters(double start, double end);
    void ResetSplines();
    // Count byte, each spline followed by its delay, then the profile's
    // speeds. A sequence the bytes do not hold is refused whole: the movement
    // is left empty and false returned.
    bool ProcessServerUpdateSpline(PacketView& packet);

    // False once the last spline is finished.
    bool Update(float dt, const math::Vector3T<float>& maxSpeed, const math::Vector3T<float>& acceleration);
    // The same with the camera's double-precision limits.
    bool Update(float dt, const math::Vector3T<double>& maxSpeed, const math::Vector3T<double>& acceleration) {
        return Update(dt, math::Vector3T<float>(float(maxSpeed.x), float(maxSpeed.y), float(maxSpeed.z)),
                      math::Vector3T<float>(float(acceleration.x), float(acceleration.y), float(acceleration.z)));
    }
    bool Ready() const { return m_hasSplines && !m_splines.empty(); }
    bool Finished();

    SplineVector GetCurrentPosition();
    double GetCurrentPoint() const { return m_currentDistance; }
    double GetCurrentParameter() const { return m_currentParameter; }
    double GetCurrentSpeed() const { return m_currentSpeed; }
    int GetCurrentSpline() const { return m_currentSpline; }
    std::vector<BSplineCubic>& GetSplines() { return m_splines; }
    const std::vector<float>& GetDelays() const { return m_delays; }
    double GetRollAngle();
    // Hands the triggers of the splines finished since over to `out`; true
    // when that added any.
    bool GetOnFinishTriggers(fixed_vector<int, 2>& out);
    void DrawDebug(uint32_t colour) const;

    static double GetSpeedGradient(double x, double length, double start, double end, double scale);
    // Accelerates up to |maxSpeed| and brakes where v^2 / (2A) reaches the end.
    static double GetSpeedTrapezium(double distance, double length, double step, double speed,
                                    const math::Vector3T<float>& maxSpeed, const math::Vector3T<float>& acceleration);

private:
    InternalType m_type;
    bool m_hasSplines = false;
    int32_t m_currentSpline = 0;
    std::vector<BSplineCubic> m_splines;
    std::vector<float> m_delays;
    std::vector<int32_t> m_finishTriggers;
    std::vector<int32_t> m_pendingTriggers;
    double m_currentDistance = 0.0;
    double m_currentParameter = 0.0;
    double m_currentSpeed = 0.0;
    SplineSpeedProfile m_speedProfile = GRADIENT;
    std::vector<double> m_startSpeeds;
    std::vector<double> m_endSpeeds;
    std::vector<double> m_speedScales;
};

}  // namespace tvk::game
