/*
 * Turns a frame's list of renderables into vertex buffers plus a list of sections, and draws them
 * in list order from one atlas texture. UploadVertexBuffer fills the write lists,
 * AdvanceTriangleBuffers hands them on, and PaintJavaStyle clears the target, runs DrawTriangles
 * on the read lists and resolves the anti-aliased targets if they are in use. Sections find their
 * vertices through a buffer index and running vertex counts, so both lists must stay in step.
 * Where it saves enough covered fragments, opaque faces are drawn last to first against a depth
 * made from their list position, with the same resulting order.
 */
#include "quellmark/quellrendercore/render_thread_java_style.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"
#include "logger/logger.h"
#include "math/colour/colour_hsl.h"
#include "math/colour/marrow_colour.h"
#include "math/vector/vector4.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/shader_source_provider.h"
#include "tvl/string/hashed_string.h"

namespace tvk::quellmark {

namespace {

using qmrkgraphics::ShaderResource;

// The colour buffer bit of a resolve mask.
constexpr unsigned RESOLVE_COLOUR = 0x4000;

// The classic triangle vertex: position and atlas cell, colour with flags
// and opacity, texture coordinates; 16 bytes.
void TriangleElements(render::VertexElementDesc out[3], bool colourNormalised) {
    // Both programs read the same bytes: 8 of position, 4 of colour, 4 of texture coordinates.
    // Only the colour's conversion differs: a stored 65535 reaches the shader as 1.0 when
    // normalised and as 65535.0 when not. The order and sizes here must follow TriangleVertexData,
    // which UploadVertexBuffer has written into the buffers.
    out[0] = {0, "aPosition_Atlas", render::SHADER_INPUT_FORMAT_SHORT4, false, render::VERTEX_USAGE_POSITION, 0};
    out[1] = {0, "aColour", render::SHADER_INPUT_FORMAT_USHORT2, colourNormalised, render::VERTEX_USAGE_COLOUR, 0};
    out[2] = {0, "aTextureUV", render::SHADER_INPUT_FORMAT_SHORT2, false, render::VERTEX_USAGE_TEXCOORD, 0};
}

// Completes both shader texts and builds the program from them. A failure is logged under the
// program's name and returned, so the caller can go on to its other resources.
bool BuildProgram(render::ShaderProgram& program, ShaderResource vertex, ShaderResource pixel,
                  const render::VertexElementDesc* elements, unsigned count) {
    const std::string vertexText = qmrkgraphics::shadersourceprovider::GetCompletedShader(vertex);
    const std::string pixelText = GetCompletedHighPrecisionPixelShader(pixel);
    if (program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), elements, count, 0)) return true;
    LOG_ERROR("Program %s did not build", program.GetName().c_str());
    return false;
}

