#pragma once
// The classic GPU path's model renderer. Object and interface views are
// projected and face-sorted here, on the logic thread, and each visible face
// goes to the GPU 3-D rasteriser as one triangle record. Models beyond the
// scratch capacities fail soft: a model of more than MAX_VERTS vertices or
// faces is not drawn, and faces beyond a full depth bucket or priority list
// are left out; each is logged once.
//
// Scene models (WorldRender) are culled and picked here, uploaded to the
// render core once and then drawn by one small record a frame; those not
// drawn for 100 render cycles are freed there again.
#include <vector>

#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "tvl/memory/shared_ptr.h"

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
    // One scene model at (relX, relY, relZ) from the camera, turned by yaw.
    // A highlight pass re-draws a drawn model's outline and tint only and
    // never picks.
    void WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw, int cosEyeYaw,
                     int relX, int relY, int relZ, long long typecode, int frameArg, RenderableOverlay&& overlay,
                     bool highlightPass) override;
    void UploadModel(ModelLit& ml) override;
    void DestroyModel(ModelLit& ml) override;
    // The model's arrays as the render core copies them at upload.
    static tvk::Model::Source GetUploadSource(const ModelLitImpl& ml);
    virtual void QuellRenderCore_ModelLitWorldRender(int modelId, long long typecode, int depthRange,
                                                     int depthOffset, int sinEyePitch, int cosEyePitch,
                                                     int sinEyeYaw, int cosEyeYaw, int sinYaw, int cosYaw, int relX,
                                                     int relY, int relZ, int depth, bool pickTest,
                                                     bool highlightPass, const RenderableOverlay& overlay);
    // Once per scene draw, before any model: frees the models not drawn in
    // the last 100 cycles.
    void PrepareRender(int cycle);
    // Whether the mouse lies on the model's projected vertices.
    bool IsMousePointingInsideModel(ModelLitImpl& ml, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw,
                                    int cosEyeYaw, int relX, int relY, int relZ);

    size_t GetCachedModelCount() const { return m_cache.size(); }

    // Sorts the projected faces into depth buckets (front faces only) and
    // draws them far to near, with the priority interleave.
    void SortAndDraw(ModelLitImpl& ml);

private:
    void Project(ModelLitImpl& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z, int scale);
    void DrawFace(ModelLitImpl& ml, int face);

    // Non-temporary scene models uploaded and drawn recently.
    std::vector<shared_ptr<ModelLitImpl>> m_cache;
    int m_cycle = 0;
};

}  // namespace tvk::quellmark::dash3d
