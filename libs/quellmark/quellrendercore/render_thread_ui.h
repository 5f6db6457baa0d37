#pragma once
// The interface layer on the render thread. The logic thread paints the UI
// into the canvas's pixel buffer at UI resolution; each frame the render
// thread uploads that image into one of two textures and draws it over the
// frame as one quad, with a filter chosen by the scaled UI quality when the
// image is smaller than the screen. The quad covers only the parts of the
// image that show anything (ui_cover.h): the transparent game view in the
// middle of the interface is left to the scene. Textures, vertex lists and buffers
// alternate between two slots: a frame writes one slot, EndFrame2D advances,
// and the paint of the same frame draws the slot just written while the
// other still holds the previous frame for the GPU.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture_2d.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "quellmark/quellrendercore/render_thread_common.h"
#include "quellmark/quellrendercore/scaled_ui_quality.h"
#include "quellmark/quellrendercore/ui_cover.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/containers/round_robin.h"

namespace tvk::render {
class RenderContext;
}

namespace tvk::quellmark {

class QuellRenderCore_RenderThread_UI : public virtual QuellRenderCore_RenderThread_Common {
public:
    // Six texture coordinates per quad.
    static constexpr size_t MAX_UI_VERTICES = 98304;
    static constexpr uint32_t UI_VERTEX_BUFFER_BYTES = MAX_UI_VERTICES * sizeof(math::Vector2T<float>);
    using VertexList = fixed_vector<math::Vector2T<float>, MAX_UI_VERTICES>;

    enum UIProgram { UI_PROGRAM_PLAIN = 0, UI_PROGRAM_LANCZOS2 = 1, UI_PROGRAM_BILINEAR = 2, UI_PROGRAM_COUNT = 3 };

    QuellRenderCore_RenderThread_UI();
    virtual ~QuellRenderCore_RenderThread_UI();

    void NewFrame2D() {}
    void EndFrame2D();

    // (Re)creates each UI texture whose size differs or that does not exist.
    void SetUISize(unsigned width, unsigned height);
    void SetUIViewRect(int x, int y, int width, int height) { m_uiViewRect.Set(x, y, width, height); }
    void SetScaledUIQuality(ScaledUIQuality quality) { m_scaledUIQuality = quality; }
    // Rows [top, bottom) of a UI image: the rows in which it differs from
    // the image of the frame before.
    struct UIRows {
        unsigned top = 0, bottom = 0;
    };
    // The image into the write slot's texture, and the quads over the parts
    // of it that show anything; drawn texel for pixel, rows that show
    // nothing are not uploaded.
    // `count` is the number of pixels the caller holds; a buffer smaller
    // than the texture is not uploaded. Where the caller says which rows
    // changed, only the rows the slot's texture lacks go up: those changed
    // in this frame and in the one before (the slot holds the image of two
    // frames ago); without the word, or when the slot holds anything else,
    // the whole image.
    void UploadUI(const uint32_t* pixels, size_t count, std::optional<UIRows> changed = std::nullopt);
    // A frame whose image is not uploaded: the next one goes up whole.
    void MissUIFrame();
    // The rows the last UploadUI sent (for tests and statistics).
    UIRows GetLastUploadedUIRows() const { return m_lastUploadedRows; }
    void DrawUI(render::RenderContext& context);
    static void ClearPixelBuffer(uint32_t* pixels, size_t count);

    // The program DrawUI picks for a texture of (tw, th) drawn at (outW, outH).
    UIProgram ChooseUIProgram(unsigned tw, unsigned th, unsigned outW, unsigned outH) const;
    UIProgram GetLastDrawnUIProgram() const { return m_lastDrawnProgram; }
    int GetUIDrawCount() const { return m_uiDrawCount; }
    const render::Texture2D& GetUITextureRead() const { return *m_textureUI.GetRead(); }
    const render::Texture2D& GetUITextureWrite() const { return *m_textureUI.GetWrite(); }
    render::ShaderProgram& GetUIProgram(UIProgram program) { return m_programs[program]; }

    virtual void GetUISize(unsigned& width, unsigned& height) = 0;

protected:
    bool CreateUIResources();
    void DestroyUIResources();
    // After the paint: the drawn quads are not drawn again.
    void EmptyDrawnUIVertices() { m_uiVertexLists.GetRead().clear(); }
    // The pixel-buffer upload mode stays off: the image goes up from memory.
    void ResetUIUploadState() { m_pixelBufferUploadMode = false; }

private:
    math::Rect<int> m_uiViewRect{0, 0, 0, 0};
    RoundRobin<VertexList> m_uiVertexLists;
    RoundRobin<render::VertexBuffer> m_uiVertexBuffers;
    render::VertexDeclaration m_inputLayout;
    render::ShaderProgram m_programs[UI_PROGRAM_COUNT];
    RoundRobin<std::unique_ptr<render::Texture2D>> m_textureUI;
    // Per slot, the number of the upload whose image its texture holds (0:
    // none known); they advance with the textures.
    RoundRobin<uint64_t> m_textureUIImage;
    uint64_t m_uiUploads = 0;
    // What the last upload's caller said changed (nothing known: nullopt).
    std::optional<UIRows> m_lastChangedRows;
    UIRows m_lastUploadedRows;
    ScaledUIQuality m_scaledUIQuality = ScaledUIQuality::NONE;
    bool m_pixelBufferUploadMode = false;
    render::DrawCallState m_drawState;
    UIProgram m_lastDrawnProgram = UI_PROGRAM_PLAIN;
    UICoverFinder m_uiCoverFinder;
    std::vector<UICoverRect> m_uiCover;
    std::vector<UIRows> m_uploadRuns;
    int m_uiDrawCount = 0;
};

}  // namespace tvk::quellmark