// Filled by the driver (or in strips): the atlas alone would need a 20 MB
// image in memory otherwise.
bool CreateFilled(render::Texture2D& texture, unsigned width, unsigned height, uint32_t fill) {
    render::Texture::Desc desc;
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_Format = render::FORMAT_B8G8R8A8_UNORM;
    desc.m_DataMipLevels = 1;
    desc.m_SampleMipLevels = 1;
    // No pixels are passed, so the storage holds nothing defined until the fill on the line after;
    // the one mip level matches the lack of any mip data.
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

// Gives a depth state the stencil part it needs. Both faces get the same operations because the
// triangles are drawn without culling, so either winding can arrive. A fragment that passes the
// stencil but fails the depth test leaves the stencil as it was.
void SetStencil(render::DepthStencilStateDesc& desc, uint32_t func, uint8_t writeMask, uint32_t failOp,
                uint32_t passOp) {
    desc.m_StencilEnable = true;
    // The reference is 1 for each mode: a marking draw writes 1 over a stencil cleared to 0, and a
    // reading draw compares with 1.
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

// The five drawing modes' states (PLAIN to OUTLINE) over the depth tests of
// the plain faces, the decorated model's faces and the outline; the
// silhouette and the tint quad test no depth.
void CreateModeStates(render::DepthStencilState (&out)[5], const render::DepthStencilStateDesc& plain,
                      render::DepthStencilStateDesc decorated, render::DepthStencilStateDesc outline) {
    using namespace render;
    // The decorated model is drawn and writes 1 wherever its fragments pass. The silhouette's test
    // fails for each fragment, so it writes 1 through the fail operation and puts down no colour.
    SetStencil(decorated, COMPARISON_ALWAYS, 0xFF, STENCIL_OP_KEEP, STENCIL_OP_REPLACE);
    DepthStencilStateDesc silhouette = DepthDesc(false, COMPARISON_ALWAYS, false);
    SetStencil(silhouette, COMPARISON_NEVER, 0xFF, STENCIL_OP_REPLACE, STENCIL_OP_KEEP);
    DepthStencilStateDesc tint = DepthDesc(false, COMPARISON_ALWAYS, false);
    // The tint draws only where the model left a 1, the outline only where it did not. At a pixel
    // the model covers, 1 equals 1, so the tint passes and the outline is dropped; beside the
    // model the stencil is 0 and it is the other way round. A write mask of 0 keeps the marks
    // intact for both.
    SetStencil(tint, COMPARISON_EQUAL, 0x00, STENCIL_OP_KEEP, STENCIL_OP_KEEP);
    SetStencil(outline, COMPARISON_NOT_EQUAL, 0x00, STENCIL_OP_KEEP, STENCIL_OP_KEEP);
    // DrawTriangles picks a state with the integer value of a section's StencilMode, so this order
    // has to match that enumeration.
    out[0].Create(plain);
    out[1].Create(decorated);
    out[2].Create(silhouette);
    out[3].Create(tint);
    out[4].Create(outline);
}

}  // namespace

const render::VertexElementDesc* QuadVertexElements() {
    // Static, so that the pointer handed out stays valid for as long as the program runs.
    static const render::VertexElementDesc elements[] = {
        {0, "aPosition", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};
    return elements;
}

// Point sampling takes one texel at a time, so neighbouring atlas cells and colour table entries
// do not blend into each other at their edges.
const render::SamplerState& ClassicTextureSampler() {
    return render::BuiltinStates::Instance().m_PointClampSamplerState;
}

QuellRenderCore_RenderThread_JavaStyle::QuellRenderCore_RenderThread_JavaStyle()
    : m_frontToBack(FrontToBack::WHERE_IT_PAYS) {
    // UploadVertexBuffer adds no model beyond this number, so the container does not have to grow
    // while frames are being built.
    m_uploadedModels.reserve(MAX_UPLOADED_MODELS);
    // Advance between the passes moves on to the other write list, so both get their room.
    for (int i = 0; i < 2; ++i) {
        m_vbSections.GetWrite().reserve(128);
        m_vbSections.Advance();
    }
}

QuellRenderCore_RenderThread_JavaStyle::~QuellRenderCore_RenderThread_JavaStyle() = default;

QuellRenderCore_RenderThread_JavaStyle& QuellRenderCore_RenderThread_JavaStyle::Instance() {
    // Dereferences the core without a check: the core must exist before anything calls this.
    return *QuellRenderCore_Impl::GetCore();
}

// Each creation stands to the left of "&& ok", so it runs even after an earlier one has failed;
// one call tries them all and logs each program that did not build. The result is true only if all
// of the steps counted in ok succeeded.
bool QuellRenderCore_RenderThread_JavaStyle::CreateJavaStyleResources() {
    bool ok = BuildProgram(m_quadProgram, ShaderResource::QUAD_VS, ShaderResource::QUAD_FS, QuadVertexElements(), 1);
    static const float QUAD[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    ok = m_quadVertexBuffer.Create(sizeof QUAD, 0, QUAD) && ok;
    render::VertexElementDesc elements[3];
    // The same array is filled twice: first normalised for the plain program and its layout, then
    // raw for the tinted pair. Each layout must be created before the array is overwritten.
    TriangleElements(elements, true);
    ok = BuildProgram(m_triangleProgram, ShaderResource::TRIANGLE_VS, ShaderResource::TRIANGLE_FS, elements, 3) && ok;
    ok = m_inputLayout.Create(elements, 3) && ok;
    TriangleElements(elements, false);
    ok = BuildProgram(m_tintedTriangleProgram, ShaderResource::TINTED_TRIANGLE_VS, ShaderResource::TINTED_TRIANGLE_FS,
                      elements, 3) &&
         ok;
    ok = m_tintedInputLayout.Create(elements, 3) && ok;
    // White cells (cell 0 stays so for untextured faces), and a black colour
    // table until the first one comes.
    ok = CreateFilled(m_textureAtlas, ATLAS_SIZE, ATLAS_TEXTURE_HEIGHT, 0xFFFFFFFFu) && ok;
    if (m_textureAtlas.IsCreated()) {
        const std::vector<uint32_t> black(size_t(COLTAB_WIDTH) * COLTAB_HEIGHT, 0u);
        UploadColTab(reinterpret_cast<const uint8_t*>(black.data()));
    }
    // No real mode is -1, so SetupDepthStencils cannot take its early return and builds the states
    // even when the mode was 0 before.
    m_depthBufferMode = -1;
    SetupDepthStencils(false);
    CreateOrderedStates();
    {
        constexpr uint32_t triangles = TRIANGLE_VB_VERTICES / 3;
        std::vector<uint32_t> indices(size_t(triangles) * 3);
        for (uint32_t i = 0; i < triangles; ++i) {
            // Index slot i holds triangle (triangles - 1 - i), with its corners in their usual
            // order. With 100 triangles, slot 0 holds vertices 297, 298, 299 and slot 99 holds 0,
            // 1, 2. Only the order of the triangles is turned round, not their winding, and flat
            // attributes keep their corner.
            for (uint32_t corner = 0; corner < 3; ++corner) indices[3 * i + corner] = 3 * (triangles - 1 - i) + corner;
        }
        ok = m_reversedTriangles.Create(uint32_t(indices.size() * sizeof(uint32_t)), 0, indices.data(),
                                        render::INDEX_TYPE_UINT) &&
             ok;
    }
    return ok;
}

void QuellRenderCore_RenderThread_JavaStyle::DestroyJavaStyleResources() {
    // The draw state still points at programs, buffers and the atlas from the last frame, so it
    // lets go of them before they are destroyed.
    m_triangleDrawState.Clear();
    for (int i = 0; i < 2; ++i) {
        // The write, read and free lists only borrow buffers that m_allTriangleVBs owns. They are
        // emptied first so that no list keeps a pointer to a destroyed buffer.
        m_triangleVBs.GetWrite().clear();
        m_vbSections.GetWrite().clear();
        m_triangleVBs.Advance();
        m_vbSections.Advance();
    }
    m_freeTriangleVBs.clear();
    for (std::unique_ptr<render::VertexBuffer>& buffer : m_allTriangleVBs) buffer->Destroy();
    m_allTriangleVBs.clear();
    m_inputLayout.Destroy();
    m_tintedInputLayout.Destroy();
    m_reversedTriangles.Destroy();
    if (m_fragmentCount) m_fragmentCount->Destroy();
    m_fragmentCount.reset();
    // With the counter at the full interval, the first eligible frame after the resources are made
    // again runs a probe at once instead of relying on an old measurement.
    m_framesSinceProbe = PROBE_INTERVAL;
    m_fragmentsPerPixel = 0.0f;
    m_triangleProgram.Destroy();
    m_tintedTriangleProgram.Destroy();
    m_quadProgram.Destroy();
    m_quadVertexBuffer.Destroy();
    m_textureAtlas.Destroy();
    ReleaseRenderTargets();
}

// Tells whether the current targets still fit. A changed size or sample count gives false, and so
// do missing targets. The colour format is not compared.
bool QuellRenderCore_RenderThread_JavaStyle::RenderTargetsMatch(unsigned width, unsigned height) const {
    if (!m_renderTargets || !m_colourRenderBuffer) return false;
    const render::Texture::Desc& desc = m_colourRenderBuffer->GetDesc();
    return desc.m_Width == width && desc.m_Height == height && desc.m_SampleCount == unsigned(m_sampleCount);
}

// Replaces the targets. The old ones go first, so after a zero size or a failure there are none at
// all, and drawing goes to the back buffer instead. m_renderTargets is set as the last step, so
// when it is not null both buffers exist and are bound to it.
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
    // The && chain stops at the first failure, so nothing is bound unless both buffers were
    // created.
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
    // The targets refer to the two buffers, so they are destroyed before them. Each pointer is
    // checked, which makes repeated calls and half-made targets acceptable.
    if (m_renderTargets) m_renderTargets->Destroy();
    m_renderTargets.reset();
    if (m_colourRenderBuffer) m_colourRenderBuffer->Destroy();
    if (m_depthRenderBuffer) m_depthRenderBuffer->Destroy();
    m_colourRenderBuffer.reset();
    m_depthRenderBuffer.reset();
}

void QuellRenderCore_RenderThread_JavaStyle::UploadColTab(const uint8_t* data) {
    if (data == nullptr || !m_textureAtlas.IsCreated()) return;
    // The colour table lives in the same texture, in the rows straight below the square of texture
    // cells, so faces need only one texture binding. Before the atlas exists, or without data,
    // nothing is uploaded.
    m_textureAtlas.Update(0, 0, ATLAS_SIZE, COLTAB_WIDTH, COLTAB_HEIGHT, render::FORMAT_B8G8R8A8_UNORM, data);
}

void QuellRenderCore_RenderThread_JavaStyle::UploadTexture(int index, const uint8_t* data) {
    if (data == nullptr || !m_textureAtlas.IsCreated()) return;
    // Cell 255 would wrap onto cell 0, which untextured faces read.
    TVK_ASSERT_MSG(index >= 0 && index < MAX_ATLAS_TEXTURES, "No atlas cell for texture %d", index);
    if (index < 0 || index >= MAX_ATLAS_TEXTURES) return;
    // Cells lie 16 to a row, and textures start at cell 1. Texture 0 goes to column 1, row 0;
    // texture 15 becomes cell 16, at column 0, row 1; texture 20 becomes cell 21, at column 5, row
    // 1.
    const unsigned cell = unsigned(index + 1);
    const unsigned x = (cell & 15) * ATLAS_CELL;
    const unsigned y = ((cell & 255) >> 4) * ATLAS_CELL;
    m_textureAtlas.Update(0, x, y, ATLAS_CELL, ATLAS_CELL, render::FORMAT_B8G8R8A8_UNORM, data);
}

void QuellRenderCore_RenderThread_JavaStyle::SetupDepthStencils(bool depthBuffer) {
    const int mode = depthBuffer ? 1 : 0;
    // The states are rebuilt only when the mode changes, so calling this for each frame costs a
    // comparison.
    if (mode == m_depthBufferMode) return;
    m_depthBufferMode = mode;
    using namespace render;
    // A test that lets every fragment through and writes nothing is off: the
    // same fragments pass, the stencil sees them pass, and the depth buffer
    // is not read.
    const DepthStencilStateDesc none = DepthDesc(false, COMPARISON_ALWAYS, false);
    const DepthStencilStateDesc plain = depthBuffer ? DepthDesc(true, COMPARISON_LESS, true) : none;
    // The outline is tested against the depth buffer but does not write it, unlike the plain and
    // decorated faces.
    CreateModeStates(m_depthStencilStates, plain, plain, depthBuffer ? DepthDesc(true, COMPARISON_LESS, false) : none);
}

// Takes a buffer from the free list or makes a new one, and appends it to the write list, so its
// index is that list's last. On failure it returns null and leaves the lists as they were.
render::VertexBuffer* QuellRenderCore_RenderThread_JavaStyle::GetNextWriteVB() {
    render::VertexBuffer* buffer = nullptr;
    if (!m_freeTriangleVBs.empty()) {
        buffer = m_freeTriangleVBs.back();
        m_freeTriangleVBs.pop_back();
    } else {
        auto made = std::make_unique<render::VertexBuffer>();
        if (!made->Create(TRIANGLE_VB_BYTES, render::DYNAMIC_BUFFER, nullptr)) {
            TVK_LOG_ONCE(logger::LOGLEVEL_ERROR, "A classic triangle buffer of %u bytes could not be made",
                         TRIANGLE_VB_BYTES);
            return nullptr;
        }
        buffer = made.get();
        m_allTriangleVBs.push_back(std::move(made));
    }
    m_triangleVBs.GetWrite().push_back(buffer);
    return buffer;
}

// Runs once for each frame's state: takes over the model changes, then, with draw3D, writes the
// renderables into mapped buffers and records how to draw them. Without draw3D the models are
// still taken over, except temporary ones, and the write lists keep their earlier content.
void QuellRenderCore_RenderThread_JavaStyle::UploadVertexBuffer(bool draw3D) {
    RenderState& state = GetRenderStateVYR();
    TVK_ASSERT_MSG(state.m_zoom == 0, "%s", "vyrRenderState.m_zoom == 0");
    // Removals come before uploads, so an id that is destroyed and uploaded in the same frame ends
    // up present with its new model.
    for (const int id : state.m_destroyedModels) m_uploadedModels.erase(id);
    state.m_destroyedModels.clear();
    for (std::pair<int, Model>& upload : state.m_uploadedModels) {
        if (!draw3D && upload.second.m_temporary) continue;
        // A model edited after its upload comes again under its id: the
        // newer copy is the one to draw.
        const auto found = m_uploadedModels.find(upload.first);
        if (found != m_uploadedModels.end()) {
            // Replacing a known id does not raise the count, so it works even when the limit is
            // reached; only new ids are turned away then.
            found->second = std::move(upload.second);
        } else if (m_uploadedModels.size() < MAX_UPLOADED_MODELS) {
            m_uploadedModels.emplace(upload.first, std::move(upload.second));
        } else {
            TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Classic model %d not kept: %zu models are uploaded already",
                         upload.first, m_uploadedModels.size());
        }
    }
    state.m_uploadedModels.clear();

    if (draw3D) {
        std::vector<render::VertexBuffer*>& buffers = m_triangleVBs.GetWrite();
        // The buffers last filled from this write list go back to the free list, to be taken again
        // by GetNextWriteVB, so buffers are created only while a frame needs more than are free.
        m_freeTriangleVBs.insert(m_freeTriangleVBs.end(), buffers.begin(), buffers.end());
        buffers.clear();
        SectionList& sections = m_vbSections.GetWrite();
        sections.clear();
        m_numVerts = 0;

        render::VertexBuffer* current = nullptr;
        TriangleVertexData* mapped = nullptr;
        // A capacity of 0 stands for "no buffer yet": the first renderable that needs vertices has
        // to report that it did not fit, which fetches the first buffer. A frame without such a
        // renderable takes none.
        uint32_t cursor = 0, capacity = 0;
        int64_t total = 0;
        // The section a following run of plain triangles may grow; -1: none.
        int last = -1;
        const auto bufferIndex = [&buffers] { return int32_t(buffers.size()) - 1; };
        for (const Renderable& renderable : state.m_renderables) {
            RenderableOutput output = renderable.Render(mapped, cursor, state, m_uploadedModels, capacity);
            // The renderable is written whole or not at all. When it does not fit, the current
            // buffer is closed with its count added to the total, and the same renderable is tried
            // again in a new one.
            if (output.mode == RenderableMode::DID_NOT_FIT) {
                if (current != nullptr) {
                    m_vboMapper.Unmap(*current);
                    total += cursor;
                }
                current = GetNextWriteVB();
                mapped = current != nullptr ? reinterpret_cast<TriangleVertexData*>(m_vboMapper.Map(
                                                  *current, render::LOCK_TYPE_WRITE_DISCARD, 0, 0, 0))
                                            : nullptr;
                if (mapped == nullptr) {
                    // Nothing more can be written this frame.
                    if (current != nullptr) {
                        TVK_LOG_ONCE(logger::LOGLEVEL_ERROR, "%s", "A classic triangle buffer could not be mapped");
                        // The buffer that could not be mapped leaves the write list again, so the
                        // list names only filled buffers. Sections recorded before this point stay
                        // valid and are still drawn, and the null current keeps the end of the
                        // method from unmapping it.
                        buffers.pop_back();
                        m_freeTriangleVBs.push_back(current);
                    }
                    current = nullptr;
                    cursor = 0;
                    break;
                }
                capacity = current->GetSizeInBytes() / uint32_t(sizeof(TriangleVertexData));
                TVK_ASSERT_MSG(size_t(bufferIndex()) == m_triangleVBs.GetWrite().size() - 1, "%s",
                               "poolCursor == m_triangleVBs.GetWrite().size() - 1");
                cursor = 0;
                // No section spans two buffers.
                last = -1;
                output = renderable.Render(mapped, cursor, state, m_uploadedModels, capacity);
                // It does not fit even an empty buffer, so it is left out. The cursor is still 0
                // and the new buffer serves the next renderable.
                if (output.mode == RenderableMode::DID_NOT_FIT) continue;
            }
            if (output.mode == RenderableMode::UISCENE_SETTINGS) {
                // Scene settings become a section without vertices that applies to the sections
                // after it. Merging stops here, since triangles on either side need different
                // settings.
                VertexBufferSection section;
                section.m_stencilMode = StencilMode::UISCENE_TRANSFORM;
                section.m_bufferIndex = bufferIndex();
                section.m_settings = output.settings;
                sections.push_back(section);
                // Renderables receive the state, so those that follow see the zoom of their own
                // scene. It is set back to 0 at the end, as the assertion at the top requires.
                state.m_zoom = output.settings.zoom;
                last = -1;
                continue;
            }
            cursor += output.GetTotalVertCount();
            TVK_ASSERT_MSG(cursor <= capacity, "%s", "vertCursor <= maxVertIndex");
            // Neighbouring plain triangles with equal tint and blending grow one section instead
            // of starting another. Runs of 30, 12 and 6 such vertices become one draw of 48.
            if (output.mode == RenderableMode::TRIANGLES && last >= 0 && sections[size_t(last)].m_tint == output.tint &&
                sections[size_t(last)].m_blended == output.blended) {
                sections[size_t(last)].m_vertexCount += int32_t(output.triangleVertCount);
                continue;
            }
            if (output.triangleVertCount == 0) continue;
            VertexBufferSection section;
            section.m_bufferIndex = bufferIndex();
            section.m_vertexCount = int32_t(output.triangleVertCount);
            section.m_tint = output.tint;
            section.m_blended = output.blended;
            if (output.mode == RenderableMode::TRIANGLES) {
                section.m_stencilMode = StencilMode::PLAIN;
                sections.push_back(section);
                last = int(sections.size()) - 1;
                continue;
            }
            section.m_stencilMode = output.mode == RenderableMode::MODEL_DECORATED ? StencilMode::MODEL_DECORATED
                                                                                   : StencilMode::MODEL_OUTLINE_ONLY;
            // Its holes mark the stencil as the rest of it does.
            section.m_blended = true;
            // DrawTriangles finds each section's first vertex by adding up the counts before it,
            // so the sections must follow the order of the vertices: model, outline, tint. The
            // model also has to come first because it marks the stencil that the other two read.
            sections.push_back(section);
            // Drawn with the plain program: no tint.
            section.m_tint = TintMode();
            if (output.outlineVertCount > 0) {
                section.m_stencilMode = StencilMode::OUTLINE;
                section.m_blended = false;
                section.m_vertexCount = int32_t(output.outlineVertCount);
                sections.push_back(section);
            }
            if (output.tintVertCount > 0) {
                section.m_stencilMode = StencilMode::TINT_QUAD;
                section.m_blended = true;
                section.m_vertexCount = int32_t(output.tintVertCount);
                sections.push_back(section);
            }
            // A later plain run must not join a section from before the model: it would be painted
            // too early, and its vertices do not follow on.
            last = -1;
        }
        if (current != nullptr) {
            m_vboMapper.Unmap(*current);
            total += cursor;
        }
        m_numVerts = int(total);
    }
    state.m_zoom = 0;
}

// Makes the lists just written the ones DrawTriangles reads. Both move together, since a section
// names its buffer by position in the other list.
void QuellRenderCore_RenderThread_JavaStyle::AdvanceTriangleBuffers() {
    m_triangleVBs.Advance();
    m_vbSections.Advance();
}

math::Vector3T<float> QuellRenderCore_RenderThread_JavaStyle::GetBrightnessAdjustedHSL(int8_t hue, int8_t saturation,
                                                                                      int8_t lightness) {
    // A part of -1 means "not given" and gets a default: 63, 7 and 63. Other negative values clamp
    // to 0. The parts are packed as 6, 3 and 7 bits: hue 10, saturation 3 and lightness 64 give
    // 10240 + 384 + 64 = 10688.
    const int h = std::clamp(hue == -1 ? 63 : int(hue), 0, 63);
    const int s = std::clamp(saturation == -1 ? 7 : int(saturation), 0, 7);
    const int l = std::clamp(lightness == -1 ? 63 : int(lightness), 0, 127);
    const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t((h << 10) | (s << 7) | l));
    // Brightens each channel slightly: 0 becomes 0.035 and 128 becomes 0.55. A full 255 comes to
    // about 1.061, and it is not clamped before the conversion to HSL.
    const auto channel = [rgb](int shift) { return float((rgb >> shift) & 0xFF) / 256.0f * 1.03f + 0.035f; };
    const math::ColourHSL hsl = math::RGBToHSL(math::Vector3T<float>(channel(16), channel(8), channel(0)));
    return math::Vector3T<float>(hsl.hue, hsl.saturation, hsl.lightness);
}

