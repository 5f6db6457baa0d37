/*
 * Text metrics are made in memory by rasterising a typeface, encoding the result as a packet
 * record and parsing that record back. Text code can then draw through a sheet that always reports
 * a placement into a target that folds its arguments into running totals.
 */
#pragma once
// For the text benchmarks: a sprite font of the sans typeface at 11 pixels
// (our encoder's record), its sheet taken as placed, and a draw target that
// only counts what it is given.
#include <string>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_draw_target.h"

namespace tvk::bench {

class PlacedBenchSheet final : public graphics::FontGlyphSheet {
public:
    bool GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const override {
        // The sheet's own address serves as a non-null marker; no texture lies behind it, so a
        // draw target must not dereference it.
        texture = reinterpret_cast<const render::Texture*>(this);
        uv = math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }
};

inline shared_ptr<graphics::FontMetrics> SansMetrics() {
    cachegen::TypefaceFont face;
    std::string error;
    cachegen::RasteriseTypeface(cachegen::kSansTypeface, 11, face, error);
    const cachegen::Bytes record = cachegen::EncodeEngineFontMetrics(cachegen::EngineSpriteFontFromTypeface(face).record);
    PacketView view(record.data(), record.size());
    auto metrics = make_shared<graphics::FontMetrics>();
    metrics->LoadFromPacket(1, view);
    return metrics;
}

class CountingTarget final : public graphics::TextDrawTarget {
public:
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                     const math::Rect<float>& uv, const render::Texture*) override {
        // The four int32_t values are summed in 32 bits before widening, so that sum must fit. A
        // quad at 10,20 sized 6 by 11, with an odd colour and uv.x 0, adds 48.
        m_sum += x + y + width + height + int64_t(colour & 1) + int64_t(uv.x);
        ++m_quads;
    }
    // Lines change the sum but leave m_quads alone.
    void AddTextLine(int32_t x, int32_t y, int32_t, int32_t, uint32_t) override { m_sum += x + y; }
    int32_t GetTextViewportWidth() const override { return 1024; }
    int32_t GetTextViewportHeight() const override { return 768; }
    int64_t m_sum = 0;
    int64_t m_quads = 0;
};

}  // namespace tvk::bench
