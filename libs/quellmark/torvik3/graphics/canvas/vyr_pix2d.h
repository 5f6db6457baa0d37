#pragma once
// The one drawer of the classic 2-D interface: every operation is carried out
// in software on the canvas's pixel buffer. Shapes are in vyr_pix2d_shapes.cpp,
// sprite modes in vyr_pix2d_sprites.cpp.
#include "quellmark/torvik3/graphics/canvas/pix2d.h"

namespace tvk::quellmark::graphics {

class VYRPix2D : public Pix2D {
public:
    VYRPix2D() = default;
    VYRPix2D(const SharedArray<uint32_t>& pixels, int width, int height) : Pix2D(pixels, width, height) {}

    void PrepareRender() override {}
    void Cls() override;
    void ClearRect(int x, int y, int w, int h) override;
    void FillRectTrans(int x, int y, int w, int h, uint32_t colour, int alpha) override;
    void FillRect(int x, int y, int w, int h, uint32_t colour) override;
    void FillRectVGradTrans(int x, int y, int w, int h, uint32_t topColour, uint32_t bottomColour, int topAlpha,
                            int bottomAlpha) override;
    void FillRect2Colour(int x, int y, int w, int h, uint32_t colour0, uint32_t colour1, const Array<uint8_t>& pattern,
                         int patternWidth, bool blend) override;
    void HLine(int x, int y, int length, uint32_t colour) override;
    void HLineTrans(int x, int y, int length, uint32_t colour, int alpha) override;
    void VLine(int x, int y, int length, uint32_t colour) override;
    void VLineTrans(int x, int y, int length, uint32_t colour, int alpha) override;
    void Line(int x0, int y0, int x1, int y1, uint32_t colour) override;
    void LineTrans(int x0, int y0, int x1, int y1, uint32_t colour, int alpha) override;
    void FillCircle(int cx, int cy, int radius, uint32_t colour) override;
    void FillCircleTrans(int cx, int cy, int radius, uint32_t colour, int alpha) override;
    void DrawCircle(int cx, int cy, int radius, int thickness, uint32_t colour) override;
    void DrawCircleTrans(int cx, int cy, int radius, int thickness, uint32_t colour, int alpha) override;
    void FillSector(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour) override;
    void FillSectorTrans(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour, int alpha) override;
    void DrawCircularArc(int cx, int cy, int radius, int startAngle, int endAngle, int thickness,
                         uint32_t colour) override;
    void DrawCircularArcTrans(int cx, int cy, int radius, int startAngle, int endAngle, int thickness, uint32_t colour,
                              int alpha) override;
    void QuickPlotSprite(const Pix32& sprite, int x, int y) override;
    void PlotSprite(const Pix32& sprite, int x, int y) override;
    void PlotSprite(const Pix8& sprite, int x, int y) override;
    void XPlotSpriteARGB(const Pix32& sprite, int x, int y, int srcX, int srcY, int srcW, int srcH, int alpha,
                         SpriteFlip flip) override;
    void AddPlotSprite(const Pix32& sprite, int x, int y, int alpha) override;
    void ScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h) override;
    void ScalePlotSprite(const Pix8& sprite, int x, int y, int w, int h) override;
    void LitPlotSprite(const Pix32& sprite, int x, int y, int weight, uint32_t colour) override;
    void TransPlotSprite(const Pix32& sprite, int x, int y, int alpha) override;
    void TransScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int alpha) override;
    void ScanlinePlotSprite(const Pix32& sprite, int x, int y, int maskX, int maskY, int maskWidth, int maskHeight,
                            const Array<int32_t>& offsets, const Array<int32_t>& lengths) override;
    void ScanlineRotatePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY, int angle,
                                  int zoom, const Array<int32_t>& offsets, const Array<int32_t>& lengths) override;
    void RotateTransPlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY, double angle,
                               int zoom) override;
    void RecolourPlotSprite(const Pix32& sprite, int x, int y, uint32_t colour) override;
    void PixelPerfectRotateScalePlotSprite(const Pix32& sprite, int pivotX, int pivotY, int destX, int destY, int angle,
                                           int scale) override;
    using Pix2D::PixelPerfectRotateScalePlotSprite;
    void AntialiasedShrinkPlotSprite(const Pix32& sprite, int x, int y, int w, int h) override;

private:
    template <class Write>
    void FillArea(int x, int y, int w, int h, Write&& write);
    enum class SectorMode { NONE, SECTOR };
    // The circle shapes share one row walk; `inner` < 0 means no hole.
    template <class Write>
    void CircleShape(int cx, int cy, int radius, int inner, bool filled, SectorMode sector, int startAngle,
                     int endAngle, Write&& write);
    template <class Write>
    void LineShape(int x0, int y0, int x1, int y1, Write&& write);
    // 1:1 plots: the stored pixels placed at (dx, dy), clipped; fn(dst, src)
    // for every visible pixel, rows top to bottom.
    template <class Src, class Fn>
    void PlotStored(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn);
    // The same placement, one clipped row at a time: fn(dest, src, count).
    template <class Src, class Fn>
    void PlotStoredRows(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn);
    // The same placement, all clipped rows in one call: fn(dest, destStride,
    // src, srcStride, count, rows). Rows the buffer does not hold are left
    // to PlotStoredRows, which reports them.
    template <class Src, class Fn>
    void PlotStoredBlock(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn);
    // The clipped part of a stored image placed at (dx, dy): false when none.
    struct StoredClip {
        int x0, y0, n, rows;
    };
    bool ClipStored(bool hasSource, uint64_t srcSize, int storedW, int storedH, int dx, int dy, StoredClip& clip) const;
    // Scaled plots: the full box scaled to w x h at (x, y); fn(dst, srcIndex).
    template <class Fn>
    void PlotScaled(int fullW, int fullH, int storedW, int storedH, int offX, int offY, int x, int y, int w, int h,
                    Fn&& fn);
};

}  // namespace tvk::quellmark::graphics