void QuellRenderCore_RenderThread_JavaStyle::SetTriangleShader(render::ShaderProgram& program,
                                                               render::DrawCallState& state) {
    static const HashedString ATLAS("uTextureAtlas");
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetShaderProgram(&program);
    // The draw state is reused between programs, so the old pairs are cleared first. The sampler's
    // index is looked up for the program at hand, as it can differ between the two.
    pipeline.ClearPSTextureSamplerPairs();
    pipeline.SetPSTextureSamplerPair(0, &m_textureAtlas, program.GetConstIndex(ATLAS), &ClassicTextureSampler(),
                                     false);
}

void QuellRenderCore_RenderThread_JavaStyle::SetTriangleShaderUniforms(render::ShaderProgram& program) {
    static const HashedString FOG_INTENSITY("fogIntensity");
    static const HashedString FOG_START("fogStartDistance");
    static const HashedString SKYBOX_COLOUR("skyboxColour");
    static const HashedString DEPTH_SCALE("depthScale");
    static const HashedString DEPTH_OFFSET("depthOffset");
    program.SetShaderConstFloat1(FOG_INTENSITY, m_fogIntensity);
    program.SetShaderConstFloat1(FOG_START, m_fogStartDistance);
    program.SetShaderConstFloat4(SKYBOX_COLOUR, m_skyboxColour.x, m_skyboxColour.y, m_skyboxColour.z,
                                 m_skyboxColour.w);
    // Scale plus offset divided by distance maps NEAR_PLANE to -1 and FAR_PLANE to 1. With planes
    // at 1 and 3, the scale is 2 and the offset -3: distance 1 gives 2 - 3 = -1, and distance 3
    // gives 2 - 1 = 1.
    program.SetShaderConstFloat1(DEPTH_SCALE, (NEAR_PLANE + FAR_PLANE) / (FAR_PLANE - NEAR_PLANE));
    program.SetShaderConstFloat1(DEPTH_OFFSET, -2.0f * FAR_PLANE * NEAR_PLANE / (FAR_PLANE - NEAR_PLANE));
}

