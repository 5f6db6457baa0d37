#pragma once
// The classic 2-D drawing interface: a 32-bit canvas (0xAARRGGBB, row-major,
// pixel (x, y) at x + y * width, 0 transparent) with a clip rectangle (left
// and top inclusive, right and bottom exclusive) and the drawing operations
// of the classic interface as virtual slots. The pixel buffer is shared with
// its owner (the screen, which shares the render canvas's); every access
// goes through the shared array's bounds check, and the operations clip so
// that it never fails.
//
// Colours: an opaque write forces the alpha byte to 0xFF; translucent writes
// store a real alpha. A pixel with alpha byte 0 that is not black counts as
// opaque when the GPU path composites the buffer.
#include <cstdint>

#include "quellmark/torvik3/graphics/canvas/sprite_flip.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"
#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::graphics {

// A saved clip rectangle: left, top, right, bottom.
struct ClipRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class Pix2D {
public:
    Pix2D() = default;
    Pix2D(const SharedArray<uint32_t>& pixels, int width, int height) { SetPixels(pixels, width, height); }
    virtual ~Pix2D() = default;
    Pix2D(const Pix2D&) = delete;
    Pix2D& operator=(const Pix2D&) = delete;

    // ---- Slots (behaviour in the drawer) ----
    virtual void PrepareRender() = 0;
    virtual void Cls() = 0;
    virtual void ClearRect(int x, int y, int w, int h) = 0;
    virtual void FillRectTrans(int x, int y, int w, int h, uint32_t colour, int alpha) = 0;
    virtual void FillRect(int x, int y, int w, int h, uint32_t colour) = 0;
    virtual void FillRectVGradTrans(int x, int y, int w, int h, uint32_t topColour, uint32_t bottomColour, int topAlpha,
                                    int bottomAlpha) = 0;
    virtual void FillRect2Colour(int x, int y, int w, int h, uint32_t colour0, uint32_t colour1,
                                 const Array<uint8_t>& pattern, int patternWidth, bool blend) = 0;
    virtual void HLine(int x, int y, int length, uint32_t colour) = 0;
    virtual void HLineTrans(int x, int y, int length, uint32_t colour, int alpha) = 0;
    virtual void VLine(int x, int y, int length, uint32_t colour) = 0;
    virtual void VLineTrans(int x, int y, int length, uint32_t colour, int alpha) = 0;
    virtual void Line(int x0, int y0, int x1, int y1, uint32_t colour) = 0;
    virtual void LineTrans(int x0, int y0, int x1, int y1, uint32_t colour, int alpha) = 0;
    virtual void FillCircle(int cx, int cy, int radius, uint32_t colour) = 0;
    virtual void FillCircleTrans(int cx, int cy, int radius, uint32_t colour, int alpha) = 0;
    virtual void DrawCircle(int cx, int cy, int radius, int thickness, uint32_t colour) = 0;
    virtual void DrawCircleTrans(int cx, int cy, int radius, int thickness, uint32_t colour, int alpha) = 0;
    virtual void FillSector(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour) = 0;
    virtual void FillSectorTrans(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour,
                                 int alpha) = 0;
    virtual void DrawCircularArc(int cx, int cy, int radius, int startAngle, int endAngle, int thickness,
                                 uint32_t colour) = 0;
    virtual void DrawCircularArcTrans(int cx, int cy, int radius, int startAngle, int endAngle, int thickness,
                                      uint32_t colour, int alpha) = 0;
    virtual void QuickPlotSprite(const Pix32& sprite, int x, int y) = 0;
    virtual void PlotSprite(const Pix32& sprite, int x, int y) = 0;
    virtual void PlotSprite(const Pix8& sprite, int x, int y) = 0;
    virtual void XPlotSpriteARGB(const Pix32& sprite, int x, int y, int srcX, int srcY, int srcW, int srcH, int alpha,
                                 SpriteFlip flip) = 0;
    virtual void AddPlotSprite(const Pix32& sprite, int x, int y, int alpha) = 0;
    virtual void ScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h) = 0;
    virtual void ScalePlotSprite(const Pix8& sprite, int x, int y, int w, int h) = 0;
    virtual void LitPlotSprite(const Pix32& sprite, int x, int y, int weight, uint32_t colour) = 0;
    virtual void TransPlotSprite(const Pix32& sprite, int x, int y, int alpha) = 0;
    virtual void TransScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int alpha) = 0;
    virtual void ScanlinePlotSprite(const Pix32& sprite, int x, int y, int maskX, int maskY, int maskWidth,
                                    int maskHeight, const Array<int32_t>& offsets, const Array<int32_t>& lengths) = 0;
    virtual void ScanlineRotatePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY,
                                          int angle, int zoom, const Array<int32_t>& offsets,
                                          const Array<int32_t>& lengths) = 0;
    virtual void RotateTransPlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY,
                                       double angle, int zoom) = 0;
    virtual void RecolourPlotSprite(const Pix32& sprite, int x, int y, uint32_t colour) = 0;
    virtual void PixelPerfectRotateScalePlotSprite(const Pix32& sprite, int pivotX, int pivotY, int destX, int destY,
                                                   int angle, int scale) = 0;
    virtual void AntialiasedShrinkPlotSprite(const Pix32& sprite, int x, int y, int w, int h) = 0;

    // ---- Canvas ----
    // Shares the buffer (which must hold width x height pixels) and resets
    // the clip rectangle.
    void SetPixels(const SharedArray<uint32_t>& pixels, int width, int height);
    void ResetClipping();
    // Clamped to the canvas; an empty or inverted rectangle draws nothing.
    void SetClipping(int left, int top, int right, int bottom);
    // Narrows to the intersection; never widens, no clamping.
    void SetSubClipping(int left, int top, int right, int bottom);
    void SaveClipping(ClipRecord& record) const;
    void RestoreClipping(const ClipRecord& record);
    void SetPixel(int x, int y, uint32_t colour);

    // Rows mixed from top to bottom colour, written with alpha byte 0.
    void FillRectVGrad(int x, int y, int w, int h, uint32_t topColour, uint32_t bottomColour);
    void DrawRect(int x, int y, int w, int h, uint32_t colour);
    // No corner is blended twice.
    void DrawRectTrans(int x, int y, int w, int h, uint32_t colour, int alpha);
    // Row y + i gets lengths[i] pixels from x + offsets[i]; not clipped.
    void FillScanLine(int x, int y, uint32_t colour, const Array<int32_t>& offsets, const Array<int32_t>& lengths);
    // The sprite's centre on canvas pixel (x, y).
    void PixelPerfectRotateScalePlotSprite(const Pix32& sprite, int x, int y, int angle, int scale);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetClipLeft() const { return m_clipLeft; }
    int GetClipTop() const { return m_clipTop; }
    int GetClipRight() const { return m_clipRight; }
    int GetClipBottom() const { return m_clipBottom; }
    const SharedArray<uint32_t>& GetPixels() const { return m_pixels; }
    uint32_t GetPixel(int x, int y) const { return m_pixels[uint64_t(x) + uint64_t(y) * uint64_t(m_width)]; }

protected:
    // The count pixels from index on, checked once against the buffer; a
    // failed check is a fatal assertion of the shared array and gives null.
    uint32_t* Span(uint64_t index, uint64_t count) const {
        if (count == 0) return nullptr;
        if (!TVK_VERIFY_MSG((index < m_pixels.size() && count <= m_pixels.size() - index),
                            "Index of %d outside range 0 to %d",
                            static_cast<int>(index + count - 1), static_cast<int>(m_pixels.size()) - 1))
            return nullptr;
        return m_pixels.data() + index;
    }
    uint64_t IndexOf(int x, int y) const { return uint64_t(int64_t(x) + int64_t(y) * m_width); }

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_clipTop = 0;
    int32_t m_clipBottom = 0;
    int32_t m_clipLeft = 0;
    int32_t m_clipRight = 0;
    SharedArray<uint32_t> m_pixels;
};

}  // namespace tvk::quellmark::graphics
