#pragma once
// What the GPU 3-D renderer needs of the screen it draws for: the canvas of
// the current frame and the screen size.
namespace tvk::quellmark::dash3d {

class VYRRenderCanvas;

class VYRRenderable {
public:
    virtual ~VYRRenderable() = default;
    virtual VYRRenderCanvas* GetCurrentRenderCanvas() = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

}  // namespace tvk::quellmark::dash3d
