#pragma once
// Draws a debug primitive collector into a render target: the 3-D kinds with
// the view's camera group by group, each group with its depth, culling and
// fill state and sorted nearest first; then the 2-D kinds of group 0 over the
// finished image in pixels. At most one exists; it owns a renderer per kind,
// sized from the collector's configuration, and rotates their buffers at the
// end of every frame. The owner calls Render3D and Render2D once a frame on
// the render thread, then clears the collector; nothing may add meanwhile.
//
// Groups by flag bits: bit 0 turns the depth test off (and draws the group
// after every depth-tested one), bit 1 draws lines, bit 2 turns culling
// off; bits 1 and 2 together, groups 6 and 7, are never drawn.
#include <algorithm>

#include "graphics/primitive/debugbasic/debug_2d_render.h"
#include "graphics/primitive/debugbasic/debug_shape_render.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/targets/render_targets.h"
#include "tvl/singleton.h"

namespace tvk {

// A primitive's centre, the point its sort key is measured from.
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Tri& t) {
    return (t.m_Corners[0] + t.m_Corners[1] + t.m_Corners[2]) * (1.0f / 3.0f);
}
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Line& l) {
    return (l.m_Start + l.m_End) * 0.5f;
}
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::AABB& b) { return b.m_Box.GetCentrePos(); }
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::OBB& b) { return b.m_Box.GetCentre(); }
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Ellipsoid& e) { return e.m_Centre; }
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Capsule& c) {
    return c.m_Capsule.GetCentrePos();
}
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Cone& c) {
    return c.m_Transform.GetPos();
}
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Cylinder& c) {
    return c.m_Transform.GetPos();
}
inline math::Vector3T<float> GetCentrePos(const DebugPrimitiveCollectorBasic::Text& t) { return t.m_Position; }

// Keys every pair of the group by its distance from the far plane and sorts
// the group largest key first: the primitive nearest the camera comes first.
template <class Record>
void SortDebugPrimitiveGroup(const math::Frustum& frustum, typename DebugPrimitiveRenderGroups<Record>::Group& group) {
    const math::PlaneT<float>& far = frustum.GetPlane(math::FRUSTUM_PLANE_FAR);
    for (auto& entry : group) entry.second = far.SignedDistanceTo(GetCentrePos(*entry.first));
    std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

class DebugPrimitiveRendererBasic : public Singleton<DebugPrimitiveRendererBasic>,
                                    public render::RenderDeviceCallback,
                                    public render::RenderDeviceOnEndFrame {
public:
    using Config = DebugPrimitiveCollectorBasic::Config;

    explicit DebugPrimitiveRendererBasic(const Config& config);
    ~DebugPrimitiveRendererBasic() override;

    void Render3D(render::RenderContext& context, const render::RenderTargets* targets,
                  const graphics::ViewTransforms& view, const render::Viewport& viewport,
                  DebugPrimitiveCollectorBasic& collector);
    void Render3DPrimitiveGroups(render::RenderContext& context, render::DrawCallState& drawCallState,
                                 const graphics::ViewTransforms& view, DebugPrimitiveCollectorBasic& collector,
                                 unsigned group);
    void Render2D(render::RenderContext& context, const render::RenderTargets* targets,
                  const render::Viewport& viewport, DebugPrimitiveCollectorBasic& collector);
    void Render2DPrimitiveGroups(render::RenderContext& context, render::DrawCallState& drawCallState,
                                 unsigned width, unsigned height, const render::Viewport& viewport,
                                 DebugPrimitiveCollectorBasic& collector, unsigned group);

    void OnEndFrame() override;
    void DestroyRenderingResources();

    DebugLineRender& GetLineRender() { return m_LineRender; }
    DebugTriRender& GetTriRender() { return m_TriRender; }
    DebugAABBRender& GetAABBRender() { return m_AABBRender; }
    DebugEllipsoidRender& GetEllipsoidRender() { return m_EllipsoidRender; }
    DebugCapsuleRender& GetCapsuleRender() { return m_CapsuleRender; }
    DebugImageRender& GetImageRender() { return m_ImageRender; }
    DebugText2DRender& GetText2DRender() { return m_Text2DRender; }

private:
    DebugLineRender m_LineRender;
    DebugTriRender m_TriRender;
    DebugAABBRender m_AABBRender;
    DebugOBBRender m_OBBRender;
    DebugEllipsoidRender m_EllipsoidRender;
    DebugCapsuleRender m_CapsuleRender;
    DebugConeRender m_ConeRender;
    DebugCylinderRender m_CylinderRender;
    DebugImageRender m_ImageRender;
    DebugText2DRender m_Text2DRender;
    DebugRect2DRender m_Rect2DRender;
    DebugCircle2DRender m_Circle2DRender;
    DebugTextRender m_TextRender;
};

}  // namespace tvk
