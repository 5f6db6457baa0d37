#pragma once
// Draws classic lit models through a rasteriser: item and interface views
// (ObjRender, ObjRenderOrthog) and scene models (WorldRender). The scratch
// arrays below are reused by every call, so a renderer draws one model at a
// time on one thread; at about 6.3 MB it belongs on the heap.
#include <array>
#include <cstdint>

#include "quellmark/torvik3/dash3d/render/renderable_overlay.h"

namespace tvk::quellmark::dash3d {

class ModelLit;
class ModelSource;

template <class TPix3D>
class ModelLitRenderer {
public:
    // Vertices and faces per model; larger models are not drawn.
    static constexpr int MAX_VERTS = 6500;
    // The depth range of a model must stay below this many buckets.
    static constexpr int DEPTH_BUCKETS = 6000;
    static constexpr int FACES_PER_BUCKET = 512;
    static constexpr int PRIORITIES = 12;
    static constexpr int FACES_PER_PRIORITY = 2000;
    // Camera depth of the near plane.
    static constexpr int NEAR_Z = 50;
    // Screen x of a vertex behind the near plane.
    static constexpr int BEHIND = -5000;

    virtual ~ModelLitRenderer() = default;

    virtual void ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z) = 0;
    virtual void ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                                 int distance) = 0;
    virtual void WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw,
                             int cosEyeYaw, int relX, int relY, int relZ, long long typecode, int tempArg,
                             RenderableOverlay&& overlay, bool flag) = 0;
    virtual void UploadModel(ModelLit& ml) = 0;
    virtual void DestroyModel(ModelLit& ml) = 0;

    TPix3D* GetPix3D() const { return m_pix3D; }

protected:
    explicit ModelLitRenderer(TPix3D* pix3D) : m_pix3D(pix3D) {}

    std::array<bool, MAX_VERTS> m_faceHClip{};
    std::array<bool, MAX_VERTS> m_faceNearClipped{};
    std::array<int, MAX_VERTS> m_screenX{};
    std::array<int, MAX_VERTS> m_screenY{};
    std::array<int, MAX_VERTS> m_vertexDepth{};
    std::array<int, MAX_VERTS> m_viewX{};
    std::array<int, MAX_VERTS> m_viewY{};
    std::array<int, MAX_VERTS> m_viewZ{};
    std::array<uint16_t, DEPTH_BUCKETS> m_depthBucketCount{};
    std::array<std::array<uint16_t, FACES_PER_BUCKET>, DEPTH_BUCKETS> m_depthBuckets{};
    std::array<int, PRIORITIES> m_priorityCount{};
    std::array<std::array<int, FACES_PER_PRIORITY>, PRIORITIES> m_priorityFaces{};
    std::array<int, FACES_PER_PRIORITY> m_priority10Depths{};
    std::array<int, FACES_PER_PRIORITY> m_priority11Depths{};
    std::array<int, PRIORITIES> m_priorityDepthSum{};
    std::array<int, 10> m_clipX{};
    std::array<int, 10> m_clipY{};
    std::array<int, 10> m_clipColour{};
    TPix3D* m_pix3D;
};

}  // namespace tvk::quellmark::dash3d