void QuellRenderCore_RenderThread_JavaStyle::CreateOrderedStates() {
    using namespace render;
    // Only the opaque faces write the order's depth; everything after them
    // is tested against it, so a face shows only where no later opaque face
    // covers it.
    const DepthStencilStateDesc tested = DepthDesc(true, COMPARISON_LESS, false);
    m_orderedOpaqueState.Create(DepthDesc(true, COMPARISON_LESS, true));
    // The silhouette's stencil test fails before any depth test, so it marks
    // as it does without depth; the tint's stencil holds only the model's
    // pixels that passed, and no opaque face comes after them.
    CreateModeStates(m_orderedStates, tested, tested, tested);
    RasteriserStateDesc clipped = BuiltinStates::Instance().m_CullNoneRasteriserState.GetDesc();
    // Turns on the first two clip distances, one bit each. DrawTriangles uses this state only for
    // ordered frames, where the depth holds list position.
    clipped.m_ClipDistanceMask = 0x3;
    m_clippedRasteriserState.Create(clipped);
}

// Ordering borrows the depth buffer, so it is ruled out when that buffer holds real depths. The
// face limit keeps neighbouring steps apart in 24 bits. The back buffer's depth bits are checked;
// the own targets are always created with 24.
bool QuellRenderCore_RenderThread_JavaStyle::CanDrawFrontToBack(render::RenderContext& context, int faces) const {
    if (m_frontToBack == FrontToBack::NEVER || m_depthBufferMode != 0 || faces <= 0 || faces > MAX_ORDERED_FACES) {
        return false;
    }
    if (render::RenderDevice::Instance().GetDeviceCaps().m_GLVerMajor < 3) return false;
    if (m_useRenderTargets && m_renderTargets) return m_renderTargets->HasDepthTarget();
    const render::RenderTargets* backBuffer = context.GetBackBuffer();
    return backBuffer != nullptr && backBuffer->HasDepthTarget() && context.GetDesc().m_DepthBufferBits >= 24;
}

