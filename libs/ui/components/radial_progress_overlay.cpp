/*
 * Draws a mask sprite that is cleared like a clock face, clockwise from twelve o'clock, as a value
 * runs from start to end. MainDraw advances the value, turns it into the cleared fraction of the
 * turn, and draws what is left: two triangles for the quadrant the edge is in and a rectangle for
 * each quadrant after it. REVERSE makes the mask grow back instead, and the flips mirror the
 * sweep.
 */
#include "ui/components/radial_progress_overlay.h"

#include <algorithm>
#include <cmath>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

namespace {

// The unit square's perimeter about the centre, clockwise from twelve
// o'clock, y downwards; octant k runs from point k to point k + 1.
constexpr float kPerimeter[9][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
// The whole quadrants as signs of their extent from the centre, in sweep
// order: bottom right, bottom left, top left.
constexpr int32_t kQuadrants[3][2] = {{1, 1}, {-1, 1}, {-1, -1}};

}  // namespace

// Two triangles sharing the edge from vertex 1 to the centre, vertex 2. The order must match the
// vertices written by UpdateActiveSegmentGeometry.
const std::vector<int32_t>& RadialProgressOverlay::TriangleIndices() {
    static const std::vector<int32_t> indices = {0, 1, 2, 1, 3, 2};
    return indices;
}

bool RadialProgressOverlay::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    DecodeTint(packet);
    return packet.Ok();
}

void RadialProgressOverlay::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "radialprogressoverlay.tint.rgb", "radialprogressoverlay.tint.alpha");
    const std::pair<Flag, const char*> flags[] = {{AUTO_TIMER, "radialprogressoverlay.autotimer"},
                                                  {REVERSE, "radialprogressoverlay.reverse"},
                                                  {FLIP_H, "radialprogressoverlay.flip.h"},
                                                  {FLIP_V, "radialprogressoverlay.flip.v"}};
    // A property the sheet does not set leaves its flag alone; one set to false clears it.
    for (const auto& [flag, name] : flags)
        if (const auto on = sheet.GetPropertyValue<bool>(FindStyleEntry(name), true))
            m_flags = *on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag);
    m_maskSprite.LoadStyleSheetSpriteData(FindStyleEntry("radialprogressoverlay.mask.sprite"), sheet);
}

// A start above the end is refused with nothing changed. Equal values are accepted and count as
// complete in GetProgressPercentage.
void RadialProgressOverlay::Set(float start, float end, uint8_t flags) {
    if (start > end) {
        LOG_ERROR("invalid params - initial value exceeds end (%.1f vs %.1f)", double(start), double(end));
        return;
    }
    m_startValue = start;
    m_endValue = end;
    m_currentValue = start;
    m_flags = flags & 0xF;
}

// Both ends of the range are allowed, and a refused value leaves the current one in place.
bool RadialProgressOverlay::SetCurrentValue(float value) {
    if (value < m_startValue || value > m_endValue) {
        LOG_ERROR("attempting to set the current value to a value outside of the allowed range ([%.1f, %.1f])",
                  double(m_startValue), double(m_endValue));
        return false;
    }
    m_currentValue = value;
    return true;
}

float RadialProgressOverlay::GetProgressPercentage() const {
    // An empty range would divide by zero below.
    if (m_startValue == m_endValue) return 1.0f;
    return std::min((m_currentValue - m_startValue) / GetValueRange(), 1.0f);
}

// The frame time is added as it comes, so the range has to be in the same unit. The value stops
// exactly at the end.
void RadialProgressOverlay::AdvanceTimer(float frameTime) {
    if ((m_flags & AUTO_TIMER) == 0 || m_currentValue >= m_endValue) return;
    m_currentValue = std::min(m_currentValue + frameTime, m_endValue);
}

