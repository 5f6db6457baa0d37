#include "quellmark/quellrendercore/render_thread_java_style.h"

#include <string>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"
#include "logger/logger.h"
#include "math/vector/vector4.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/shader_source_provider.h"

namespace tvk::quellmark {

namespace {

using qmrkgraphics::ShaderResource;

// The colour buffer bit of a resolve mask.
constexpr unsigned RESOLVE_COLOUR = 0x4000;

// The classic triangle vertex: position and atlas cell, colour with flags
// and opacity, texture coordinates; 16 bytes.
void TriangleElements(render::VertexElementDesc out[3], bool colourNormalised) {
    out[0] = {0, "aPosition_Atlas", render::SHADER_INPUT_FORMAT_SHORT4, false, render::VERTEX_USAGE_POSITION, 0};
    out[1] = {0, "aColour", render::SHADER_INPUT_FORMAT_USHORT2, colourNormalised, render::VERTEX_USAGE_COLOUR, 0};
    out[2] = {0, "aTextureUV", render::SHADER_INPUT_FORMAT_SHORT2, false, render::VERTEX_USAGE_TEXCOORD, 0};
}

bool BuildProgram(render::ShaderProgram& program, ShaderResource vertex, ShaderResource pixel,
                  const render::VertexElementDesc* elements, unsigned count) {
    const std::string vertexText = qmrkgraphics::shadersourceprovider::GetCompletedShader(vertex);
    const std::string pixelText = GetCompletedHighPrecisionPixelShader(pixel);
    if (program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), elements, count, 0)) return true;
    LOG_ERROR("Program %s did not build", program.GetName().c_str());
    return false;
}

// Filled by the driver (or in strips): the atlas alone would need a 16 MB
// image in memory otherwise.
bool CreateFilled(render::Texture2D& texture, unsigned width, unsigned height, uint32_t fill) {
    render::Texture::Desc desc;
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_Format = render::FORMAT_B8G8R8A8_UNORM;
    desc.m_DataMipLevels = 1;
    desc.m_SampleMipLevels = 1;
    if (!texture.Create(desc, nullptr, 0)) return false;
    texture.FillOnCurrentThread(fill);
    texture.SetSamplerState(ClassicTextureSampler(), true);
    return true;
}

render::DepthStencilStateDesc DepthDesc(bool test, uint32_t func, bool write) {
    render::DepthStencilStateDesc desc;
    desc.m_DepthEnable = test;
    desc.m_DepthFunc = func;
    desc.m_DepthWriteEnable = write;
    return desc;
}

void SetStencil(render::DepthStencilStateDesc& desc, uint32_t func, uint8_t writeMask, uint32_t failOp,
                uint32_t passOp) {
    desc.m_StencilEnable = true;
    desc.m_StencilRef = 1;
    desc.m_StencilReadMask = 0xFF;
    desc.m_StencilWriteMask = writeMask;
    for (render::StencilOpDesc* face : {&desc.m_FrontFace, &desc.m_BackFace}) {
        face->m_StencilFunc = func;
        face->m_StencilFailOp = failOp;
        face->m_StencilDepthFailOp = render::STENCIL_OP_KEEP;
        face->m_StencilPassOp = passOp;
    }
}

}  // namespace