void QuellRenderCore_RenderThread_JavaStyle::DrawTriangles(render::RenderContext& context) {
    m_lastDrawnSections = 0;
    m_lastFrameFrontToBack = false;
    const int backBufferHeight = int(context.GetBackBufferHeight());
    render::Viewport viewport;
    viewport.m_X = int(m_renderViewRect.x);
    // The view rectangle counts from the top, the viewport from the bottom. With a back buffer 600
    // high, a view at y 20 with height 500 starts at 600 - 520 = 80.
    viewport.m_Y = backBufferHeight - int(m_renderViewRect.y + m_renderViewRect.height);
    viewport.m_Width = int(m_renderViewRect.width);
    viewport.m_Height = int(m_renderViewRect.height);
    context.SetViewports(&viewport, 1);
    const std::vector<render::VertexBuffer*>& buffers = m_triangleVBs.GetRead();
    const SectionList& sections = m_vbSections.GetRead();
    if (buffers.empty()) return;
    if (!m_triangleProgram.IsReady() || !m_tintedTriangleProgram.IsReady()) return;

    TVK_ASSERT_MSG(sections.empty() || sections[0].m_stencilMode == StencilMode::UISCENE_TRANSFORM, "%s",
                   "m_vbSections.GetRead().empty() || m_vbSections.GetRead()[0].m_stencilMode == "
                   "StencilMode::UISCENE_TRANSFORM");
    // Each draw with its place: the scene settings it follows, its first
    // vertex in its buffer and its first face in the list.
    using Draw = DrawPlace;
    std::vector<Draw>& draws = m_drawOrder;
    draws.clear();
    int faces = 0;
    {
        int settings = -1, offset = 0;
        const render::VertexBuffer* bound = nullptr;
        for (size_t i = 0; i < sections.size(); ++i) {
            const VertexBufferSection& section = sections[i];
            if (section.m_stencilMode == StencilMode::UISCENE_TRANSFORM) {
                settings = int(i);
                continue;
            }
            if (section.m_bufferIndex < 0 || size_t(section.m_bufferIndex) >= buffers.size()) continue;
            const render::VertexBuffer* buffer = buffers[size_t(section.m_bufferIndex)];
            // Offsets count vertices within one buffer, so they start again at 0 with each new
            // one, while the face count runs on through the whole list.
            if (buffer != bound) {
                bound = buffer;
                offset = 0;
            }
            draws.push_back({int(i), settings, offset, faces});
            offset += section.m_vertexCount;
            faces += section.m_vertexCount / 3;
        }
    }
    bool ordered = CanDrawFrontToBack(context, faces);
    bool probe = false;
    if (ordered && m_frontToBack == FrontToBack::WHERE_IT_PAYS) {
        if (!m_fragmentCount) {
            m_fragmentCount = make_shared<render::Query>();
            if (!m_fragmentCount->Create(render::QueryType::SAMPLES_PASSED)) m_fragmentCount.reset();
        }
        // The counter moves only in frames that could be ordered. A probe frame is drawn in list
        // order without a depth test, so that covered fragments are counted too; ordering them
        // away would hide the very cost being measured.
        probe = m_fragmentCount && ++m_framesSinceProbe >= PROBE_INTERVAL;
        if (probe) m_framesSinceProbe = 0;
        ordered = !probe && m_fragmentsPerPixel >= FRONT_TO_BACK_FRAGMENTS;
    }
    m_lastFrameFrontToBack = ordered;
    // Depths from 1 (the clear) down to above -1, one step a face.
    const float orderStep = ordered ? 2.0f / float(faces + 1) : 0.0f;

    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState& state = m_triangleDrawState;
    state.Clear();
    render::InputAssemblerState& input = state.GetInputAssemblerState();
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetRasteriserState(ordered ? &m_clippedRasteriserState : &states.m_CullNoneRasteriserState);
    render::OutputMergerState& output = state.GetOutputMergerState();
    const bool ownTargets = m_useRenderTargets && m_renderTargets;
    render::RenderTargets* target = ownTargets ? m_renderTargets.get() : context.GetBackBuffer();
    output.SetRenderTargets(target);
    output.SetViewports(&viewport, 1);
    SetTriangleShaderUniforms(m_triangleProgram);
    SetTriangleShaderUniforms(m_tintedTriangleProgram);
    if (ordered && !ownTargets) {
        // The anti-aliased targets are cleared whole before the sky.
        context.SetDepthStencilState(&m_orderedOpaqueState);
        context.ClearDepthStencilTarget(target, 1.0f, 0, render::CLEAR_DEPTH);
    }

    static const HashedString INV_VIEWPORT_SIZE("uInvViewportSize");
    static const HashedString ORIGIN_SHIFT("uOriginShift");
    static const HashedString TINT_WEIGHT("uTintHSL_Weight");
    static const HashedString TINT_MASK("uTintHSL_Mask");
    static const HashedString DROPS_HOLES("uDropsHoles");
    static const HashedString PAINT_ORDER("uPaintOrder");
    float invViewport[2] = {0.0f, 0.0f};
    float originShift[2] = {0.0f, 0.0f};
    const float viewWidth = float(std::max(viewport.m_Width, 1));
    const float viewHeight = float(std::max(viewport.m_Height, 1));
    render::ShaderProgram* program = nullptr;
    const render::VertexBuffer* bound = nullptr;
    const render::VertexDeclaration* boundLayout = nullptr;
    int applied = -1;
    const auto applySettings = [&](int index) {
        if (index == applied) return;
        applied = index;
        output.SetViewports(&viewport, 1);
        if (index < 0) {
            invViewport[0] = invViewport[1] = originShift[0] = originShift[1] = 0.0f;
            output.SetScissorRects(nullptr, 0);
            return;
        }
        const UISceneSettings& settings = sections[size_t(index)].m_settings;
        // Factors from view pixels to clip space, which is 2 wide. In an 800 by 600 view, an
        // origin of 200, 150 gives a shift of 0.5, -0.5; y changes sign because it points up in
        // clip space.
        invViewport[0] = 2.0f * float(settings.zoom) / viewWidth;
        invViewport[1] = 2.0f * float(settings.zoom) / viewHeight;
        originShift[0] = 2.0f * float(settings.originX) / viewWidth;
        originShift[1] = -2.0f * float(settings.originY) / viewHeight;
        // A negative width or height means no scissor. Otherwise the rectangle is turned to count
        // from the bottom: y 100 with height 50 in a back buffer 600 high starts at 450.
        if (settings.scissor.width < 0 || settings.scissor.height < 0) {
            output.SetScissorRects(nullptr, 0);
        } else {
            const int y = backBufferHeight - (settings.scissor.y + settings.scissor.height);
            const math::Rect<unsigned> scissor(unsigned(std::max(settings.scissor.x, 0)), unsigned(std::max(y, 0)),
                                               unsigned(settings.scissor.width), unsigned(settings.scissor.height));
            output.SetScissorRects(&scissor, 1);
        }
    };
    const auto draw = [&](const Draw& item, bool reversed) {
        const VertexBufferSection& section = sections[size_t(item.section)];
        const bool tinted = section.m_tint.weight != 0;
        render::ShaderProgram& wanted = tinted ? m_tintedTriangleProgram : m_triangleProgram;
        const render::VertexDeclaration& layout = tinted ? m_tintedInputLayout : m_inputLayout;
        if (tinted) {
            const math::Vector3T<float> hsl =
                GetBrightnessAdjustedHSL(section.m_tint.hue, section.m_tint.saturation, section.m_tint.lightness);
            // A weight of 128 is full strength, 64 is 0.5, and larger values are held at 1. The
            // mask below is 0 for each part given as -1, so the default value put in its place can
            // be told from a real one.
            const float weight = float(std::min<int>(section.m_tint.weight, 128)) / 128.0f;
            wanted.SetShaderConstFloat4(TINT_WEIGHT, hsl.x, hsl.y, hsl.z, weight);
            wanted.SetShaderConstFloat3(TINT_MASK, section.m_tint.hue != -1 ? 1.0f : 0.0f,
                                        section.m_tint.saturation != -1 ? 1.0f : 0.0f,
                                        section.m_tint.lightness != -1 ? 1.0f : 0.0f);
        }
        if (&wanted != program) {
            program = &wanted;
            SetTriangleShader(wanted, state);
        }
        applySettings(item.settings);
        // Uniforms belong to a program, so the scene values are set for each draw, even when
        // applySettings found nothing new: the other program may have been the last to get them.
        wanted.SetShaderConstFloat2(INV_VIEWPORT_SIZE, invViewport[0], invViewport[1]);
        wanted.SetShaderConstFloat2(ORIGIN_SHIFT, originShift[0], originShift[1]);
        // gl_VertexID counts from the buffer's start.
        wanted.SetShaderConstFloat2(PAINT_ORDER, float(item.firstFace - item.offset / 3), orderStep);
        const render::VertexBuffer* buffer = buffers[size_t(section.m_bufferIndex)];
        if (buffer != bound || &layout != boundLayout) {
            bound = buffer;
            boundLayout = &layout;
            input.SetVertexStreamData(&layout, bound);
        }
        pipeline.SetDepthStencilState(ordered ? &GetOrderedDepthStencilState(section.m_stencilMode, section.m_blended)
                                              : &m_depthStencilStates[static_cast<int>(section.m_stencilMode)]);
        // Opaque draws replace what they cover and drop the holes' fragments,
        // which blending would have left unchanged: the same pixels, without
        // reading the target.
        pipeline.SetBlendState(section.m_blended ? &states.m_AlphaBlendState : &states.m_OpaqueBlendState);
        wanted.SetShaderConstFloat1(DROPS_HOLES, section.m_blended ? 0.0f : 1.0f);
        if (section.m_stencilMode == StencilMode::MODEL_DECORATED ||
            section.m_stencilMode == StencilMode::MODEL_OUTLINE_ONLY) {
            // Each model starts from an empty stencil, so marks of an earlier model cannot cut its
            // outline or let its tint spill. The outline and tint sections after it set no clear
            // and use its marks.
            output.SetDepthStencilClear(1.0f, 0);
            output.SetClearFlags(render::OutputMergerState::CLEAR_STENCIL);
        }
        // Reversed, the draw's triangles come last to first within it too.
        constexpr int reversible = int(TRIANGLE_VB_VERTICES / 3) * 3;
        if (reversed && item.offset + section.m_vertexCount <= reversible) {
            input.SetIndexBuffer(&m_reversedTriangles);
            // The start is counted from the far end of the reversed list. With 300 indices, offset
            // 30 and 60 vertices, it is 210: slot 70 holds triangle 29, the draw's last, and slot
            // 89 holds triangle 10, its first. Draws reaching past the index list go forwards
            // instead, and the depth test still gives the right result.
            context.DrawIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, unsigned(section.m_vertexCount),
                                          unsigned(reversible - item.offset - section.m_vertexCount));
        } else {
            input.SetIndexBuffer(nullptr);
            context.DrawPrimitives(state, render::PRIMITIVE_TRIANGLES, item.offset, section.m_vertexCount);
        }
        ++m_lastDrawnSections;
    };
    const auto opaque = [&](const Draw& item) {
        const VertexBufferSection& section = sections[size_t(item.section)];
        return section.m_stencilMode == StencilMode::PLAIN && !section.m_blended;
    };
    if (probe) m_fragmentCount->Begin();
    if (ordered) {
        // Opaque faces go last to first, so the faces on top fill the depth first and those
        // beneath fail the test before they are shaded or blended over.
        for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
            if (opaque(*it)) draw(*it, m_reversedTriangles.IsCreated());
        }
    }
    for (const Draw& item : draws) {
        // In an ordered frame this takes what the first loop left out, in list order, as blending
        // and stencil marks depend on it. Otherwise it draws everything.
        if (!ordered || !opaque(item)) draw(item, false);
    }
    input.SetIndexBuffer(nullptr);
    if (probe) {
        m_fragmentCount->End();
        // A count of the ring's older probes, long finished; none until the
        // ring has gone round.
        m_fragmentCount->PrepareResult64();
        // A result that is not ready is not waited for; the earlier measurement stays in use.
        if (m_fragmentCount->IsResultReady()) {
            const double fragments = double(m_fragmentCount->GetResult64());
            // The average number of fragments drawn for each pixel of the view: 1,440,000 in an
            // 800 by 600 view give 3.0. Later frames compare this with FRONT_TO_BACK_FRAGMENTS.
            m_fragmentsPerPixel = float(fragments / (double(viewWidth) * double(viewHeight)));
        }
    }
    output.SetScissorRects(nullptr, 0);
    context.SetScissorRectangle(false, 0, 0, 0, 0);
}

