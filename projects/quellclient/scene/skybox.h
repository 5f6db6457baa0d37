#pragma once
// The sky (clear) colour of the 3-D view, fading to a new colour over
// 600 ms, and whether the toolkit shows it. Times are nanoseconds of the
// frame clock. Logic thread only.
#include <cstdint>

#include "math/easing/transitionable.h"
#include "math/vector/vector4.h"

namespace tvk::quellmark {

namespace graphics {
class VYRPixToolkit;
}

class Skybox {
public:
    static constexpr int32_t TRANSITION_MS = 600;
    // Logs the colour handed over each frame.
    static bool m_verbose;

    void SetPixToolkit(graphics::VYRPixToolkit* toolkit) { m_toolkit = toolkit; }
    // r, g, b on the 0-255 scale; a fade to it begins now.
    void SetSkyboxColour(int32_t r, int32_t g, int32_t b, int64_t nowNs);
    // Whether r, g, b (0-255) differ from the colour the sky shows or fades
    // to, compared on the stored 0-1 scale: a fade already heading there is
    // left to finish.
    bool IsNewColour(int32_t r, int32_t g, int32_t b) const;
    static bool IsEqual(const math::Vector4T<float>& a, const math::Vector4T<float>& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    void RenderSkybox(int64_t nowNs);
    // Hiding turns the sky black at once; showing fades from there.
    void DrawSkybox(bool show);
    bool IsShown() const { return m_shown; }
    math::Vector4T<float> GetColour(int64_t nowNs) const { return m_colour.GetValue(ToMs(nowNs)); }

    static math::Vector4T<float> FromRgb(int32_t r, int32_t g, int32_t b) {
        constexpr float k = 0.003921569f;
        return {float(r) * k, float(g) * k, float(b) * k, 1.0f};
    }

private:
    static uint64_t ToMs(int64_t ns) { return ns <= 0 ? 0 : uint64_t(ns / 1000000); }

    bool m_shown = false;
    graphics::VYRPixToolkit* m_toolkit = nullptr;
    math::Transitionable<math::Vector4T<float>> m_colour {math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f)};
};

}  // namespace tvk::quellmark