const render::VertexElementDesc* QuadVertexElements() {
    static const render::VertexElementDesc elements[] = {
        {0, "aPosition", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};
    return elements;
}

const render::SamplerState& ClassicTextureSampler() {
    return render::BuiltinStates::Instance().m_PointClampSamplerState;
}

QuellRenderCore_RenderThread_JavaStyle::QuellRenderCore_RenderThread_JavaStyle() = default;
QuellRenderCore_RenderThread_JavaStyle::~QuellRenderCore_RenderThread_JavaStyle() = default;

QuellRenderCore_RenderThread_JavaStyle& QuellRenderCore_RenderThread_JavaStyle::Instance() {
    return *QuellRenderCore_Impl::GetCore();
}

bool QuellRenderCore_RenderThread_JavaStyle::CreateJavaStyleResources() {
    bool ok = BuildProgram(m_quadProgram, ShaderResource::QUAD_VS, ShaderResource::QUAD_FS, QuadVertexElements(), 1);
    static const float QUAD[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    ok = m_quadVertexBuffer.Create(sizeof QUAD, 0, QUAD) && ok;
    render::VertexElementDesc elements[3];
    TriangleElements(elements, true);
    ok = BuildProgram(m_triangleProgram, ShaderResource::TRIANGLE_VS, ShaderResource::TRIANGLE_FS, elements, 3) && ok;
    TriangleElements(elements, false);
    ok = BuildProgram(m_tintedTriangleProgram, ShaderResource::TINTED_TRIANGLE_VS, ShaderResource::TINTED_TRIANGLE_FS,
                      elements, 3) &&
         ok;
    ok = CreateFilled(m_textureAtlas, ATLAS_SIZE, ATLAS_SIZE, 0xFFFFFFFFu) && ok;
    ok = CreateFilled(m_colourTable, COLTAB_WIDTH, COLTAB_HEIGHT, 0) && ok;
    m_depthBufferMode = -1;
    SetupDepthStencils(false);
    return ok;
}

void QuellRenderCore_RenderThread_JavaStyle::DestroyJavaStyleResources() {
    m_triangleProgram.Destroy();
    m_tintedTriangleProgram.Destroy();
    m_quadProgram.Destroy();
    m_quadVertexBuffer.Destroy();
    m_textureAtlas.Destroy();
    m_colourTable.Destroy();
    ReleaseRenderTargets();
}

bool QuellRenderCore_RenderThread_JavaStyle::RenderTargetsMatch(unsigned width, unsigned height) const {
    if (!m_renderTargets || !m_colourRenderBuffer) return false;
    const render::Texture::Desc& desc = m_colourRenderBuffer->GetDesc();
    return desc.m_Width == width && desc.m_Height == height && desc.m_SampleCount == unsigned(m_sampleCount);
}

bool QuellRenderCore_RenderThread_JavaStyle::CreateRenderTargets(unsigned width, unsigned height,
                                                                render::Format colourFormat) {
    ReleaseRenderTargets();
    if (width == 0 || height == 0) return false;
    render::Texture::Desc desc;
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_SampleCount = unsigned(m_sampleCount);
    desc.m_Format = colourFormat;
    m_colourRenderBuffer = std::make_unique<render::TextureRenderBuffer>("JavaStyleColour");
    bool ok = m_colourRenderBuffer->Create(desc);
    desc.m_Format = render::FORMAT_D24_S8_UINT;
    m_depthRenderBuffer = std::make_unique<render::TextureRenderBuffer>("JavaStyleDepth");
    ok = m_depthRenderBuffer->Create(desc) && ok;
    auto targets = make_shared<render::RenderTargets>();
    ok = ok && targets->Create("JavaStyle", render::RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) &&
         targets->BindColourTargetTexture(m_colourRenderBuffer.get()) &&
         targets->BindDepthStencilTargetTexture(m_depthRenderBuffer.get());
    if (!ok) {
        LOG_ERROR("The anti-aliased render targets of %u x %u with %d samples could not be made", width, height,
                  m_sampleCount);
        targets->Destroy();
        ReleaseRenderTargets();
        return false;
    }
    m_renderTargets = std::move(targets);
    return true;
}

void QuellRenderCore_RenderThread_JavaStyle::ReleaseRenderTargets() {
    if (m_renderTargets) m_renderTargets->Destroy();
    m_renderTargets.reset();
    if (m_colourRenderBuffer) m_colourRenderBuffer->Destroy();
    if (m_depthRenderBuffer) m_depthRenderBuffer->Destroy();
    m_colourRenderBuffer.reset();
    m_depthRenderBuffer.reset();
}

void QuellRenderCore_RenderThread_JavaStyle::UploadColTab(const uint8_t* data) {
    if (data == nullptr || !m_colourTable.IsCreated()) return;
    m_colourTable.Update(0, 0, 0, COLTAB_WIDTH, COLTAB_HEIGHT, render::FORMAT_B8G8R8A8_UNORM, data);
}

void QuellRenderCore_RenderThread_JavaStyle::UploadTexture(int index, const uint8_t* data) {
    if (data == nullptr || !m_textureAtlas.IsCreated()) return;
    // Cell 255 would wrap onto cell 0, which untextured faces read.
    TVK_ASSERT_MSG(index >= 0 && index < MAX_ATLAS_TEXTURES, "No atlas cell for texture %d", index);
    if (index < 0 || index >= MAX_ATLAS_TEXTURES) return;
    const unsigned cell = unsigned(index + 1);
    const unsigned x = (cell & 15) * ATLAS_CELL;
    const unsigned y = ((cell & 255) >> 4) * ATLAS_CELL;
    m_textureAtlas.Update(0, x, y, ATLAS_CELL, ATLAS_CELL, render::FORMAT_B8G8R8A8_UNORM, data);
}

void QuellRenderCore_RenderThread_JavaStyle::SetupDepthStencils(bool depthBuffer) {
    const int mode = depthBuffer ? 1 : 0;
    if (mode == m_depthBufferMode) return;
    m_depthBufferMode = mode;
    using namespace render;
    const uint32_t always = COMPARISON_ALWAYS;
    // Every state keeps the depth test on; ALWAYS lets every fragment through.
    DepthStencilStateDesc plain = depthBuffer ? DepthDesc(true, COMPARISON_LESS, true) : DepthDesc(true, always, false);
    DepthStencilStateDesc decorated = plain;
    SetStencil(decorated, COMPARISON_ALWAYS, 0xFF, STENCIL_OP_KEEP, STENCIL_OP_REPLACE);
    DepthStencilStateDesc silhouette = DepthDesc(true, always, false);
    SetStencil(silhouette, COMPARISON_NEVER, 0xFF, STENCIL_OP_REPLACE, STENCIL_OP_KEEP);
    DepthStencilStateDesc tint = DepthDesc(true, always, false);
    SetStencil(tint, COMPARISON_EQUAL, 0x00, STENCIL_OP_KEEP, STENCIL_OP_KEEP);
    DepthStencilStateDesc outline = depthBuffer ? DepthDesc(true, COMPARISON_LESS, false) : DepthDesc(true, always, false);
    SetStencil(outline, COMPARISON_NOT_EQUAL, 0x00, STENCIL_OP_KEEP, STENCIL_OP_KEEP);
    m_depthStencilStates[0].Create(plain);
    m_depthStencilStates[1].Create(decorated);
    m_depthStencilStates[2].Create(silhouette);
    m_depthStencilStates[3].Create(tint);
    m_depthStencilStates[4].Create(outline);
}

void QuellRenderCore_RenderThread_JavaStyle::PaintJavaStyle(render::RenderContext& context) {
    const bool ownTargets = m_useRenderTargets && m_renderTargets;
    render::RenderTargets* backBuffer = context.GetBackBuffer();
    if (ownTargets) {
        context.SetRenderTargets(m_renderTargets.get());
        context.ClearDepthStencilTarget(1.0f, 0, render::CLEAR_DEPTH | render::CLEAR_STENCIL);
    }
    // No classic triangles yet: the frame is the cleared background.
    const math::Vector4 clear = GetConstRenderStateVYR().m_showSkybox
                                    ? math::Vector4(m_skyboxColour.x, m_skyboxColour.y, m_skyboxColour.z,
                                                    m_skyboxColour.w)
                                    : math::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    context.ClearRenderTargets(&clear, 1);
    if (ownTargets && backBuffer != nullptr) {
        context.SetScissorRectangle(false, 0, 0, 0, 0);
        const math::Rect<unsigned> whole(0, 0, 0, 0);
        context.ResolveColourTargetData(backBuffer, RESOLVE_COLOUR, whole, whole);
        context.SetRenderTargets(backBuffer);
    }
}

}  // namespace tvk::quellmark