void QuellRenderCore_RenderThread_JavaStyle::DrawSkybox(render::RenderContext& context) {
    const math::Vector4 clear(m_skyboxColour.x, m_skyboxColour.y, m_skyboxColour.z, m_skyboxColour.w);
    // The sky is one flat colour, the same one the triangle programs receive as skyboxColour for
    // the fog.
    context.ClearRenderTargets(&clear, 1);
}

// Draws the frame into the own targets if they exist and are wanted, otherwise into the back
// buffer. The clear comes first because the triangles are painted over it.
void QuellRenderCore_RenderThread_JavaStyle::PaintJavaStyle(render::RenderContext& context) {
    const bool ownTargets = m_useRenderTargets && m_renderTargets;
    render::RenderTargets* backBuffer = context.GetBackBuffer();
    if (ownTargets) {
        context.SetRenderTargets(m_renderTargets.get());
        context.ClearDepthStencilTarget(1.0f, 0, render::CLEAR_DEPTH | render::CLEAR_STENCIL);
    }
    if (GetConstRenderStateVYR().m_showSkybox) {
        DrawSkybox(context);
    } else {
        const math::Vector4 clear(0.0f, 0.0f, 0.0f, 0.0f);
        context.ClearRenderTargets(&clear, 1);
    }
    DrawTriangles(context);
    if (ownTargets && backBuffer != nullptr) {
        // The resolve copies only inside an enabled scissor, so the scissor is turned off first;
        // otherwise a part of the picture could be missing from the back buffer.
        context.SetScissorRectangle(false, 0, 0, 0, 0);
        const math::Rect<unsigned> whole(0, 0, 0, 0);
        context.ResolveColourTargetData(backBuffer, RESOLVE_COLOUR, whole, whole);
        // Binds the back buffer again, so that whatever is drawn next lands on top of the resolved
        // picture and not in the anti-aliased targets.
        context.SetRenderTargets(backBuffer);
    }
}

}  // namespace tvk::quellmark
