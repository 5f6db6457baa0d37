#pragma once
// A sans font whose metrics our encoder made, every glyph placed on one blank
// texture: benchmarks of what draws text get real glyph quads without the
// looks. The texture must outlive the font.
#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"

#include <memory>

namespace tvk::bench {

class BlankSheet : public graphics::FontGlyphSheet {
public:
    explicit BlankSheet(const render::Texture* texture) : m_texture(texture) {}
    bool GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const override {
        texture = m_texture;
        uv = math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }

private:
    const render::Texture* m_texture;
};

inline shared_ptr<graphics::Font> MakeBlankGlyphFont(const render::Texture* sheet, int pixels) {
    cachegen::TypefaceFont face;
    std::string error;
    cachegen::RasteriseTypeface(cachegen::kSansTypeface, pixels, face, error);
    const cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(cachegen::EngineSpriteFontFromTypeface(face).record);
    PacketView view(bytes.data(), bytes.size());
    auto metrics = tvk::make_shared<graphics::FontMetrics>();
    metrics->LoadFromPacket(1, view);
    return tvk::make_shared<graphics::Font>(metrics, tvk::make_shared<BlankSheet>(sheet));
}

// The blank sheet itself: 64 x 64 RGBA, contents undefined.
inline std::unique_ptr<render::Texture2D> MakeBlankGlyphSheet(const char* name) {
    render::Texture::Desc desc;
    desc.m_Width = 64;
    desc.m_Height = 64;
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    auto sheet = std::make_unique<render::Texture2D>(name);
    sheet->Create(desc, nullptr, 0);
    return sheet;
}

// One RGBA colour target of the given size, no depth: what a benchmark of
// 2-D drawing renders its frames into.
inline shared_ptr<render::RenderTargets> MakeColourTargets(const char* name, int width, int height) {
    render::Texture::Desc colour;
    colour.m_Width = width;
    colour.m_Height = height;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    auto targets = make_shared<render::RenderTargets>();
    targets->Create(name, render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0);
    return targets;
}

// One GUI scope over the whole of `targets` (width x height, custom
// projection), `draw` inside it: how every 2-D benchmark draws its frame.
template <class Draw>
void DrawGUIScope(graphics::GUIManager& gui, render::RenderTargets* targets, int width, int height, Draw&& draw) {
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, width, height);
    render::DrawCallState state;
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(targets);
    render::Viewport viewport;
    viewport.m_Width = width;
    viewport.m_Height = height;
    output.SetViewports(&viewport, 1);
    gui.Begin(state);
    draw();
    gui.End();
}

}  // namespace tvk::bench
