/*
 * Decodes stored timing curves and keyframe animations, and turns a play's progress into a pair of
 * keyframes with a blend factor. Curves are loaded first, since an animation refers to one by
 * index and keeps a pointer into their array. Evaluate sends progress through the curve or the
 * easing, and the eased value picks the pair. All keyframes of one animation share a single
 * variant type, which the pairing and the extrapolation rely on.
 */
#include "graphics/marrow7/gui/animations/gui_animation.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/random/bezier.h"

namespace tvk::graphics {

namespace {

// Multiply keyframes are stored as integer thousandths, so a stored 1500 becomes the factor 1.5.
constexpr float kThousandth = 0.001f;

bool IsPair(GUIAnimationTarget target) {
    return target == GUIAnimationTarget::SIZE || target == GUIAnimationTarget::POSITION;
}

}  // namespace

bool GUIAnimationCurve::LoadFromPacket(Packet& packet) {
    m_points.clear();
    const uint8_t count = packet.g1();
    m_points.reserve(count);
    bool previousAtControl = false;
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        Point point;
        point.m_position.x = packet.gFloat();
        point.m_position.y = packet.gFloat();
        point.m_control.x = packet.gFloat();
        point.m_control.y = packet.gFloat();
        const bool atControl = point.m_position.x == point.m_control.x && point.m_position.y == point.m_control.y;
        // A segment is straight only when the handles at both its ends sit on their points: x and
        // y then follow the same cubic in u, so y is linear in x and Eval can skip the solver. The
        // first point ends no segment and is never marked.
        point.m_linear = i > 0 && previousAtControl && atControl;
        previousAtControl = atControl;
        m_points.push_back(point);
    }
    if (!packet.Ok()) {
        LOG_ERROR("GUIAnimationCurve: dropping a curve record: %s", packet.ErrorText());
        m_points.clear();
        return false;
    }
    if (m_points.empty()) {
        LOG_ERROR("GUIAnimationCurve: dropping a curve record without points");
        return false;
    }
    return true;
}

float GUIAnimationCurve::Eval(float t) const {
    if (!TVK_VERIFY_MSG(!m_points.empty(), "!m_points.empty()")) return 0.0f;
    TVK_ASSERT_MSG(t >= 0.0f && t <= 1.0f, "(interpolationT >= 0.f) && (interpolationT <= 1.f)");
    if (m_points.size() == 1 || t == 1.0f) return m_points.back().m_position.y;
    // Finds the segment whose end is the first x not below t: with points at x 0, 0.5 and 1, t
    // 0.75 stops at start 1, while t 0.5 stays at start 0.
    size_t start = 0;
    while (start + 1 < m_points.size() && t > m_points[start + 1].m_position.x) ++start;
    if (start + 1 >= m_points.size()) return m_points.back().m_position.y;  // past the last point
    const Point& s = m_points[start];
    const Point& e = m_points[start + 1];
    const float width = e.m_position.x - s.m_position.x;
    // Stored curves may hold two points at one x (or x values that are no
    // numbers): such a segment has no inside, its end stands for it.
    if (!(width > 0.0f)) return e.m_position.y;
    if (e.m_linear) return s.m_position.y + (e.m_position.y - s.m_position.y) * ((t - s.m_position.x) / width);
    // The cubic is parametric and t is an x, not the parameter: first find the u where the curve's
    // x equals t, then read y at u. Each point has one handle, shared by the segments on both
    // sides.
    float u = math::CubicBezierCalcInterpolator(s.m_position.x, s.m_control.x, e.m_control.x, e.m_position.x, t);
    // The negated range test also lets a NaN from the solver in, which becomes 0, the segment's
    // start.
    if (!(u >= 0.0f && u <= 1.0f)) u = u > 1.0f ? 1.0f : 0.0f;
    return math::CubicBezier(s.m_position, s.m_control, e.m_control, e.m_position, u).y;
}

