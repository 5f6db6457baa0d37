/*
 * Supplies the default sampler description, which the Desc constructor applies, and the
 * field-by-field comparison that SamplerState's own equality relies on.
 */
#include "hal/render/state/sampler_state.h"

#include <GL/glew.h>

#include <cfloat>

namespace tvk::render {

void SamplerState::Desc::SetToDefault() {
    m_Filter = FILTER_MIN_MAG_MIP_LINEAR;
    // Set explicitly because OpenGL's own initial wrap mode for ordinary textures is GL_REPEAT.
    m_AddressU = GL_CLAMP_TO_EDGE;
    m_AddressV = GL_CLAMP_TO_EDGE;
    m_AddressW = GL_CLAMP_TO_EDGE;
    m_MipLODBias = 0.0f;
    m_MaxAnisotropy = 1.0f;
    m_ComparisonFunc = GL_NEVER;
    m_BorderColour = math::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    m_MinLOD = -FLT_MAX;
    m_MaxLOD = FLT_MAX;
}

// Plain float comparison, without tolerance: a NaN LOD bias makes a description unequal even to
// itself.
bool SamplerState::Desc::operator==(const Desc& o) const {
    return m_Filter == o.m_Filter && m_AddressU == o.m_AddressU && m_AddressV == o.m_AddressV &&
           m_AddressW == o.m_AddressW && m_MipLODBias == o.m_MipLODBias && m_MaxAnisotropy == o.m_MaxAnisotropy &&
           m_ComparisonFunc == o.m_ComparisonFunc && m_BorderColour == o.m_BorderColour && m_MinLOD == o.m_MinLOD &&
           m_MaxLOD == o.m_MaxLOD;
}

}  // namespace tvk::render
