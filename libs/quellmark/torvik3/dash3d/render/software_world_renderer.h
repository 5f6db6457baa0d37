#pragma once
// The software rasteriser and its model renderer behind the world-renderer
// interface. It draws models only: the ground operations log and do nothing.
#include "quellmark/torvik3/dash3d/render/software_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/world_renderer.h"

namespace tvk::quellmark::dash3d {

class SoftwareWorldRenderer final : public WorldRenderer<SoftwarePix3D> {
public:
    // The rasteriser is not owned.
    explicit SoftwareWorldRenderer(SoftwarePix3D* pix3D) : m_modelLitRenderer(pix3D), m_pix3D(pix3D) {}

    SoftwarePix3D* GetPix3D() override { return m_pix3D; }
    SoftwareModelLitRenderer* GetModelLitRenderer() override { return &m_modelLitRenderer; }
    void PrepareRender(int) override;
    void RenderQuickGround(const world& w, int a, int b, int c, int d, int e, int f, int g, int h, int i, int j,
                           int k, int l, int m) override;
    void RenderGround(const world& w, const Ground& ground, int a, int b, int c, int d, int e, int f,
                      int g) override;
    void RenderSquareOverGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int fineX,
                                int fineZ, int edgeMask, int outlineWidth, int colour, int alpha) override;

private:
    SoftwareModelLitRenderer m_modelLitRenderer;
    SoftwarePix3D* m_pix3D;
};

}  // namespace tvk::quellmark::dash3d