bool GUIAnimation::LoadFromPacket(Packet& packet, const Array<GUIAnimationCurve>& curves) {
    // Cleared before anything is read, so every early return below leaves no keyframes.
    m_outputs.clear();
    const uint8_t version = packet.g1();
    if (version == 1) {
        const int32_t curvePackID = packet.g4s();
        if (packet.Ok() && (curvePackID < 0 || curvePackID >= int32_t(curves.size()))) {
            LOG_ERROR("GUIAnimation: dropping an animation of unknown curve %d (%zu curves)", curvePackID,
                      size_t(curves.size()));
            return false;
        }
        // After a failed read the index has not been range checked and must not be used; the check
        // after the keyframe loop reports the cut-short record.
        m_curve = packet.Ok() ? &curves[size_t(curvePackID)] : nullptr;
    } else if (version == 2) {
        m_curve = nullptr;
        m_easingType = math::EasingType(packet.g4());
        m_loop = packet.g1() == 1 ? 1u : 0u;
        if (packet.Ok() && uint32_t(m_easingType) >= uint32_t(math::EasingType::_COUNT)) {
            LOG_ERROR("GUIAnimation: dropping an animation of unknown easing %u", uint32_t(m_easingType));
            m_easingType = math::EasingType::LINEAR;
            return false;
        }
    } else {
        if (packet.Ok()) LOG_ERROR("GUIAnimation: dropping an animation of unknown version %u", version);
        if (!packet.Ok()) LOG_ERROR("GUIAnimation: dropping an animation record: %s", packet.ErrorText());
        return false;
    }
    const uint8_t target = packet.g1();
    const uint8_t targetMode = packet.g1();
    const uint16_t count = packet.g2();
    if (packet.Ok() && (target >= uint8_t(GUIAnimationTarget::_COUNT) ||
                        targetMode >= uint8_t(GUIAnimationTargetMode::_COUNT))) {
        LOG_ERROR("GUIAnimation: dropping an animation of target %u mode %u", target, targetMode);
        return false;
    }
    m_target = GUIAnimationTarget(target);
    m_targetMode = GUIAnimationTargetMode(targetMode);
    const bool multiply = m_targetMode == GUIAnimationTargetMode::MULTIPLY;
    // Target and mode are fixed before this loop, so each pass builds the same variant alternative
    // and AddOutput's type check holds.
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        if (IsPair(m_target)) {
            const int32_t x = packet.g4s();
            const int32_t y = packet.g4s();
            if (multiply)
                AddOutput(GUIAnimationOutput(math::Vector2T<float>(float(x) * kThousandth, float(y) * kThousandth)));
            else
                AddOutput(GUIAnimationOutput(math::Vector2T<int>(x, y)));
        } else if (m_target == GUIAnimationTarget::RGB) {
            const int32_t r = packet.g4s();
            const int32_t g = packet.g4s();
            const int32_t b = packet.g4s();
            AddOutput(GUIAnimationOutput(GUIAnimationRGB(r, g, b)));
        } else {
            const int32_t v = packet.g4s();
            if (multiply)
                AddOutput(GUIAnimationOutput(float(v) * kThousandth));
            else
                AddOutput(GUIAnimationOutput(int32_t(v)));
        }
    }
    if (!packet.Ok()) {
        LOG_ERROR("GUIAnimation: dropping an animation record: %s", packet.ErrorText());
        m_outputs.clear();
        return false;
    }
    // Playing needs a keyframe: a stored animation without one is refused here.
    if (m_outputs.empty()) {
        LOG_ERROR("GUIAnimation: dropping an animation without keyframes");
        return false;
    }
    return true;
}

bool GUIAnimation::AddOutput(int value) {
    TVK_ASSERT(m_target == GUIAnimationTarget::POSITION_X || m_target == GUIAnimationTarget::POSITION_Y ||
               m_target == GUIAnimationTarget::SIZE_X || m_target == GUIAnimationTarget::SIZE_Y ||
               m_target == GUIAnimationTarget::ALPHA);
    return AddOutput(GUIAnimationOutput(int32_t(value)));
}

bool GUIAnimation::AddOutput(float value) {
    TVK_ASSERT(m_target == GUIAnimationTarget::SIZE_X || m_target == GUIAnimationTarget::SIZE_Y ||
               m_target == GUIAnimationTarget::ALPHA);
    return AddOutput(GUIAnimationOutput(value));
}

