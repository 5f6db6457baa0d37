/*
 * Carries an interface image from the caller's memory to the screen in three steps that run in
 * this order each frame. UploadUI sends the needed rows to the write slot's texture and lists
 * quads over the covered parts, EndFrame2D copies those quads into a vertex buffer and swaps the
 * slots, and DrawUI draws the slot that has just become readable. Texture, image number, vertex
 * list and vertex buffer of a slot belong together, so every loop or function that advances one
 * advances its partners equally. CreateUIResources must have built the programs and buffers, and
 * SetUISize the textures, before anything shows.
 */
#include "quellmark/quellrendercore/render_thread_ui.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/shader_source_provider.h"
#include "tvl/string/hashed_string.h"

namespace tvk::quellmark {

namespace {

using qmrkgraphics::ShaderResource;

// Written at once on the render thread, which is the calling thread.
constexpr render::UpdateType CURRENT_THREAD_UPDATE = 1;

}  // namespace

// Fills both slots with texture objects, so that later code can dereference a slot without a null
// check. They have no size or storage until SetUISize creates them. Two advances bring the write
// slot back to where it began, a pattern the other loops here share.
QuellRenderCore_RenderThread_UI::QuellRenderCore_RenderThread_UI() {
    for (int i = 0; i < 2; ++i) {
        m_textureUI.GetWrite() = std::make_unique<render::Texture2D>("UITexture");
        m_textureUI.Advance();
    }
}

QuellRenderCore_RenderThread_UI::~QuellRenderCore_RenderThread_UI() = default;

// A failure does not stop the work: the remaining programs and buffers are still tried, each
// failed program is logged, and the result is false if anything failed. DrawUI checks the chosen
// program again before using it.
bool QuellRenderCore_RenderThread_UI::CreateUIResources() {
    bool ok = m_inputLayout.Create(QuadVertexElements(), 1);
    const std::string vertex = qmrkgraphics::shadersourceprovider::GetCompletedShader(ShaderResource::QUAD_VS);
    // Indexed by UIProgram, as is NAMES: the order must stay plain, Lanczos, bilinear, or
    // ChooseUIProgram's answer would select the wrong shader.
    static const ShaderResource PIXEL[UI_PROGRAM_COUNT] = {ShaderResource::UI_FS, ShaderResource::UI_LANCZOS2_FS,
                                                          ShaderResource::UI_BILINEAR_FS};
    static const char* const NAMES[UI_PROGRAM_COUNT] = {"UI", "UILanczos2", "UIBilinear"};
    for (int i = 0; i < UI_PROGRAM_COUNT; ++i) {
        m_programs[i].SetName(NAMES[i]);
        const std::string pixel = GetCompletedHighPrecisionPixelShader(PIXEL[i]);
        if (!m_programs[i].CreateFromSourceString(vertex.c_str(), pixel.c_str(), QuadVertexElements(), 1, 0)) {
            LOG_ERROR("UI program %s did not build", NAMES[i]);
            ok = false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!m_uiVertexBuffers.GetWrite().Create(UI_VERTEX_BUFFER_BYTES, render::DYNAMIC_BUFFER, nullptr)) {
            ok = false;
        }
        m_uiVertexBuffers.Advance();
    }
    return ok;
}

void QuellRenderCore_RenderThread_UI::DestroyUIResources() {
    for (render::ShaderProgram& program : m_programs) program.Destroy();
    // The draw state keeps pointers to the programs, the layout and a vertex buffer from the last
    // DrawUI, so it is emptied along with them.
    m_drawState.Clear();
    m_inputLayout.Destroy();
    for (int i = 0; i < 2; ++i) {
        m_uiVertexBuffers.GetWrite().Destroy();
        m_textureUI.GetWrite()->Destroy();
        m_uiVertexLists.GetWrite().clear();
        m_uiVertexBuffers.Advance();
        // With the number back at 0, the first upload after the resources return sends the whole
        // image instead of building on lost content.
        m_textureUIImage.GetWrite() = 0;
        m_textureUI.Advance();
        m_textureUIImage.Advance();
        m_uiVertexLists.Advance();
    }
}

// Leaves a slot whose texture already has this size untouched, image number included, so repeated
// calls do not force whole uploads. With a zero width or height the old texture goes and none
// replaces it; UploadUI then counts a missed frame and DrawUI returns early.
void QuellRenderCore_RenderThread_UI::SetUISize(unsigned width, unsigned height) {
    for (int i = 0; i < 2; ++i) {
        render::Texture2D& texture = *m_textureUI.GetWrite();
        const render::Texture::Desc& current = texture.GetDesc();
        if (!texture.IsCreated() || current.m_Width != width || current.m_Height != height) {
            texture.Destroy();
            render::Texture::Desc desc;
            desc.m_Width = width;
            desc.m_Height = height;
            desc.m_Format = render::FORMAT_B8G8R8A8_UNORM;
            desc.m_SampleMipLevels = 1;
            desc.m_Streamed = true;  // uploaded whole every frame
            if (width > 0 && height > 0 && texture.Create(desc, nullptr, 0)) {
                texture.SetSamplerState(ClassicTextureSampler(), true);
            }
            m_textureUIImage.GetWrite() = 0;
        }
        m_textureUI.Advance();
        m_textureUIImage.Advance();
    }
}

// The count goes up although nothing is sent, which keeps the numbers in step with the slots. If
// upload 5 is missed, upload 6 goes whole because the last changed rows are unknown, and upload 7
// because its slot still holds image 3, and 3 + 2 is not 7.
void QuellRenderCore_RenderThread_UI::MissUIFrame() {
    ++m_uiUploads;
    m_lastChangedRows.reset();
    m_uiCoverFinder.Forget();
}

void QuellRenderCore_RenderThread_UI::UploadUI(const uint32_t* pixels, size_t count, std::optional<UIRows> changed) {
    render::Texture2D& texture = *m_textureUI.GetWrite();
    const unsigned width = texture.GetDesc().m_Width;
    const unsigned height = texture.GetDesc().m_Height;
    // A buffer that does not cover the texture would be read past its end.
    if (!texture.IsCreated() || pixels == nullptr || count < size_t(width) * size_t(height)) {
        MissUIFrame();
        return;
    }
    // The slot's texture holds the image of two uploads ago when it holds
    // any: it lacks the rows changed since, in the last upload and this one.
    const uint64_t upload = ++m_uiUploads;
    const uint64_t held = m_textureUIImage.GetWrite();
    UIRows rows{0, height};
    // An empty range in `changed` means that nothing changed, while nullopt means that it is not
    // known; only the first allows a partial upload.
    if (changed && m_lastChangedRows && held != 0 && held + 2 == upload) {
        const auto clamp = [height](unsigned row) { return std::min(row, height); };
        const UIRows spans[2] = {{clamp(changed->top), clamp(changed->bottom)},
                                 {clamp(m_lastChangedRows->top), clamp(m_lastChangedRows->bottom)}};
        // Starts as an inverted, empty range so that min and max take over the first real span.
        // The result is one range including any gap: rows 10 to 20 and 50 to 60 give 10 to 60. If
        // both spans are empty it stays inverted and becomes {0, 0}, nothing to send.
        rows = {height, 0};
        for (const UIRows& r : spans)
            if (r.top < r.bottom) rows = {std::min(rows.top, r.top), std::max(rows.bottom, r.bottom)};
        if (rows.top >= rows.bottom) rows = {0, 0};
    }
    // Stored only after the previous value has been used above; the next upload, to the other
    // slot, needs it.
    m_lastChangedRows = changed;
    // The parts that show anything; a scaled image is filtered over its
    // neighbouring texels, so the blocks around those are drawn too.
    unsigned outW = 0, outH = 0;
    GetUISize(outW, outH);
    const bool scaled = ChooseUIProgram(width, height, outW, outH) != UI_PROGRAM_PLAIN;
    // The canvas's word on what changed is against the image handed over
    // before, which is the one the finder saw last (a missed frame makes it
    // forget).
    const UICoverFinder::Rows changedRows{changed ? changed->top : 0, changed ? changed->bottom : 0};
    m_uiCoverFinder.Find(pixels, width, height, scaled, changed ? &changedRows : nullptr, m_uiCover);
    VertexList& list = m_uiVertexLists.GetWrite();
    // The list can hold 16384 quads. When the cover would not fit, one quad over the whole image
    // replaces it, and the runs below then take in every row too.
    if (list.size() + 6 * m_uiCover.size() > MAX_UI_VERTICES) m_uiCover.assign(1, UICoverRect{0, 0, width, height});
    // Drawn texel for pixel, only the covered rows are read: the others,
    // which show nothing, stay out of the upload (the texture then holds
    // part of this image, which the next upload to it cannot build on).
    // A scaled image goes up whole: its filters read past the cover.
    m_uploadRuns.clear();
    if (rows.top < rows.bottom) {
        if (scaled) {
            m_uploadRuns.push_back(rows);
        } else {
            for (const UICoverRect& r : m_uiCover) m_uploadRuns.push_back({r.y0, r.y1});
            std::sort(m_uploadRuns.begin(), m_uploadRuns.end(),
                      [](const UIRows& a, const UIRows& b) { return a.top < b.top; });
            size_t kept = 0;
            // Cuts each covered span to the needed rows and joins those that overlap or touch,
            // compacting in place; `kept` never passes the element being read. With rows 10 to 60
            // and spans 0 to 20, 15 to 30 and 50 to 80, the runs become 10 to 30 and 50 to 60. The
            // sort by top is what makes comparing with the last kept run enough.
            for (const UIRows& run : m_uploadRuns) {
                const UIRows cut{std::max(run.top, rows.top), std::min(run.bottom, rows.bottom)};
                if (cut.top >= cut.bottom) continue;
                if (kept > 0 && cut.top <= m_uploadRuns[kept - 1].bottom) {
                    m_uploadRuns[kept - 1].bottom = std::max(m_uploadRuns[kept - 1].bottom, cut.bottom);
                } else {
                    m_uploadRuns[kept++] = cut;
                }
            }
            m_uploadRuns.resize(kept);
        }
    }
    const bool whole = m_uploadRuns.size() == 1 && m_uploadRuns[0].top == rows.top &&
                       m_uploadRuns[0].bottom == rows.bottom;
    for (const UIRows& run : m_uploadRuns) {
        texture.Update(0, 0, run.top, width, run.bottom - run.top, render::FORMAT_B8G8R8A8_UNORM,
                       pixels + size_t(run.top) * width);
    }
    // The span from the first run to the last, so it may include rows between them that were not
    // sent.
    m_lastUploadedRows = m_uploadRuns.empty() ? UIRows{0, 0}
                                              : UIRows{m_uploadRuns.front().top, m_uploadRuns.back().bottom};
    // With no rows needed, the texture already equals this image and takes its number. If needed
    // rows were left out it gets 0, which makes the next upload to this slot a whole one.
    m_textureUIImage.GetWrite() = whole || rows.top >= rows.bottom ? upload : 0;
    // Even one quad may not fit if earlier uploads in the same frame filled the list; the image is
    // then sent without new quads.
    if (list.size() + 6 * m_uiCover.size() > MAX_UI_VERTICES) return;
    // Positions run from 0 to 1 over the image, bottom to top; the quad
    // program takes its texture coordinates from them.
    const float invW = 1.0f / float(width), invH = 1.0f / float(height);
    for (const UICoverRect& r : m_uiCover) {
        // Edges on the image's border are set to exactly 0 or 1, so rounding in the product cannot
        // leave a gap there. Row 0 is the top: in an image 400 high, y0 = 100 gives 0.75.
        const float x0 = float(r.x0) * invW, x1 = r.x1 == width ? 1.0f : float(r.x1) * invW;
        const float top = r.y0 == 0 ? 1.0f : 1.0f - float(r.y0) * invH;
        const float bottom = r.y1 == height ? 0.0f : 1.0f - float(r.y1) * invH;
        const math::Vector2T<float> corners[6] = {{x0, bottom}, {x0, top}, {x1, top}, {x0, bottom}, {x1, top}, {x1, bottom}};
        for (const math::Vector2T<float>& corner : corners) list.push_back(corner);
    }
}

// Must run after the frame's uploads and before DrawUI, which reads only the read slot. The list's
// capacity equals the buffer's size in vertices, so the copy cannot run over.
void QuellRenderCore_RenderThread_UI::EndFrame2D() {
    const VertexList& list = m_uiVertexLists.GetWrite();
    render::VertexBuffer& buffer = m_uiVertexBuffers.GetWrite();
    if (!list.empty() && buffer.GetSizeInBytes() > 0) {
        buffer.Update(0, uint32_t(list.size() * sizeof(math::Vector2T<float>)), list.data(),
                      CURRENT_THREAD_UPDATE);
    }
    m_textureUI.Advance();
    m_textureUIImage.Advance();
    m_uiVertexBuffers.Advance();
    m_uiVertexLists.Advance();
    // The slot now written next still holds what was drawn two frames ago.
    m_uiVertexLists.GetWrite().clear();
}

// An image smaller than the output in just one dimension already counts as scaled. UploadUI uses
// the same choice to decide whether uncovered rows may be left out, so the size and quality should
// not change between upload and draw.
QuellRenderCore_RenderThread_UI::UIProgram QuellRenderCore_RenderThread_UI::ChooseUIProgram(unsigned tw, unsigned th,
                                                                                           unsigned outW,
                                                                                           unsigned outH) const {
    if (tw >= outW && th >= outH) return UI_PROGRAM_PLAIN;
    switch (m_scaledUIQuality) {
        case ScaledUIQuality::BILINEAR: return UI_PROGRAM_BILINEAR;
        case ScaledUIQuality::LANCZOS2: return UI_PROGRAM_LANCZOS2;
        default: return UI_PROGRAM_PLAIN;
    }
}

void QuellRenderCore_RenderThread_UI::DrawUI(render::RenderContext& context) {
    const render::Texture2D& texture = *m_textureUI.GetRead();
    const VertexList& list = m_uiVertexLists.GetRead();
    if (!texture.IsCreated() || list.empty()) return;

    unsigned outW = 0, outH = 0;
    GetUISize(outW, outH);
    const unsigned tw = texture.GetDesc().m_Width;
    const unsigned th = texture.GetDesc().m_Height;
    const UIProgram choice = ChooseUIProgram(tw, th, outW, outH);
    render::ShaderProgram& program = m_programs[choice];
    if (!program.IsReady()) return;

    static const HashedString TEXTURE_SIZE("uUITextureSize");
    static const HashedString INV_TEXTURE_SIZE("uInvUITextureSize");
    static const HashedString INV_VIEWPORT_SIZE("uInvViewportSize");
    static const HashedString UI_TEXTURE("uUITexture");
    program.SetShaderConstFloat2(TEXTURE_SIZE, float(tw), float(th));
    // No division by zero here: SetUISize creates a texture only when both sides are above 0.
    program.SetShaderConstFloat2(INV_TEXTURE_SIZE, 1.0f / float(tw), 1.0f / float(th));
    program.SetShaderConstFloat2(INV_VIEWPORT_SIZE, outW > 0 ? 1.0f / float(outW) : 0.0f,
                                 outH > 0 ? 1.0f / float(outH) : 0.0f);

    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    m_drawState.Clear();
    render::InputAssemblerState& input = m_drawState.GetInputAssemblerState();
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    input.SetVertexStreamData(&m_inputLayout, &m_uiVertexBuffers.GetRead());
    render::RenderPipelineState& pipeline = m_drawState.GetRenderPipelineState();
    pipeline.SetShaderProgram(&program);
    pipeline.SetBlendState(&states.m_AlphaBlendState);
    pipeline.SetRasteriserState(&states.m_CullNoneRasteriserState);
    pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
    pipeline.SetPSTextureSamplerPair(0, &texture, program.GetConstIndex(UI_TEXTURE), &ClassicTextureSampler(), false);

    const int backBufferHeight = int(context.GetBackBufferHeight());
    render::Viewport viewport;
    viewport.m_X = m_uiViewRect.x;
    // The view rectangle counts y from the top, the viewport from the bottom. With a back buffer
    // 1080 high, y = 30 and height 600 give 450.
    viewport.m_Y = backBufferHeight - m_uiViewRect.y - m_uiViewRect.height;
    viewport.m_Width = m_uiViewRect.width;
    viewport.m_Height = m_uiViewRect.height;
    render::OutputMergerState& output = m_drawState.GetOutputMergerState();
    output.SetRenderTargets(context.GetBackBuffer());
    output.SetViewports(&viewport, 1);

    context.DrawPrimitives(m_drawState, render::PRIMITIVE_TRIANGLES, 0, int(list.size()));
    m_lastDrawnProgram = choice;
    ++m_uiDrawCount;

    // Puts the viewport back to the full back buffer, so that later draws are not confined to the
    // interface's rectangle.
    render::Viewport whole;
    whole.m_Width = int(context.GetBackBufferWidth());
    whole.m_Height = backBufferHeight;
    context.SetViewports(&whole, 1);
}

// Zeroes alpha as well as colour, leaving the pixels fully transparent; a null buffer or a zero
// count is ignored.
void QuellRenderCore_RenderThread_UI::ClearPixelBuffer(uint32_t* pixels, size_t count) {
    if (pixels != nullptr && count > 0) std::memset(pixels, 0, count * sizeof(uint32_t));
}

}  // namespace tvk::quellmark
