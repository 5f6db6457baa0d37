#pragma once
// The standard states every renderer shares: samplers, depth-stencil,
// rasteriser and blend states. Made by the render device when its first
// context initialises; members are public and may be re-created in place.
#include "hal/render/state/sampler_state.h"
#include "hal/render/state/state_objects.h"
#include "tvl/singleton.h"

namespace tvk::render {

class BuiltinStates : public Singleton<BuiltinStates> {
public:
    BuiltinStates();
    virtual ~BuiltinStates();

    // Creates the instance when there is none.
    static BuiltinStates& Create();

    // Re-creates the four anisotropic samplers from their twins.
    void SetAnisotropy(float anisotropy);
    // Clamped, level 0 only; a comparison sampler where the device has
    // hardware PCF, else a trilinear one.
    static void CreateShadowSamplerState(SamplerState& samplerState);
    // The shadow-pass rasteriser of a cull mode (none, front, back, both).
    const RasteriserState& GetShadowPassRS(uint32_t cullMode) const;

    SamplerState m_DefaultSamplerState;
    SamplerState m_PointClampSamplerState;
    SamplerState m_PointWrapSamplerState;
    SamplerState m_TrilinearClampSamplerState;
    SamplerState m_BilinearClampSamplerState;
    SamplerState m_TrilinearWrapSamplerState;
    SamplerState m_BilinearWrapSamplerState;
    SamplerState m_AnisoTrilinearClampSamplerState;
    SamplerState m_AnisoBilinearClampSamplerState;
    SamplerState m_AnisoTrilinearWrapSamplerState;
    SamplerState m_AnisoBilinearWrapSamplerState;

    DepthStencilState m_DefaultDepthStencilState;
    DepthStencilState m_DepthClampDepthStencilState;
    DepthStencilState m_DepthGreaterDepthStencilState;
    DepthStencilState m_DepthAlwaysDepthStencilState;
    DepthStencilState m_DepthReadOnlyDepthStencilState;
    DepthStencilState m_DepthWriteOnlyDepthStencilState;
    DepthStencilState m_DepthDisabledDepthStencilState;
    DepthStencilState m_DepthReadOnlyLessEqualDepthStencilState;

    RasteriserState m_DefaultRasteriserState;
    RasteriserState m_WireframeRasteriserState;
    RasteriserState m_CullBackRasteriserState;
    RasteriserState m_CullNoneRasteriserState;
    RasteriserState m_ShadowPassRS[4];
    RasteriserState m_DepthBiasRasteriserState;

    BlendState m_OpaqueBlendState;
    BlendState m_OpaqueAlphaToCoverageBlendState;
    BlendState m_AlphaBlendState;
    BlendState m_AlphaToCoverageBlendState;
    BlendState m_AdditiveBlendState;
    BlendState m_PremultipliedAlphaBlendState;
    BlendState m_AlphaBlendStateAlt;
    BlendState m_MultiplyRedBlendState;
    BlendState m_PremultipliedRedBlendState;
    BlendState m_NoColourWriteBlendState;
    BlendState m_NoAlphaWriteBlendState;
    BlendState m_WriteRedBlendState;
    BlendState m_WriteGreenBlendState;
    BlendState m_WriteBlueBlendState;
    BlendState m_WriteAlphaBlendState;
};

}  // namespace tvk::render