bool GUIAnimation::AddOutput(const GUIAnimationOutput& value) {
    // Comparing with the first keyframe is enough, because each later one passed the same test. A
    // refused value leaves the earlier ones as they are.
    if (!m_outputs.empty() && m_outputs.front().index() != value.index()) {
        LOG_ERROR("Could not add animation output due to type mismatch with existing outputs (got %d, expected %d)",
                  int(value.index()), int(m_outputs.front().index()));
        return false;
    }
    m_outputs.push_back(value);
    return true;
}

GUIAnimationResult GUIAnimation::Evaluate(float progress) const {
    if (!TVK_VERIFY_MSG(!m_outputs.empty(), "!m_outputs.empty()")) return {};
    const size_t n = m_outputs.size();
    if (n == 1) return {m_outputs[0], m_outputs[0], 0.0f};
    float e = m_curve != nullptr
                  ? m_curve->Eval(progress)
                  : math::EvalEasing(m_easingType, math::LoopEasing(progress, math::EasingLoopMode(m_loop)));
    // Undershoot. The negated test also catches NaN, which is pinned to -1 so that the factor
    // stays in 0..1. With keyframes 10 and 20 and e -0.25, the made-up keyframe is 0 and the
    // factor 0.75; the blend from 0 to 10 gives 7.5, the same as 10 - 0.25 * 10.
    if (!(e >= 0.0f)) {
        e = std::isnan(e) ? -1.0f : std::max(e, -1.0f);
        return {GenerateNextOutputInSequence(m_outputs[0], m_outputs[1]), m_outputs[0], e + 1.0f};
    }
    // Overshoot mirrors this after the last keyframe: e 1.25 blends a quarter of the way to the
    // made-up one. The limit of 2 allows one extra step at most.
    if (e > 1.0f) {
        e = std::min(e, 2.0f);
        return {m_outputs[n - 1], GenerateNextOutputInSequence(m_outputs[n - 1], m_outputs[n - 2]), e - 1.0f};
    }
    // Keyframes are evenly spaced over 0..1: with three of them, e 0.75 gives 1.5, so index 1 and
    // factor 0.5. At e 1 the index is the last keyframe, which has no right neighbour; the final
    // return covers it.
    const float scaled = float(n - 1) * e;
    const size_t i = size_t(scaled);
    const float f = scaled - float(i);
    if (i + 1 < n) return {m_outputs[i], m_outputs[i + 1], f};
    return {m_outputs[n - 1], m_outputs[n - 1], 1.0f};
}

GUIAnimationOutput GUIAnimation::GenerateNextOutputInSequence(const GUIAnimationOutput& current,
                                                              const GUIAnimationOutput& previous) {
    if (current.index() != previous.index()) return current;
    switch (current.index()) {
        case 0: {
            // Computed in 32 bits before the clamp: byte 200 after 100 gives 300, which is held at
            // 255 instead of wrapping to 44.
            const int32_t v = 2 * int32_t(std::get<0>(current)) - int32_t(std::get<0>(previous));
            return GUIAnimationOutput(uint8_t(std::clamp(v, 0, 255)));
        }
        case 2:
            // Unsigned arithmetic wraps where signed overflow would be undefined: 2147483647 after
            // 0 comes out as -2.
            return GUIAnimationOutput(
                int32_t(uint32_t(std::get<2>(current)) * 2u - uint32_t(std::get<2>(previous))));
        case 3: return GUIAnimationOutput(2.0f * std::get<3>(current) - std::get<3>(previous));
        case 4: {
            const auto& c = std::get<4>(current);
            return GUIAnimationOutput(c + (c - std::get<4>(previous)));
        }
        case 5: {
            // Stored keyframes may be any 32-bit values: the step wraps.
            const auto& c = std::get<5>(current);
            const auto& p = std::get<5>(previous);
            return GUIAnimationOutput(math::Vector2T<int>(int32_t(uint32_t(c.x) * 2u - uint32_t(p.x)),
                                                          int32_t(uint32_t(c.y) * 2u - uint32_t(p.y))));
        }
        case 6: {
            const GUIAnimationRGB& c = std::get<6>(current);
            return GUIAnimationOutput(GUIAnimationRGB(c.EvalDelta(std::get<6>(previous).AsUint(), c.AsUint())));
        }
        default: break;
    }
    LOG_WARN("Cannot generate next sequence output - unknown types. Returning current value.");
    return current;
}

}  // namespace tvk::graphics
