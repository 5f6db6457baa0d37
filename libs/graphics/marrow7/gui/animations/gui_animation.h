#pragma once
// How one property of an interface component changes over one play: a list
// of keyframes of one type and a timing function, either a stored curve of
// Bezier segments or an easing with a loop mode. Evaluate gives the two
// neighbouring keyframes and the factor between them; past either end the
// keyframes are extrapolated, so the factor always lies in 0..1.
//
// Records come from outside: LoadFromPacket refuses (logged, false) a record
// of an unknown version, curve, easing, target or mode, one without
// keyframes, or one cut short.
#include <cstdint>
#include <variant>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow7/gui/animations/gui_animation_rgb.h"
#include "math/easing/easing.h"
#include "math/vector/vector2.h"
#include "tvl/containers/array.h"

namespace tvk::graphics {

enum class GUIAnimationTarget : uint32_t {
    SIZE = 0,
    SIZE_X = 1,
    SIZE_Y = 2,
    POSITION = 3,
    POSITION_X = 4,
    POSITION_Y = 5,
    RGB = 6,
    ALPHA = 7,
    _COUNT = 8,
};

enum class GUIAnimationTargetMode : uint32_t { ABSOLUTE = 0, RELATIVE = 1, MULTIPLY = 2, _COUNT = 3 };

// One keyframe; the alternative's index is the type number in messages.
using GUIAnimationOutput = std::variant<uint8_t, uint32_t, int32_t, float, math::Vector2T<float>,
                                        math::Vector2T<int>, GUIAnimationRGB>;

struct GUIAnimationResult {
    GUIAnimationOutput from;
    GUIAnimationOutput to;
    float t = 0.0f;
};

class GUIAnimationCurve {
public:
    struct Point {
        math::Vector2T<float> m_position;
        math::Vector2T<float> m_control;
        bool m_linear = false;  // the segment ending here is straight
    };

    // False (logged) for a curve without points or cut short.
    bool LoadFromPacket(Packet& packet);
    // t in 0..1. Past the last point's x the last point's y.
    float Eval(float t) const;
    const std::vector<Point>& GetPoints() const { return m_points; }

private:
    std::vector<Point> m_points;
};

class GUIAnimation {
public:
    GUIAnimation() = default;
    GUIAnimation(Packet& packet, const Array<GUIAnimationCurve>& curves) { LoadFromPacket(packet, curves); }
    GUIAnimation(const GUIAnimationCurve& curve, GUIAnimationTarget target, GUIAnimationTargetMode mode)
        : m_curve(&curve), m_target(target), m_targetMode(mode) {}
    GUIAnimation(math::EasingType easing, bool loop, GUIAnimationTarget target, GUIAnimationTargetMode mode)
        : m_easingType(easing), m_loop(loop ? 1u : 0u), m_target(target), m_targetMode(mode) {}

    // Replaces target, mode and keyframes; the curves must outlive the
    // animation. False when the record is refused; the animation is then
    // left without keyframes.
    bool LoadFromPacket(Packet& packet, const Array<GUIAnimationCurve>& curves);

    // Programmatic keyframes; false on a type mismatch with the earlier ones.
    bool AddOutput(int value);
    bool AddOutput(float value);
    bool AddOutput(const GUIAnimationOutput& value);

    GUIAnimationResult Evaluate(float progress) const;
    // current + (current - previous), clamped for bytes and colours.
    static GUIAnimationOutput GenerateNextOutputInSequence(const GUIAnimationOutput& current,
                                                           const GUIAnimationOutput& previous);

    GUIAnimationTarget GetTarget() const { return m_target; }
    GUIAnimationTargetMode GetTargetMode() const { return m_targetMode; }
    const GUIAnimationCurve* GetCurve() const { return m_curve; }
    math::EasingType GetEasingType() const { return m_easingType; }
    bool GetLoop() const { return m_loop == 1; }
    const std::vector<GUIAnimationOutput>& GetOutputs() const { return m_outputs; }

private:
    const GUIAnimationCurve* m_curve = nullptr;
    math::EasingType m_easingType = math::EasingType::LINEAR;
    uint32_t m_loop = 0;
    GUIAnimationTarget m_target = GUIAnimationTarget::SIZE;
    GUIAnimationTargetMode m_targetMode = GUIAnimationTargetMode::ABSOLUTE;
    std::vector<GUIAnimationOutput> m_outputs;
};

}  // namespace tvk::graphics
