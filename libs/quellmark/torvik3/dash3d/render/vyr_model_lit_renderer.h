#pragma once
// The classic GPU path's model renderer. Object and interface views are
// projected and face-sorted here, on the logic thread, and each visible face
// goes to the GPU 3-D rasteriser as one triangle record. Models beyond the
// scratch capacities fail soft: a model of more than MAX_VERTS vertices or
// faces is not drawn, and faces beyond a full depth bucket or priority list
// are left out; each is logged once.
//
// Scene models (WorldRender) are to be uploaded once and drawn by a small
// record per frame; that needs the render thread's model path, which is not
// built yet, so WorldRender, UploadModel and DestroyModel send nothing.
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"

namespace tvk::quellmark::dash3d {

class ModelLitImpl;

class VYRModelLitRenderer final : public ModelLitRenderer<VYRPix3D> {
public:
    explicit VYRModelLitRenderer(VYRPix3D* pix3D) : ModelLitRenderer(pix3D) {}

    // Perspective view of a model placed at (x, y, z) in view space.
    void ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z) override;
    // As ObjRender with the fixed divisor `scale` for every vertex.
    void ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                         int scale) override;
    void WorldRender(ModelSource&, int, int, int, int, int, int, int, int, long long, int, RenderableOverlay&&,
                     bool) override {}
    void UploadModel(ModelLit&) override {}
    void DestroyModel(ModelLit&) override {}

    // Sorts the projected faces into depth buckets (front faces only) and
    // draws them far to near, with the priority interleave.
    void SortAndDraw(ModelLitImpl& ml);

private:
    void Project(ModelLitImpl& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z, int scale);
    void DrawFace(ModelLitImpl& ml, int face);
};

}  // namespace tvk::quellmark::dash3d
