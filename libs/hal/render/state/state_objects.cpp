/*
 * Gives the depth-stencil, rasteriser and blend descriptions their defaults and their equality.
 * Constructors run SetToDefault, so a caller need only change the fields it cares about. The
 * comparisons decide whether a bind can be skipped, so a new field must be added to both its
 * SetToDefault and its operator==.
 */
#include "hal/render/state/state_objects.h"

#include <GL/glew.h>

namespace tvk::render {

using detail::FloatEqual;

// The test passes for every fragment and leaves the stencil value alone, whatever the depth test
// does.
void StencilOpDesc::SetToDefault() {
    m_StencilFailOp = GL_KEEP;
    m_StencilDepthFailOp = GL_KEEP;
    m_StencilPassOp = GL_KEEP;
    m_StencilFunc = GL_ALWAYS;
}

bool StencilOpDesc::operator==(const StencilOpDesc& o) const {
    return m_StencilFailOp == o.m_StencilFailOp && m_StencilDepthFailOp == o.m_StencilDepthFailOp &&
           m_StencilPassOp == o.m_StencilPassOp && m_StencilFunc == o.m_StencilFunc;
}

DepthStencilStateDesc::DepthStencilStateDesc() {
    m_FrontFace.SetToDefault();
    m_BackFace.SetToDefault();
    SetToDefault();
}

// On a reused description, earlier face operations survive this call. They have no effect while
// stencil is disabled but still count in operator==, so reset both faces too when a full default
// is needed.
void DepthStencilStateDesc::SetToDefault() {
    m_DepthEnable = true;
    m_DepthClipEnable = true;
    m_DepthWriteEnable = true;
    m_DepthBoundsEnable = false;
    m_DepthBoundsMin = 0.0f;
    m_DepthBoundsMax = 1.0f;
    m_DepthFunc = GL_LESS;
    m_StencilEnable = false;
    m_StencilReadMask = 0xFF;
    m_StencilWriteMask = 0xFF;
    m_StencilRef = 0;
}

// Stencil fields count even when m_StencilEnable is false on both sides, so such descriptions can
// differ without drawing differently.
bool DepthStencilStateDesc::operator==(const DepthStencilStateDesc& o) const {
    return m_DepthEnable == o.m_DepthEnable && m_DepthClipEnable == o.m_DepthClipEnable &&
           m_DepthWriteEnable == o.m_DepthWriteEnable && m_DepthBoundsEnable == o.m_DepthBoundsEnable &&
           FloatEqual(m_DepthBoundsMin, o.m_DepthBoundsMin) && FloatEqual(m_DepthBoundsMax, o.m_DepthBoundsMax) &&
           m_DepthFunc == o.m_DepthFunc && m_StencilEnable == o.m_StencilEnable &&
           m_StencilReadMask == o.m_StencilReadMask && m_StencilWriteMask == o.m_StencilWriteMask &&
           m_StencilRef == o.m_StencilRef && m_FrontFace == o.m_FrontFace && m_BackFace == o.m_BackFace;
}

void RasteriserStateDesc::SetToDefault() {
    m_FillMode = GL_FILL;
    m_CullMode = GL_FRONT;
    m_SlopeScaledDepthBias = 0.0f;
    m_DepthBias = 0.0f;
    m_LineWidth = 1.0f;
    m_ExtraFlag0 = true;
    m_ExtraFlag1 = false;
    m_MultisampleEnable = true;
    m_ExtraFlag2 = false;
    m_RasteriserDiscard = false;
    m_ClipDistanceMask = 0;
}

// The extra flags take part although nothing applies them: a difference in one alone makes the
// state be applied again. FloatEqual has no tolerance, so line widths 1.0 and 1.001 differ.
bool RasteriserStateDesc::operator==(const RasteriserStateDesc& o) const {
    return m_FillMode == o.m_FillMode && m_CullMode == o.m_CullMode &&
           FloatEqual(m_SlopeScaledDepthBias, o.m_SlopeScaledDepthBias) && FloatEqual(m_DepthBias, o.m_DepthBias) &&
           FloatEqual(m_LineWidth, o.m_LineWidth) && m_ExtraFlag0 == o.m_ExtraFlag0 &&
           m_ExtraFlag1 == o.m_ExtraFlag1 && m_MultisampleEnable == o.m_MultisampleEnable &&
           m_ExtraFlag2 == o.m_ExtraFlag2 && m_RasteriserDiscard == o.m_RasteriserDiscard &&
           m_ClipDistanceMask == o.m_ClipDistanceMask;
}

void RenderTargetBlendDesc::SetToDefault() {
    m_BlendEnable = false;
    // One and zero with addition pass the source through: source 0.3 over destination 0.8 gives
    // 0.3 * 1 + 0.8 * 0 = 0.3. Turning on m_BlendEnable alone therefore changes nothing visible
    // until the factors are set.
    m_SrcBlend = GL_ONE;
    m_DestBlend = GL_ZERO;
    m_BlendOp = GL_FUNC_ADD;
    m_SrcBlendAlpha = GL_ONE;
    m_DestBlendAlpha = GL_ZERO;
    m_BlendOpAlpha = GL_FUNC_ADD;
    m_RenderTargetWriteMask = COLOR_WRITE_ENABLE_ALL;
}

bool RenderTargetBlendDesc::operator==(const RenderTargetBlendDesc& o) const {
    return m_BlendEnable == o.m_BlendEnable && m_SrcBlend == o.m_SrcBlend && m_DestBlend == o.m_DestBlend &&
           m_BlendOp == o.m_BlendOp && m_SrcBlendAlpha == o.m_SrcBlendAlpha &&
           m_DestBlendAlpha == o.m_DestBlendAlpha && m_BlendOpAlpha == o.m_BlendOpAlpha &&
           m_RenderTargetWriteMask == o.m_RenderTargetWriteMask;
}

void BlendStateDesc::SetToDefault() {
    m_AlphaToCoverageEnable = false;
    m_IndependentBlendEnable = false;
    for (RenderTargetBlendDesc& target : m_RenderTargetBlend) {
        target.SetToDefault();
    }
}

// Both targets are compared whatever m_IndependentBlendEnable says. The indices are written out
// for MAX_BLEND_RENDER_TARGETS of 2; raising that constant needs more terms here, while the loop
// in SetToDefault adapts by itself.
bool BlendStateDesc::operator==(const BlendStateDesc& o) const {
    return m_AlphaToCoverageEnable == o.m_AlphaToCoverageEnable &&
           m_IndependentBlendEnable == o.m_IndependentBlendEnable &&
           m_RenderTargetBlend[0] == o.m_RenderTargetBlend[0] && m_RenderTargetBlend[1] == o.m_RenderTargetBlend[1];
}

}  // namespace tvk::render
