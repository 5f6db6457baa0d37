#pragma once
// The classic 3-D rasteriser interface: the render window, projection origin,
// zoom and per-triangle state (horizontal clip, translucency), the triangle
// fills that the software and GPU rasterisers implement, and the shared
// tables every rasteriser reads: reciprocals, sine and cosine of 2048 steps
// a turn, and the 65,536-entry colour table of packed HSL colours. The tables
// are filled by InitTables and InitColourTable and read without locks, so
// they are rebuilt only outside rendering.
#include <array>
#include <cstdint>
#include <vector>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class TextureProvider;

class Pix3D {
public:
    Pix3D() = default;
    virtual ~Pix3D() = default;

    virtual void SetRenderZoom(int zoom, int unused);
    virtual void SetRenderClipping(int left, int top, int right, int bottom);
    virtual void ResetOrigin();
    virtual void SetOrigin(int x, int y);
    virtual void CalculateRenderDepth(int tiles);
    virtual void PrepareRender() {}
    virtual void GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int colourA, int colourB,
                                 int colourC) = 0;
    virtual void FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t rgb) = 0;
    virtual void TextureTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int shadeA, int shadeB, int shadeC,
                                 int xP, int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN,
                                 int texture) = 0;
    virtual void TextureTriangleAffine(int yA, int yB, int yC, int xA, int xB, int xC, int shadeA, int shadeB,
                                       int shadeC, int xP, int xM, int xN, int yP, int yM, int yN, int zP, int zM,
                                       int zN, int texture) = 0;

    // The window in buffer pixels, clamped to the buffer.
    void SetClipping(int left, int top, int right, int bottom);
    // Applies the stored window.
    void SetRenderClipping();

    void SetHClip(bool on) { m_hClip = on; }
    // On when any x lies outside the window.
    void SetHClip(int x0, int x1, int x2);
    void SetTrans(int trans) { m_trans = trans; }
    int GetTrans() const { return m_trans; }
    void SetLowDetail(bool on) { m_lowDetail = on; }
    void SetZoom(int zoom) { m_zoom = zoom; }
    int GetZoom() const { return m_zoom; }
    void SetRenderDepth(int depth) { m_renderDepth = depth; }
    int GetRenderDepth() const { return m_renderDepth; }
    int GetXOrigin() const { return m_xOrigin; }
    int GetYOrigin() const { return m_yOrigin; }
    int GetXClip3() const { return m_xClip3; }
    int GetYClip3() const { return m_yClip3; }
    int GetBoundLeft() const { return m_boundLeft; }
    int GetBoundRight() const { return m_boundRight; }
    int GetBoundTop() const { return m_boundTop; }
    int GetBoundBottom() const { return m_boundBottom; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<int>& GetLineOffsets() const { return m_lineOffsets; }

    static void InitTables();
    static void InitColourTable(double brightness);
    static void InitColourTable(double brightness, int first, int end);
    // A packed HSL colour with its lightness scaled by light / 128, kept in 2..126.
    static int TextureLightColour(int hsl, int light);
    static void SetTextures(const shared_ptr<TextureProvider>& provider) { m_textureProvider = provider; }
    static const shared_ptr<TextureProvider>& GetTextures() { return m_textureProvider; }

    static const std::array<int, 512>& GetDivTable() { return m_divTable; }
    static const std::array<int, 2048>& GetDivTable2() { return m_divTable2; }
    static const std::array<int, 2048>& GetSinTable() { return m_sinTable; }
    static const std::array<int, 2048>& GetCosTable() { return m_cosTable; }
    static const std::array<uint32_t, 65536>& GetColourTable() { return m_colourTable; }

protected:
    void UpdateBounds();

    bool m_hClip = false;
    bool m_textureSolid = false;
    bool m_textureSmall = false;
    bool m_lowDetail = true;
    int m_trans = 0;
    int m_zoom = 512;
    int m_xOrigin = 0;
    int m_yOrigin = 0;
    int m_xClip3 = 0;
    int m_yClip3 = 0;
    int m_boundLeft = 0;
    int m_boundRight = 0;
    int m_boundTop = 0;
    int m_boundBottom = 0;
    std::vector<int> m_lineOffsets;
    int m_clipTop = 0;
    int m_clipBottom = 0;
    int m_clipLeft = 0;
    int m_clipRight = 0;
    int m_width = 0;
    int m_height = 0;
    int m_renderDepth = 0;

    static std::array<int, 512> m_divTable;
    static std::array<int, 2048> m_divTable2;
    static std::array<int, 2048> m_sinTable;
    static std::array<int, 2048> m_cosTable;
    static std::array<uint32_t, 65536> m_colourTable;
    static shared_ptr<TextureProvider> m_textureProvider;
};

}  // namespace tvk::quellmark::dash3d
