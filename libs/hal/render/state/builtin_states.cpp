/*
 * Fills a shared set of sampler, depth-stencil, rasteriser and blend states, mostly through small
 * helpers that write a description and hand it to the state's Create. The constructor builds
 * everything in one pass, and the order matters for the samplers, since the anisotropic ones are
 * derived from plain twins that must exist first. SetAnisotropy can be called again later to
 * rebuild just those four. The shadow-pass rasterisers are stored by cull-mode index, so building
 * and lookup depend on the same numbering. The shadow sampler is made separately, in an object the
 * caller supplies, and depends on the device's capabilities.
 */
#include "hal/render/state/builtin_states.h"

#include <GL/glew.h>

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk::render {

namespace {

// One wrap mode serves all three axes; fields not set here keep the defaults of the description.
void MakeSampler(SamplerState& sampler, Filter filter, uint32_t wrap) {
    SamplerState::Desc desc;
    desc.m_Filter = filter;
    desc.m_AddressU = wrap;
    desc.m_AddressV = wrap;
    desc.m_AddressW = wrap;
    sampler.Create(desc);
}

void MakeDepth(DepthStencilState& state, bool test, bool write, uint32_t func, bool clip = true) {
    DepthStencilState::Desc desc;
    desc.m_DepthEnable = test;
    desc.m_DepthWriteEnable = write;
    desc.m_DepthFunc = func;
    desc.m_DepthClipEnable = clip;
    state.Create(desc);
}

// Fills the entry of render target 0 only; the other entries keep their defaults. In the write
// mask, bit 0x1 is red, 0x2 green, 0x4 blue and 0x8 alpha.
void MakeBlend(BlendState& state, bool enable, uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha,
               uint8_t writeMask = COLOR_WRITE_ENABLE_ALL, bool alphaToCoverage = false) {
    BlendState::Desc desc;
    desc.m_AlphaToCoverageEnable = alphaToCoverage;
    RenderTargetBlendDesc& target = desc.m_RenderTargetBlend[0];
    target.m_BlendEnable = enable;
    target.m_SrcBlend = src;
    target.m_DestBlend = dest;
    target.m_SrcBlendAlpha = srcAlpha;
    target.m_DestBlendAlpha = destAlpha;
    target.m_RenderTargetWriteMask = writeMask;
    state.Create(desc);
}

}  // namespace

// The instance lives on the heap, so its destructor runs only when something deletes it
// explicitly.
BuiltinStates& BuiltinStates::Create() {
    if (BuiltinStates* existing = InstancePtr()) {
        return *existing;
    }
    return *new BuiltinStates();
}

BuiltinStates::BuiltinStates() {
    MakeSampler(m_DefaultSamplerState, FILTER_MIN_MAG_MIP_LINEAR, GL_CLAMP_TO_EDGE);
    MakeSampler(m_PointClampSamplerState, FILTER_MIN_MAG_MIP_POINT, GL_CLAMP_TO_EDGE);
    MakeSampler(m_PointWrapSamplerState, FILTER_MIN_MAG_MIP_POINT, GL_REPEAT);
    MakeSampler(m_TrilinearClampSamplerState, FILTER_MIN_MAG_MIP_LINEAR, GL_CLAMP_TO_EDGE);
    MakeSampler(m_BilinearClampSamplerState, FILTER_MIN_MAG_LINEAR_MIP_POINT, GL_CLAMP_TO_EDGE);
    MakeSampler(m_TrilinearWrapSamplerState, FILTER_MIN_MAG_MIP_LINEAR, GL_REPEAT);
    MakeSampler(m_BilinearWrapSamplerState, FILTER_MIN_MAG_LINEAR_MIP_POINT, GL_REPEAT);
    // Must follow the samplers above, because it reads the descriptions of the trilinear and
    // bilinear twins. A value of 1 means no anisotropic filtering until a caller raises it.
    SetAnisotropy(1.0f);

    MakeDepth(m_DefaultDepthStencilState, true, true, GL_LESS);
    // The final false turns depth clipping off, and is the sole difference from the default state.
    MakeDepth(m_DepthClampDepthStencilState, true, true, GL_LESS, false);
    MakeDepth(m_DepthGreaterDepthStencilState, true, true, GL_GREATER);
    MakeDepth(m_DepthAlwaysDepthStencilState, true, true, GL_ALWAYS);
    MakeDepth(m_DepthReadOnlyDepthStencilState, true, false, GL_LESS);
    MakeDepth(m_DepthWriteOnlyDepthStencilState, false, true, GL_LESS);
    MakeDepth(m_DepthDisabledDepthStencilState, false, false, GL_LESS);
    // GL_LESS rejects a fragment whose depth equals the stored one, so drawing the same geometry
    // again over its own depth needs this less-or-equal variant.
    MakeDepth(m_DepthReadOnlyLessEqualDepthStencilState, true, false, GL_LEQUAL);

    RasteriserState::Desc rs;
    m_DefaultRasteriserState.Create(rs);
    rs.m_FillMode = GL_LINE;
    m_WireframeRasteriserState.Create(rs);
    // The description is reused, so the line fill mode has to be reset here or the two cull states
    // below would be wireframe too.
    rs.SetToDefault();
    rs.m_CullMode = GL_BACK;
    m_CullBackRasteriserState.Create(rs);
    rs.m_CullMode = 0;
    m_CullNoneRasteriserState.Create(rs);
    for (uint32_t i = 0; i < 4; ++i) {
        m_ShadowPassRS[i].Destroy();
        RasteriserState::Desc shadow;
        // GetShadowPassRS finds a state again through GetCullModeIndex, so that function must stay
        // the inverse of GetCullMode for indices 0 to 3.
        shadow.m_CullMode = GetCullMode(i);
        shadow.m_MultisampleEnable = false;
        m_ShadowPassRS[i].Create(shadow);
    }
    RasteriserState::Desc bias;
    bias.m_SlopeScaledDepthBias = -3.25f;
    // With the constant term at zero, the bias comes from the slope term alone.
    bias.m_DepthBias = 0.0f;
    m_DepthBiasRasteriserState.Create(bias);

    MakeBlend(m_OpaqueBlendState, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    MakeBlend(m_OpaqueAlphaToCoverageBlendState, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, COLOR_WRITE_ENABLE_ALL,
              true);
    // Colour is weighted by source alpha, while alpha uses GL_ONE so that coverage accumulates.
    // With an additive equation, source colour 0.8 at alpha 0.25 over 1.0 gives 0.8 * 0.25 + 1.0 *
    // 0.75 = 0.95, and an opaque destination keeps alpha 0.25 + 0.75 = 1.
    MakeBlend(m_AlphaBlendState, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    MakeBlend(m_AlphaToCoverageBlendState, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
              GL_ONE_MINUS_SRC_ALPHA, COLOR_WRITE_ENABLE_ALL, true);
    MakeBlend(m_AdditiveBlendState, true, GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    // The source factor is GL_ONE because the colour already contains its alpha; GL_SRC_ALPHA
    // would apply it twice.
    MakeBlend(m_PremultipliedAlphaBlendState, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Has the same factors as m_AlphaBlendState but is a separate object, so re-creating one
    // leaves the other as it was.
    MakeBlend(m_AlphaBlendStateAlt, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Source times destination plus zero is a plain product, and mask 0x1 confines it to red: 0.5
    // over 0.5 leaves 0.25.
    MakeBlend(m_MultiplyRedBlendState, true, GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO, 0x1);
    MakeBlend(m_PremultipliedRedBlendState, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO, 0x1);
    MakeBlend(m_NoColourWriteBlendState, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, 0x0);
    // 0x7 is red, green and blue (1 + 2 + 4), which leaves the stored alpha untouched.
    MakeBlend(m_NoAlphaWriteBlendState, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, 0x7);
    // Blending is off in the four single-channel states, so their factors have no effect and the
    // mask alone decides what is written.
    MakeBlend(m_WriteRedBlendState, false, GL_ONE, GL_ONE, GL_ONE, GL_ONE, 0x1);
    MakeBlend(m_WriteGreenBlendState, false, GL_ONE, GL_ONE, GL_ONE, GL_ONE, 0x2);
    MakeBlend(m_WriteBlueBlendState, false, GL_ONE, GL_ONE, GL_ONE, GL_ONE, 0x4);
    MakeBlend(m_WriteAlphaBlendState, false, GL_ONE, GL_ONE, GL_ONE, GL_ONE, 0x8);
}

BuiltinStates::~BuiltinStates() {
    BlendState* blends[] = {&m_OpaqueBlendState,        &m_OpaqueAlphaToCoverageBlendState,
                            &m_AlphaBlendState,         &m_AlphaToCoverageBlendState,
                            &m_AdditiveBlendState,      &m_PremultipliedAlphaBlendState,
                            &m_AlphaBlendStateAlt,      &m_MultiplyRedBlendState,
                            &m_PremultipliedRedBlendState, &m_NoColourWriteBlendState,
                            &m_NoAlphaWriteBlendState,  &m_WriteRedBlendState,
                            &m_WriteGreenBlendState,    &m_WriteBlueBlendState,
                            &m_WriteAlphaBlendState};
    // The index is signed because the loop ends by going below zero; an unsigned one would wrap
    // round and never stop. The table is kept by hand, so a new blend state has to be added to it
    // to be destroyed here.
    for (int i = int(std::size(blends)) - 1; i >= 0; --i) blends[i]->Destroy();
    m_DepthBiasRasteriserState.Destroy();
    for (RasteriserState& rs : m_ShadowPassRS) rs.Destroy();
    m_CullNoneRasteriserState.Destroy();
    m_CullBackRasteriserState.Destroy();
    m_WireframeRasteriserState.Destroy();
    m_DefaultRasteriserState.Destroy();
    DepthStencilState* depths[] = {&m_DefaultDepthStencilState,       &m_DepthClampDepthStencilState,
                                   &m_DepthGreaterDepthStencilState,  &m_DepthAlwaysDepthStencilState,
                                   &m_DepthReadOnlyDepthStencilState, &m_DepthWriteOnlyDepthStencilState,
                                   &m_DepthDisabledDepthStencilState, &m_DepthReadOnlyLessEqualDepthStencilState};
    for (int i = int(std::size(depths)) - 1; i >= 0; --i) depths[i]->Destroy();
}

// Copies each twin's current description and changes only the anisotropy, so a twin that was
// re-created with other settings passes them on at the next call. The value is used as given,
// without clamping.
void BuiltinStates::SetAnisotropy(float anisotropy) {
    const std::pair<SamplerState*, const SamplerState*> pairs[] = {
        {&m_AnisoTrilinearClampSamplerState, &m_TrilinearClampSamplerState},
        {&m_AnisoBilinearClampSamplerState, &m_BilinearClampSamplerState},
        {&m_AnisoTrilinearWrapSamplerState, &m_TrilinearWrapSamplerState},
        {&m_AnisoBilinearWrapSamplerState, &m_BilinearWrapSamplerState},
    };
    for (const auto& [aniso, twin] : pairs) {
        SamplerState::Desc desc = twin->GetDesc();
        desc.m_MaxAnisotropy = anisotropy;
        aniso->Create(desc);
    }
}

void BuiltinStates::CreateShadowSamplerState(SamplerState& samplerState) {
    SamplerState::Desc desc;
    desc.m_AddressU = GL_CLAMP_TO_EDGE;
    desc.m_AddressV = GL_CLAMP_TO_EDGE;
    desc.m_AddressW = GL_CLAMP_TO_EDGE;
    desc.m_MipLODBias = 0.0f;
    desc.m_MaxAnisotropy = 1.0f;
    desc.m_MinLOD = 0.0f;
    // Minimum and maximum are both 0, which pins sampling to the base level whatever the filter
    // says about mips.
    desc.m_MaxLOD = 0.0f;
    const RenderDevice* device = RenderDevice::InstancePtr();
    // Without a device the code takes the plain branch, so the sampler can still be made. The
    // shader then reads filtered depth and has to do the comparison itself.
    if (device != nullptr && device->GetDeviceCaps().m_HardwarePCF) {
        desc.m_Filter = FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
        // The comparison passes when the reference depth is less than or equal to the stored
        // depth.
        desc.m_ComparisonFunc = GL_LEQUAL;
    } else {
        desc.m_Filter = FILTER_MIN_MAG_MIP_LINEAR;
    }
    samplerState.Create(desc);
}

const RasteriserState& BuiltinStates::GetShadowPassRS(uint32_t cullMode) const {
    const uint32_t index = GetCullModeIndex(cullMode);
    TVK_ASSERT_MSG(index < 4, "Unknown cull mode %u", cullMode);
    // An unknown mode still gets a valid reference, that of index 0, where asserts do not stop the
    // program.
    return m_ShadowPassRS[index < 4 ? index : 0];
}

}  // namespace tvk::render
