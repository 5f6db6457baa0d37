/*
 * Moves a point along a queue of splines by advancing a travelled distance, from which position
 * and roll are looked up. Splines, delays and triggers sit in parallel vectors indexed by the
 * current spline, filled by AddSpline or from a server packet; the speed lists may be shorter. The
 * profile must be set before a packet is read, because it decides which speeds follow. Update
 * spends the elapsed time on delays and then on logic ticks, and queues triggers that
 * GetOnFinishTriggers hands over once.
 */
#include "game/marrow5/camera/spline_movement.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Trigger of a spline that names none.
constexpr int32_t kNoTrigger = -1;

// Length of a logic tick in seconds, 0.02 at a rate of 50. Without an application, or with a rate
// of 0, the default frame interval stands in, which keeps the division off zero.
double LogicTickSeconds() {
    const GraphicsApp* app = GraphicsApp::Instance();
    const uint32_t rate = app != nullptr && app->GetMainLoopRate() > 0 ? app->GetMainLoopRate()
                                                                        : 1000 / MainLoopFrameTimer::DEFAULT_INTERVAL_MS;
    return 1.0 / double(rate);
}

double At(const std::vector<double>& values, int i, double fallback) {
    return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] : fallback;
}

}  // namespace

const char* SplineMovement::GetSpeedProfileDescription() const {
    switch (m_speedProfile) {
        case TRAPEZIUM: return "TRAPEZIUM";
        case GRADIENT: return "GRADIENT";
        case GRADIENT_PARAMETRIC: return "GRADIENT_PARAMETRIC";
        default: return "NONE";
    }
}

void SplineMovement::AddSpline(const BSplineCubic& spline, int trigger, float delay) {
    m_splines.push_back(spline);
    m_delays.push_back(delay);
    m_finishTriggers.push_back(trigger);
    m_hasSplines = true;
}

// Speeds pair with splines by position, so the calls must follow the order of AddSpline, one for
// each spline.
void SplineMovement::SetSpeedParameters(double start, double end) {
    if (m_speedProfile != GRADIENT_PARAMETRIC) {
        LOG_ERROR("%s: only for use with parametric gradient speed profile manager (i.e. old camera splines).",
                  "SetSpeedParameters");
        return;
    }
    m_startSpeeds.push_back(start);
    m_endSpeeds.push_back(end);
}

void SplineMovement::ResetSplines() {
    m_splines.clear();
    m_delays.clear();
    m_finishTriggers.clear();
    m_pendingTriggers.clear();
    m_startSpeeds.clear();
    m_endSpeeds.clear();
    m_speedScales.clear();
    m_currentSpline = 0;
    m_currentDistance = 0.0;
    m_currentParameter = 0.0;
    m_currentSpeed = 0.0;
}

// The old sequence is dropped before the first byte is read, so a refused packet leaves nothing to
// travel. A count of 0 is accepted, yet Ready stays false.
bool SplineMovement::ProcessServerUpdateSpline(PacketView& packet) {
    ResetSplines();
    const uint8_t count = packet.g1();
    for (int i = 0; i < count && packet.Ok(); ++i) {
        BSplineCubic spline;
        if (!spline.Decode(packet)) {
            ResetSplines();
            return false;
        }
        const float delay = packet.gFloat();
        m_splines.push_back(std::move(spline));
        // An infinite delay would hold Update in its wait for good and a NaN is no usable time, so
        // both become 0, as do negative delays.
        m_delays.push_back(std::isfinite(delay) ? std::max(delay, 0.0f) : 0.0f);
        m_finishTriggers.push_back(kNoTrigger);
    }
    // Speeds come after all the splines: three floats each for the gradient profile, two for the
    // parametric one, none for the trapezium.
    for (int i = 0; i < count && packet.Ok(); ++i) {
        if (m_speedProfile == GRADIENT) {
            m_startSpeeds.push_back(packet.gFloat());
            m_endSpeeds.push_back(packet.gFloat());
            m_speedScales.push_back(packet.gFloat());
        } else if (m_speedProfile == GRADIENT_PARAMETRIC) {
            m_startSpeeds.push_back(packet.gFloat());
            m_endSpeeds.push_back(packet.gFloat());
        }
    }
    if (!packet.Ok()) {
        LOG_WARN("SplineMovement: spline sequence cut short: %s", packet.ErrorText());
        ResetSplines();
        return false;
    }
    m_hasSplines = true;
    return true;
}

// Interpolates linearly from start to end speed: x 75 of length 300 with speeds 10 and 50 gives t
// = 0.25 and a speed of 20. A zero length counts as the end. A non-zero scale multiplies by length
// / scale, so a scale of 150 here doubles the result to 40.
double SplineMovement::GetSpeedGradient(double x, double length, double start, double end, double scale) {
    const double t = std::clamp(length != 0.0 ? x / length : 1.0, 0.0, 1.0);
    double v = start + (end - start) * t;
    if (scale != 0.0) v = v * length / scale;
    return v;
}

double SplineMovement::GetSpeedTrapezium(double distance, double length, double step, double speed,
                                         const math::Vector3T<float>& maxSpeed,
                                         const math::Vector3T<float>& acceleration) {
    const double m = double(maxSpeed.Length());
    const double a = double(acceleration.Length());
    if (acceleration.x == std::numeric_limits<float>::infinity()) return m;
    // Distance needed to stop, v^2 / (2a): speed 10 with acceleration 5 needs 10 units. With only
    // 8 left, a step of 0.02 brakes to 9.9. At speed 0 the need is 0, so a stop short of the end
    // can accelerate again.
    const double braking = a > 0.0 ? speed * speed / (2.0 * a) : 0.0;
    if (braking > length - distance) return std::max(0.0, speed - a * step);
    if (m > speed) return std::min(m, speed + a * step);
    return speed;
}

