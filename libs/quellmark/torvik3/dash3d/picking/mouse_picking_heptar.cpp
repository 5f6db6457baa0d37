// Picking for the version-7 engine: the mouse ray from the engine camera's
// matrices instead of the rasteriser's projection, and the ground found by
// marching along it.
#include "graphics/marrow7/model/picking_helper.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

using math::Vector3T;

math::Rect<int> MousePickingHelper::m_viewportRect;
int32_t MousePickingHelper::m_viewportFov = 0;
math::Matrix44T<float> MousePickingHelper::m_viewProjectionMatrixHeptar;

void MousePickingHelper::SetViewportDimensions(const math::Rect<int>& rect, int fov) {
    m_viewportRect = rect;
    m_viewportFov = fov;
}

void MousePickingHelper::CalculateMouseWorldVectorHeptar(const math::Vector2T<int>& mouse, Vector3T<int>& start,
                                                         Vector3T<int>& end) {
    const math::Rect<int>& vp = m_viewportRect;
    const float nx = vp.width != 0 ? float(mouse.x - vp.x) / float(vp.width) * 2.0f - 1.0f : 0.0f;
    const float ny = -(vp.height != 0 ? float(mouse.y - vp.y) / float(vp.height) * 2.0f - 1.0f : 0.0f);
    math::Matrix44T<float> inverse = m_viewProjectionMatrixHeptar;
    inverse.Invert();
    auto unproject = [&](float z) {
        const math::Vector4T<float> p = math::Vector4T<float>(nx, ny, z, 1.0f) * inverse;
        const float w = p.w != 0 ? p.w : 1.0f;
        return Vector3T<float>(p.x / w, p.y / w, p.z / w);
    };
    const Vector3T<float> s = unproject(-1.0f);
    Vector3T<float> e = unproject(1.0f);
    // A ray that crosses the ground plane ends just below it: the march
    // then has less of the sky to cover.
    if (s.y > 0 && e.y < 0) e = s + (e - s) * ((s.y + 1.0f) / (s.y - e.y));
    start = {int(s.x), int(s.y), int(s.z)};
    end = {int(e.x), int(e.y), int(e.z)};
}

void MousePickingHelper::SetupPickingHelper(::tvk::graphics::PickingHelper& pickingHelper) {
    const math::Rect<float> viewport(float(m_viewportRect.x), float(m_viewportRect.y), float(m_viewportRect.width),
                                     float(m_viewportRect.height));
    pickingHelper.ResetPointTest(m_viewProjectionMatrixHeptar, viewport,
                                 math::Vector2T<float>(float(m_mouseX), float(m_viewportRect.height - m_mouseY)), false,
                                 5.0f);
}

bool MousePickingHelper::GetGroundIntersection(const world& scene, const Vector3T<int>& start,
                                               const Vector3T<int>& end, Vector3T<int>& tile, Vector3T<int>& point) {
    return GroundMarch(scene, {float(start.x), float(start.y), float(start.z)},
                       {float(end.x), float(end.y), float(end.z)}, 4, tile, point);
}

bool MousePickingHelper::GroundMarch(const world& scene, const Vector3T<float>& start, const Vector3T<float>& end,
                                     int depth, Vector3T<int>& tile, Vector3T<int>& point) {
    const float step = float(depth) * 0.001f;
    Vector3T<float> above = start;
    // The steps stop short of the end, so the end itself is tried last: a
    // ray cut just below the ground plane meets flat ground at height 0
    // only there.
    bool last = false;
    for (float t = 0; !last; t += step) {
        if (t + step >= 1.0f + step) {
            t = 1.0f;
            last = true;
        }
        const Vector3T<float> f = start + (end - start) * t;
        const int x = int(f.x), y = int(f.y), z = int(f.z);
        const int tx = x >> 7, tz = z >> 7;
        if (tx < world::m_minX || tx >= world::m_maxX || tz < world::m_minZ || tz >= world::m_maxZ) continue;
        int level = world::m_groundPickingLevel;
        if (level <= 2 && ClientBuildGround::IsLinkBelow(level + 1, tx, tz)) ++level;
        if (y >= -world::GetGroundHeightAtFinePos(level, x, z)) {
            above = f;
            continue;
        }
        tile = {tx, level, tz};
        point = {x, -y, z};
        if (depth != 1) GroundMarch(scene, above, f, depth - 1, tile, point);
        return true;
    }
    return false;
}

}  // namespace tvk::quellmark::dash3d
