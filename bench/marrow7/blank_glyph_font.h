#pragma once
// A sans font whose metrics our encoder made, every glyph placed on one blank
// texture: benchmarks of what draws text get real glyph quads without the
// looks. The texture must outlive the font.
#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "hal/render/textures/texture_2d.h"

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

}  // namespace tvk::bench
