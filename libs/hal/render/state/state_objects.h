#pragma once
// The fixed-function state objects: blend, rasteriser and depth-stencil
// states, each one plain description whose fields are OpenGL enumerants and
// flags. No OpenGL object stands behind them: the render context applies a
// description when the state is bound and skips the calls when it equals the
// one applied last. Floats compare equal unless one is less than or greater
// than the other, so a NaN equals anything.
#include <cstdint>

#include "hal/render/resources/render_resource.h"

namespace tvk::render {

constexpr uint8_t COLOR_WRITE_ENABLE_ALL = 0x0F;
constexpr uint32_t MAX_BLEND_RENDER_TARGETS = 2;

namespace detail {
inline bool FloatEqual(float a, float b) { return !(a < b) && !(a > b); }
}  // namespace detail

// A state object: one description, stored by Create (which never fails and
// may replace it at any time), marked dead by Destroy. No OpenGL object.
template <class DescT>
class StateObject : public RenderResource {
public:
    using Desc = DescT;

    StateObject() = default;
    ~StateObject() { Destroy(); }
    StateObject(const StateObject&) = default;
    StateObject& operator=(const StateObject&) = default;

    bool Create(const Desc& desc) {
        m_desc = desc;
        return true;
    }
    const Desc& GetDesc() const { return m_desc; }
    void Destroy() { MarkAsDead(); }
    void ReleaseNativeResources() {}

private:
    Desc m_desc;
};

// One face of the stencil test.
struct StencilOpDesc {
    StencilOpDesc() { SetToDefault(); }
    void SetToDefault();
    bool operator==(const StencilOpDesc& other) const;

    uint32_t m_StencilFailOp;
    uint32_t m_StencilDepthFailOp;
    uint32_t m_StencilPassOp;
    uint32_t m_StencilFunc;
};

struct DepthStencilStateDesc {
    // Both faces to their defaults, then SetToDefault.
    DepthStencilStateDesc();
    // Resets every field before the two faces; the faces stay as they are.
    void SetToDefault();
    bool operator==(const DepthStencilStateDesc& other) const;

    bool m_DepthEnable;
    // False clamps depth instead of clipping (where the device can).
    bool m_DepthClipEnable;
    bool m_DepthWriteEnable;
    bool m_DepthBoundsEnable;
    float m_DepthBoundsMin;
    float m_DepthBoundsMax;
    uint32_t m_DepthFunc;
    bool m_StencilEnable;
    uint8_t m_StencilReadMask;
    uint8_t m_StencilWriteMask;
    uint8_t m_StencilRef;
    StencilOpDesc m_FrontFace;
    StencilOpDesc m_BackFace;
};

class DepthStencilState : public StateObject<DepthStencilStateDesc> {};

struct RasteriserStateDesc {
    RasteriserStateDesc() { SetToDefault(); }
    void SetToDefault();
    bool operator==(const RasteriserStateDesc& other) const;

    uint32_t m_FillMode;
    // 0, GL_FRONT (the default: counter-clockwise faces are culled),
    // GL_BACK or GL_FRONT_AND_BACK.
    uint32_t m_CullMode;
    float m_SlopeScaledDepthBias;
    float m_DepthBias;
    float m_LineWidth;
    // Stored, copied and compared; applied by nothing.
    bool m_ExtraFlag0;
    bool m_ExtraFlag1;
    bool m_MultisampleEnable;
    bool m_ExtraFlag2;
    bool m_RasteriserDiscard;
    // Bit i enables the vertex stage's gl_ClipDistance[i] (GL 3 and later).
    uint8_t m_ClipDistanceMask;
};

class RasteriserState : public StateObject<RasteriserStateDesc> {};

// Blending of one render target.
struct RenderTargetBlendDesc {
    RenderTargetBlendDesc() { SetToDefault(); }
    void SetToDefault();
    bool operator==(const RenderTargetBlendDesc& other) const;

    bool m_BlendEnable;
    uint32_t m_SrcBlend;
    uint32_t m_DestBlend;
    uint32_t m_BlendOp;
    uint32_t m_SrcBlendAlpha;
    uint32_t m_DestBlendAlpha;
    uint32_t m_BlendOpAlpha;
    // Bit 0 red to bit 3 alpha.
    uint8_t m_RenderTargetWriteMask;
};

struct BlendStateDesc {
    BlendStateDesc() { SetToDefault(); }
    void SetToDefault();
    bool operator==(const BlendStateDesc& other) const;

    bool m_AlphaToCoverageEnable;
    // Stored, copied and compared; OpenGL gets target 0 for every target.
    bool m_IndependentBlendEnable;
    RenderTargetBlendDesc m_RenderTargetBlend[MAX_BLEND_RENDER_TARGETS];
};

class BlendState : public StateObject<BlendStateDesc> {};

}  // namespace tvk::render
