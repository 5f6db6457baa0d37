#pragma once
// A pixel toolkit pairs a 2-D drawer with a 3-D renderer over one screen.
// The game window's toolkit hands each frame to the GPU path; the off-screen
// one draws into a buffer of its own.
namespace tvk::quellmark::graphics {

template <class TPix2D, class TPix3D>
class PixToolkit {
public:
    virtual ~PixToolkit() = default;
    virtual TPix2D& GetPix2D() = 0;
    virtual TPix3D* GetPix3D() = 0;
    virtual void SetScreenSize(int width, int height) = 0;
    virtual void Render(int x, int y, int width, int height) = 0;
    virtual void Render(int x, int y) = 0;
    virtual void Set2DOnlyFrame() = 0;
    virtual void SetGamma(float gamma) = 0;
};

}  // namespace tvk::quellmark::graphics