bool SplineMovement::Update(float dtIn, const math::Vector3T<float>& maxSpeed,
                            const math::Vector3T<float>& acceleration) {
    if (m_splines.empty()) return false;
    double dt = dtIn;
    // Waits out the delay of the spline about to be travelled, across as many
    // ticks as it takes; only the rest of a tick travels.
    const auto wait = [&](int spline) {
        float& delay = m_delays[size_t(spline)];
        if (delay <= 0.0f) return false;
        // With a delay of 0.05 and calls of 0.02, two calls only wait; the third uses up the last
        // 0.01 and travels for the other 0.01.
        if (dt <= delay) {
            delay -= float(dt);
            return true;
        }
        dt -= delay;
        delay = 0.0f;
        return false;
    };
    if (wait(m_currentSpline)) return true;
    const double tick = LogicTickSeconds();
    while (dt > 0.0) {
        BSplineCubic* spline = &m_splines[size_t(m_currentSpline)];
        // Asked as "not below" so that a length or distance that is not a
        // number (points from the server at infinity) ends the spline instead
        // of leaving a loop that neither travels nor moves on.
        if (!(m_currentDistance < spline->GetWorldLength())) {
            if (size_t(m_currentSpline) + 1 >= m_splines.size()) return false;
            ++m_currentSpline;
            if (m_finishTriggers[size_t(m_currentSpline)] != kNoTrigger)
                m_pendingTriggers.push_back(m_finishTriggers[size_t(m_currentSpline)]);
            // The next spline starts from rest at its beginning. What the last step would have
            // covered past the end is not carried over, as the distance was clamped to the length.
            m_currentDistance = m_currentParameter = m_currentSpeed = 0.0;
            if (wait(m_currentSpline)) return true;
            spline = &m_splines[size_t(m_currentSpline)];
        }
        const double length = spline->GetWorldLength();
        const int i = m_currentSpline;
        while (dt > 0.0 && m_currentDistance < length) {
            const double s = std::min(dt, tick);
            switch (m_speedProfile) {
                case TRAPEZIUM:
                    m_currentSpeed = GetSpeedTrapezium(m_currentDistance, length, s, m_currentSpeed, maxSpeed,
                                                       acceleration);
                    m_currentDistance = std::min(m_currentDistance + m_currentSpeed, length);
                    break;
                case GRADIENT: {
                    // Splines added without speeds travel at the maximum speed.
                    const double full = double(maxSpeed.Length());
                    m_currentSpeed = s * GetSpeedGradient(m_currentDistance, length, At(m_startSpeeds, i, full),
                                                          At(m_endSpeeds, i, full), At(m_speedScales, i, 0.0));
                    m_currentDistance = std::min(m_currentDistance + m_currentSpeed, length);
                    break;
                }
                case GRADIENT_PARAMETRIC: {
                    // Speeds are segments a tick; without them, one segment a second.
                    const double n = spline->GetSegmentCount();
                    // Dividing by `tick` cancels `s` for a whole step, so a speed of 0.5 moves
                    // half a segment a tick. The fallback speed is `tick` itself: 0.02 at 50 ticks
                    // a second, which adds up to one segment a second.
                    m_currentSpeed = s * GetSpeedGradient(m_currentParameter, n, At(m_startSpeeds, i, tick),
                                                          At(m_endSpeeds, i, tick), 0.0) / tick;
                    m_currentParameter = std::min(m_currentParameter + m_currentSpeed, n);
                    // Distance has to follow the parameter, since the loop's end test and the
                    // position lookup work on distance.
                    m_currentDistance = spline->GetWorldDistanceFromParameter(m_currentParameter);
                    break;
                }
                default:
                    TVK_ASSERT_MSG(false, "Unsupported");
                    return false;
            }
            // A whole tick is taken off even for a shorter last step; dt then drops to zero or
            // below and the loops end. A dt of 0.05 with ticks of 0.02 runs steps of 0.02, 0.02
            // and 0.01.
            dt -= tick;
        }
    }
    return true;
}

bool SplineMovement::Finished() {
    if (m_splines.empty()) return false;
    return size_t(m_currentSpline) + 1 == m_splines.size() &&
           !(m_currentDistance < m_splines[size_t(m_currentSpline)].GetWorldLength());
}

SplineVector SplineMovement::GetCurrentPosition() {
    if (m_splines.empty()) return {0.0, 0.0, 0.0};
    return m_splines[size_t(m_currentSpline)].GetWorldPosition(m_currentDistance);
}

double SplineMovement::GetRollAngle() {
    if (m_splines.empty()) return 0.0;
    return m_splines[size_t(m_currentSpline)].GetWorldRollFromDistance(m_currentDistance);
}

bool SplineMovement::GetOnFinishTriggers(fixed_vector<int, 2>& out) {
    const size_t before = out.size();
    for (const int32_t trigger : m_pendingTriggers) out.push_back(trigger);
    m_pendingTriggers.clear();
    return out.size() != before;
}

void SplineMovement::DrawDebug(uint32_t colour) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const DebugDataBasic data(colour, 0);
    for (const BSplineCubic& spline : m_splines) {
        const int n = spline.GetSegmentCount();
        if (n <= 0) continue;
        // Samples the parameter evenly from 0 to n: with 3 segments, i = 250 lands on 1.5 and i =
        // 500 on the end.
        const auto at = [&](int i) {
            const SplineVector p = spline.GetWorldPositionFromParameter(0.002 * n * i);
            return math::Vector3T<float>(float(p.x), float(p.y), float(p.z));
        };
        for (int i = 1; i <= 500; ++i) collector->AddLine(at(i - 1), at(i), data);
    }
}

}  // namespace tvk::game
