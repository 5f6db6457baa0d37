#pragma once
// A rasteriser paired with its model renderer behind one interface, with the
// scene's ground drawing.
namespace tvk::quellmark::dash3d {

class world;
class Ground;
template <class TPix3D>
class ModelLitRenderer;

template <class TPix3D>
class WorldRenderer {
public:
    virtual ~WorldRenderer() = default;
    virtual TPix3D* GetPix3D() = 0;
    virtual ModelLitRenderer<TPix3D>* GetModelLitRenderer() = 0;
    virtual void PrepareRender(int) {}
    virtual void RenderQuickGround(const world& w, int a, int b, int c, int d, int e, int f, int g, int h, int i,
                                   int j, int k, int l, int m) = 0;
    virtual void RenderGround(const world& w, const Ground& ground, int a, int b, int c, int d, int e, int f,
                              int g) = 0;
};

}  // namespace tvk::quellmark::dash3d