// Expects o strictly between 0 and 1; MainDraw deals with both ends itself. For o = 0.3, f is
// 0.05, k is 2 and t is 0.4, so the edge meets the perimeter at (1, 0.4). The triangles then cover
// the rest of the bottom right quadrant, through (1, 1) to (0, 1).
int32_t RadialProgressOverlay::UpdateActiveSegmentGeometry(int32_t cx, int32_t cy, int32_t hw, int32_t hh,
                                                           const math::Rect<float>& uvc, float o) {
    const float f = std::fmod(o, 0.125f);
    const int32_t k = std::clamp(int32_t((o - f) * 8.0f), 0, 7);
    const float t = f * 8.0f;
    const auto vertex = [&](int32_t i, float px, float py) {
        int32_t* v = &m_segmentVertices[size_t(4 * i)];
        v[0] = cx + int32_t(px * float(hw));
        v[1] = cy + int32_t(py * float(hh));
        // The vertices are integers, so texture coordinates are scaled up to keep their fraction:
        // 0.5 is stored as 524288.
        v[2] = int32_t((uvc.width * px + uvc.x) * 1048576.0f);
        v[3] = int32_t((uvc.height * py + uvc.y) * 1048576.0f);
    };
    const float* a = kPerimeter[k];
    const float* b = kPerimeter[k + 1];
    vertex(0, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t);
    vertex(1, b[0], b[1]);
    vertex(2, 0.0f, 0.0f);
    // An even octant ends on a corner: the second triangle runs on to the next edge's middle.
    if (k % 2 == 0) {
        vertex(3, kPerimeter[k + 2][0], kPerimeter[k + 2][1]);
    } else {
        // An odd octant already ends on an edge's middle, so the second triangle is folded onto
        // the centre and has no area. The index list can then stay the same.
        vertex(3, 0.0f, 0.0f);
    }
    return k;
}

void RadialProgressOverlay::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    // Runs before the early returns, so the timer goes on while the overlay is transparent or its
    // sprite is still loading.
    AdvanceTimer(frameStep);
    if (GetAlpha() == 0 || !m_maskSprite.IsSpriteValid() || dependencies.m_core == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    // The status is recognised by its address, so it has to be compared with the READY object
    // itself.
    if (&m_maskSprite.LoadSpriteAtlasReference(core.GetTextureManager().GetSpriteAtlasManager(), false) !=
        &DataStatus::READY)
        return;
    const shared_ptr<graphics::SpriteAtlasReference>& reference = m_maskSprite.GetSpriteAtlasReference();
    if (!reference || !reference->GetSpriteAtlas()) {
        LOG_ERROR("Invalid sprite atlas reference!");
        return;
    }
    const render::Texture* texture = reference->GetSpriteAtlas()->GetHALTexture().get();
    math::Rect<float> uv = reference->GetSpriteAtlas()->GetSpriteRenderMapping(reference->GetSpriteIndex()).m_uvRect;
    const float p = GetProgressPercentage();
    int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    // Position and texture are mirrored together, so the picture looks the same and only the sweep
    // turns the other way. With x 10 and width 40, the origin becomes 50 and the width -40, still
    // covering 10 to 50.
    if (m_flags & FLIP_H) {
        x += w;
        w = -w;
        uv.x += uv.width;
        uv.width = -uv.width;
    }
    if (m_flags & FLIP_V) {
        y += h;
        h = -h;
        uv.y += uv.height;
        uv.height = -uv.height;
    }
    const float o = (m_flags & REVERSE) ? 1.0f - p : p;
    graphics::GUIManager& gui = core.GetGUIManager();
    const uint32_t colour = GetRGBA();
    // Nothing has been cleared yet, so one rectangle does for the whole sprite.
    if (o <= 0.0f) {
        gui.AddTexturedRectangle(x, y, w, h, colour, uv, texture, graphics::GUIManager::BLEND_ALPHA);
        return;
    }
    if (o >= 1.0f) return;
    // Here x and y are the sprite's centre and the sizes are half extents, negative when flipped,
    // to match perimeter points from -1 to 1.
    const math::Rect<float> uvc(uv.x + uv.width / 2, uv.y + uv.height / 2, uv.width / 2, uv.height / 2);
    const int32_t hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
    const int32_t k = UpdateActiveSegmentGeometry(cx, cy, hw, hh, uvc, o);
    gui.AddTexturedTriangleList(m_segmentVertices, TriangleIndices(), colour, texture, graphics::GUIManager::BLEND_ALPHA,
                                false);
    // The quadrants the sweep has not reached yet, up to twelve o'clock.
    for (int32_t q = k / 2; q < 3; ++q) {
        const int32_t sx = kQuadrants[q][0], sy = kQuadrants[q][1];
        // Each rectangle grows out from the centre, so a negative sign extends it left or up, in
        // position and texture alike.
        gui.AddTexturedRectangle(cx, cy, sx * hw, sy * hh, colour,
                                 math::Rect<float>(uvc.x, uvc.y, float(sx) * uvc.width, float(sy) * uvc.height),
                                 texture, graphics::GUIManager::BLEND_ALPHA);
    }
}

}  // namespace tvk::ui
