#pragma once
// The classic GPU path's 3-D rasteriser. It fills no pixels: every triangle
// becomes one triangle record in the logic render state (through the render
// core's logic-thread facade), and every change of clipping, origin or zoom
// becomes scene settings that the render thread applies to the records after
// them. Logic thread only; one serves the model and the ground renderer.
#include "math/geometry/rect.h"
#include "quellmark/quellrendercore/renderable.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d {

class VYRRenderable;
class VYRRenderCanvas;
class VYRRenderer;

class VYRPix3D : public Pix3D {
public:
    // The renderer defaults to the process's one.
    explicit VYRPix3D(VYRRenderable& renderable, VYRRenderer* renderer = nullptr);

    void SetRenderZoom(int zoom, int zoom2) override;
    void SetRenderClipping(int left, int top, int right, int bottom) override;
    using Pix3D::SetRenderClipping;
    void ResetOrigin() override;
    // Queues the colour table and the textures while they are due and the
    // render context is ready, refreshes the texture scroll offsets and takes
    // this frame's canvas and size. Once per scene draw, before any triangle.
    void PrepareRender() override;
    void GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int colourA, int colourB,
                         int colourC) override;
    void FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t colour) override;
    // The software path's textured triangles; the GPU path draws textured
    // faces through TextureTriangleOpenGL.
    void TextureTriangle(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                         int) override {}
    void TextureTriangleAffine(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                               int, int) override {}

    // The screen area the 3-D views may use, (x + left, y + top) to
    // (x + right, y + bottom); the scissor is off until a smaller window is
    // clipped.
    void SetMaxViewport(int x, int y, int left, int top, int right, int bottom);
    // Moves the projection centre to (x, y) of the maximum viewport.
    void SetRenderOrigin(int x, int y);
    // Colours are packed HSL; z is each vertex's depth as the caller gives it.
    void GouraudTriangleOpenGL(int yA, int yB, int yC, int xA, int xB, int xC, int zA, int zB, int zC, int colourA,
                               int colourB, int colourC);
    // Light values are the vertices' lightness; u and v span the texture in
    // 0 to 1. A texture without pixels is drawn in its average colour.
    void TextureTriangleOpenGL(int yA, int yB, int yC, int xA, int xB, int xC, int zA, int zB, int zC, int lightA,
                               int lightB, int lightC, float uA, float uB, float uC, float vA, float vB, float vC,
                               int texture);
    void RenderCore_RenderTriangle(const int16_t (&record)[24]);

    static int64_t GetHeapSize();

    const UISceneSettings& GetSceneSettings() const { return m_sceneSettings; }
    const math::Rect<int>& GetMaxViewport() const { return m_maxViewport; }
    VYRRenderCanvas* GetCanvas() const { return m_canvas; }

    // The colour table must be rebuilt and sent (a gamma change); the
    // textures must be sent (at start and whenever the render core lost them).
    static bool m_needColTabUpdate;
    static bool m_needUploadTextureData;

private:
    void SendSceneSettings();
    // The flags-and-opacity word of the triangles drawn now.
    int16_t FlagsAndOpacity() const;

    VYRRenderCanvas* m_canvas = nullptr;
    VYRRenderable& m_renderable;
    VYRRenderer* m_renderer;
    int m_viewportX = 0;
    int m_viewportY = 0;
    UISceneSettings m_sceneSettings;
    math::Rect<int> m_maxViewport{0, 0, 0, 0};
};

}  // namespace tvk::quellmark::dash3d
