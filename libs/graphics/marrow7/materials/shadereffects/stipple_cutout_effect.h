#pragma once
// The stipple cut-out that opens a see-through hole around what the camera
// follows: where the focus point is on screen and how far, and how the cut
// fades from its start over its range down to a minimum alpha, scaled with
// the focus point's distance. The module of STIPPLE_TRANSPARENCY_CUTOUT
// sends its parameters to every draw that lists it.
#include <string>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"

namespace tvk::graphics {

class StippleCutoutParameters {
public:
    static inline float m_tweakViewFocusVerticalOffsetMin = 0.7f;
    static inline float m_tweakViewFocusVerticalOffsetMax = 0.8f;
    static inline float m_tweakViewFocusBaseDistance = 2000.0f;
    static inline float m_tweakViewFocusStart = 0.2f;
    static inline float m_tweakViewFocusRange = 1.25f;
    static inline float m_tweakViewFocusMinimumTransparency = 0.1f;

    // Neutral until set up: a constant sent before then cuts nothing.
    StippleCutoutParameters() { SetToIdentity(); }

    // The focus point on the box's upright axis nearest the eye, moved
    // towards it by the box's wider side, through `view` then `projection`.
    void Setup(const math::AABB& bounds, float visibility, const math::Vector3T<float>& eye,
               const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection);
    void SetToIdentity();

    const math::Vector2T<float>& GetScreenPosition() const { return m_screenPosition; }
    float GetViewDistance() const { return m_viewDistance; }
    float GetVisibility() const { return m_visibility; }
    float GetStart() const { return m_start; }
    float GetRange() const { return m_range; }
    float GetMinimumTransparency() const { return m_minimumTransparency; }

private:
    math::Vector2T<float> m_screenPosition{0.0f, 0.0f};
    float m_viewDistance = 0.0f;
    float m_visibility = 0.0f;
    float m_start = 0.0f;
    float m_range = 1.0f;
    float m_minimumTransparency = 0.0f;
    float m_unused = 0.0f;
};

class StippleCutoutEffect final : public ShaderEffect {
public:
    StippleCutoutParameters& GetParameters() { return m_parameters; }
    const StippleCutoutParameters& GetParameters() const { return m_parameters; }
    // "uStippleCutoutPosDepthVisibility" and
    // "uStippleCutoutStartRangeAndMinAlpha", the range sent as 1 / range.
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    // The two declarations the model pixel shaders insert among their uniforms.
    static std::string BuildUniforms();

private:
    StippleCutoutParameters m_parameters;
};

}  // namespace tvk::graphics
