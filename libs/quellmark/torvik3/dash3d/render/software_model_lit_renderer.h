#pragma once
// The CPU model renderer: projects a lit model's vertices, culls scene models
// against the view and faces by their winding, sorts faces back to front by
// depth bucket and face priority, clips faces crossing the near plane and
// hands each to the software rasteriser. Scene models are mouse-picked on the
// way. Models beyond the scratch capacities are not drawn; faces beyond a
// full bucket or priority list are left out.
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"

namespace tvk::quellmark::dash3d {

class ModelLitImpl;

class SoftwareModelLitRenderer final : public ModelLitRenderer<SoftwarePix3D> {
public:
    explicit SoftwareModelLitRenderer(SoftwarePix3D* pix3D) : ModelLitRenderer(pix3D) {}

    // Perspective view of one model at a camera-space offset; the caller keeps
    // it in front of the camera (faces touching a vertex at depth 0 or less
    // are left out).
    void ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z) override;
    // As ObjRender with the fixed divisor distance; nothing is drawn unless it
    // is positive.
    void ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                         int distance) override;
    // One scene model at (relX, relY, relZ) from the camera; the sines and
    // cosines are 16.16 table values. The overlay and flag are for the GPU path.
    void WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw, int cosEyeYaw,
                     int relX, int relY, int relZ, long long typecode, int tempArg, RenderableOverlay&& overlay,
                     bool flag) override;
    void UploadModel(ModelLit&) override {}
    void DestroyModel(ModelLit&) override {}

    // Sorts and draws the projected faces; clip sends faces with a vertex
    // behind the near plane to Render3ZClip; pick tests faces against the
    // mouse until one holds it.
    void Render2(ModelLitImpl& ml, bool clip, bool pick, long long typecode);
    void Render3(ModelLitImpl& ml, int face);
    void Render3ZClip(ModelLitImpl& ml, int face);
    // Whether (x, y) lies in the bounding box of the three points, edges included.
    static bool FastInsideTriangle(int x, int y, int yA, int yB, int yC, int xA, int xB, int xC);

private:
    void ProjectObj(ModelLitImpl& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                    int distance);
    void DrawTriangle(ModelLitImpl& ml, int face, int i0, int i1, int i2);
};

}  // namespace tvk::quellmark::dash3d
