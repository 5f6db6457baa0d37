/*
 * Reduces a followed box and the camera to one focus point on screen, then packs that point and
 * the fade settings into two vec4 uniforms. Setup fills the parameters, and SetShaderConstants
 * only reads them, so a draw uses whatever the last Setup or SetToIdentity left.
 */
#include "graphics/marrow7/materials/shadereffects/stipple_cutout_effect.h"

#include <algorithm>
#include <cmath>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "math/vector/vector4.h"
#include "math/volumes/line.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void StippleCutoutParameters::SetToIdentity() {
    m_screenPosition = {0.0f, 0.0f};
    m_viewDistance = 0.0f;
    m_visibility = 0.0f;
    m_start = 0.0f;
    // One rather than zero, because the range is sent as its reciprocal.
    m_range = 1.0f;
    m_minimumTransparency = 0.0f;
}

void StippleCutoutParameters::Setup(const math::AABB& bounds, float visibility, const math::Vector3T<float>& eye,
                                    const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection) {
    const math::Vector3T<float> centre = bounds.GetCentrePos();
    const math::Vector3T<float> size = bounds.GetDimensions();
    // Ordering the two tweaks lets them be set either way round. With 0.7 and 0.8, a box 200 high
    // standing at y 0 gives a segment from 140 to 160.
    const float low = std::min(m_tweakViewFocusVerticalOffsetMin, m_tweakViewFocusVerticalOffsetMax);
    const float high = std::max(m_tweakViewFocusVerticalOffsetMin, m_tweakViewFocusVerticalOffsetMax);
    const float minY = bounds.GetMin().y;
    const math::LineSegment upright(math::Vector3T<float>(centre.x, minY + low * size.y, centre.z),
                                    math::Vector3T<float>(centre.x, minY + high * size.y, centre.z));
    math::Vector3T<float> point = upright.ClosestPoint(eye);
    point = point + math::Vector3Normalize(eye - point) * std::max(size.x, size.z);

    // Vectors multiply from the left, so view must come before projection. The distance is
    // measured in view space, before projection changes the scale.
    math::Vector4T<float> viewPoint = math::Vector4T<float>(point, 1.0f) * view;
    viewPoint = viewPoint * (1.0f / viewPoint.w);
    m_viewDistance = viewPoint.GetXYZ().Length();
    math::Vector4T<float> clip = viewPoint * projection;
    clip = clip * (1.0f / clip.w);
    m_screenPosition = {clip.x, clip.y};

    m_visibility = visibility;
    // Farther focus points get a smaller hole: at distance 4000 the scale is 0.5, so start becomes
    // 0.1 and range 0.625. Nearer than 2000 it stays 1, and beyond 40000 it stays 0.05.
    const float scale = std::clamp(m_tweakViewFocusBaseDistance / m_viewDistance, 0.05f, 1.0f);
    m_start = m_tweakViewFocusStart * scale;
    m_range = scale * m_tweakViewFocusRange;
    m_minimumTransparency = m_tweakViewFocusMinimumTransparency;
}

void StippleCutoutEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    const StippleCutoutParameters& p = m_parameters;
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat4((*SV_U_STIPPLE_CUTOUT_POS_DEPTH_VISIBILITY).m_name, p.GetScreenPosition().x,
                                 p.GetScreenPosition().y, p.GetViewDistance(), p.GetVisibility());
    program.SetShaderConstFloat4((*SV_U_STIPPLE_CUTOUT_START_RANGE_AND_MIN_ALPHA).m_name, p.GetStart(),
                                 1.0f / p.GetRange(), p.GetMinimumTransparency(), 0.0f);
}

std::string StippleCutoutEffect::BuildUniforms() {
    return "   uniform highp vec4 uStippleCutoutPosDepthVisibility;\n"
           "   uniform highp vec4 uStippleCutoutStartRangeAndMinAlpha;\n";
}

}  // namespace tvk::graphics
