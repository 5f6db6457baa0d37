/*
 * Turns the mouse position into a world ray, tests boxes against that ray and projected triangles
 * against the mouse pixel, and stores the type codes handed in as picked. SetMouseCoords opens a
 * frame by clearing the list and the ray flag; the first CheckCalculateMouseWorldVector after it
 * builds the ray, which is then reused until the next reset. The ray is kept as a centre, a
 * half-length vector and its absolute values, the form the box test reads directly. Sorting
 * reorders the list in place, so an index refers to a different entity afterwards.
 */
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

#include <algorithm>
#include <cstdlib>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

bool MousePickingHelper::m_mouseCheck = false;
int32_t MousePickingHelper::m_mouseX = 0;
int32_t MousePickingHelper::m_mouseY = 0;
bool MousePickingHelper::m_mouseWorldLineCalculated = false;
int32_t MousePickingHelper::m_mouseLineWorldCentreX = 0;
int32_t MousePickingHelper::m_mouseLineWorldCentreY = 0;
int32_t MousePickingHelper::m_mouseLineWorldCentreZ = 0;
int32_t MousePickingHelper::m_mouseLineWorldRadiusX = 0;
int32_t MousePickingHelper::m_mouseLineWorldRadiusY = 0;
int32_t MousePickingHelper::m_mouseLineWorldRadiusZ = 0;
int32_t MousePickingHelper::m_mouseLineWorldAbsRadiusX = 0;
int32_t MousePickingHelper::m_mouseLineWorldAbsRadiusY = 0;
int32_t MousePickingHelper::m_mouseLineWorldAbsRadiusZ = 0;
int32_t MousePickingHelper::m_pickedEntityCount = 0;
std::array<long long, MousePickingHelper::MAX_PICKED> MousePickingHelper::m_pickedEntityTypecode{};
bool MousePickingHelper::m_useAABBMouseCheck = true;

void MousePickingHelper::SetMouseCoords(int x, int y, bool enabled) {
    m_mouseX = x;
    m_mouseY = y;
    m_mouseCheck = enabled;
    // Resetting the count is enough to empty the list: old codes stay in the array, but reads and
    // sorting stop at the count.
    m_pickedEntityCount = 0;
    m_mouseWorldLineCalculated = false;
}

void MousePickingHelper::AddPickingEntity(long long typecode) {
    if (m_pickedEntityCount >= MAX_PICKED) {
        // A crowded scene under the mouse; the menu keeps the first ones.
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "More than %d entities picked in one frame; dropping the rest",
                     MAX_PICKED);
        return;
    }
    m_pickedEntityTypecode[size_t(m_pickedEntityCount++)] = typecode;
}

// Compares squared tile distances, so no root is needed. With the camera at (50, 50), an entity at
// (53, 54) scores 9 + 16 = 25 and goes before one at (51, 50), which scores 1. The camera tile
// must use the same tile origin as the 7-bit coordinates in the codes.
void MousePickingHelper::SortPickingEntities(const game::CoordGrid& cameraTile) {
    const int cx = int(cameraTile.x), cz = int(cameraTile.z);
    auto distance = [cx, cz](long long code) {
        const int dx = GetEntityXFromTypecode(code) - cx, dz = GetEntityZFromTypecode(code) - cz;
        return int64_t(dx) * dx + int64_t(dz) * dz;
    };
    std::sort(m_pickedEntityTypecode.begin(), m_pickedEntityTypecode.begin() + m_pickedEntityCount,
              [&](long long a, long long b) { return distance(a) > distance(b); });
}

// A bad index yields 0, which the field getters would decode as type 0 on tile (0, 0), so callers
// should stay below the count.
long long MousePickingHelper::GetPickedEntityTypecode(int index) {
    if (!TVK_VERIFY_MSG(index >= 0 && index < m_pickedEntityCount, "Index of %d outside range 0 to %d", index,
                        m_pickedEntityCount - 1))
        return 0;
    return m_pickedEntityTypecode[size_t(index)];
}

void MousePickingHelper::CheckCalculateMouseWorldVector(const Pix3D& pix3D) {
    if (m_mouseWorldLineCalculated) return;
    // Zoom is a divisor below, so zero is replaced by 1.
    const int zoom = pix3D.GetZoom() != 0 ? pix3D.GetZoom() : 1;
    const int depth = pix3D.GetRenderDepth();
    const int64_t dx = m_mouseX - pix3D.GetXOrigin(), dy = m_mouseY - pix3D.GetYOrigin();
    const int64_t sinX = world::m_cameraSinX, cosX = world::m_cameraCosX;
    const int64_t sinY = world::m_cameraSinY, cosY = world::m_cameraCosY;
    // Undoes the camera's pitch first, then its yaw. Sines and cosines are scaled by 65536, hence
    // each shift by 16. With no pitch and a yaw sine of 65536 (cosine 0), the point (0, 0, 50)
    // becomes (-50, 0, 0).
    auto turnBack = [&](int64_t x, int64_t y, int64_t z) {
        const int64_t y1 = (y * cosX + z * sinX) >> 16;
        const int64_t z1 = (z * cosX - y * sinX) >> 16;
        const int64_t x2 = (x * cosY - z1 * sinY) >> 16;
        const int64_t z2 = (x * sinY + z1 * cosY) >> 16;
        return math::Vector3T<int>(int(x2), int(y1), int(z2));
    };
    // Reverses the perspective division at two depths: 100 pixels right of the origin at zoom 512
    // gives x = 9 at depth 50 and x = 683 at depth 3500.
    SetMouseWorldVector(turnBack(dx * 50 / zoom, dy * 50 / zoom, 50),
                        turnBack(dx * depth / zoom, dy * depth / zoom, depth));
}

// Halving truncates, so GetMouseWorldVector may return ends slightly off: 0 to 5 is stored as
// centre 2, radius 2 and comes back as 0 to 4.
void MousePickingHelper::SetMouseWorldVector(const math::Vector3T<int>& start, const math::Vector3T<int>& end) {
    m_mouseLineWorldCentreX = (start.x + end.x) / 2;
    m_mouseLineWorldCentreY = (start.y + end.y) / 2;
    m_mouseLineWorldCentreZ = (start.z + end.z) / 2;
    m_mouseLineWorldRadiusX = (end.x - start.x) / 2;
    m_mouseLineWorldRadiusY = (end.y - start.y) / 2;
    m_mouseLineWorldRadiusZ = (end.z - start.z) / 2;
    m_mouseLineWorldAbsRadiusX = std::abs(m_mouseLineWorldRadiusX);
    m_mouseLineWorldAbsRadiusY = std::abs(m_mouseLineWorldRadiusY);
    m_mouseLineWorldAbsRadiusZ = std::abs(m_mouseLineWorldRadiusZ);
    // A ray set directly also counts as calculated, so CheckCalculateMouseWorldVector leaves it
    // alone until SetMouseCoords clears the flag.
    m_mouseWorldLineCalculated = true;
}

void MousePickingHelper::GetMouseWorldVector(math::Vector3T<int>& start, math::Vector3T<int>& end) {
    start = math::Vector3T<int>(m_mouseLineWorldCentreX - m_mouseLineWorldRadiusX,
                                m_mouseLineWorldCentreY - m_mouseLineWorldRadiusY,
                                m_mouseLineWorldCentreZ - m_mouseLineWorldRadiusZ);
    end = math::Vector3T<int>(m_mouseLineWorldCentreX + m_mouseLineWorldRadiusX,
                              m_mouseLineWorldCentreY + m_mouseLineWorldRadiusY,
                              m_mouseLineWorldCentreZ + m_mouseLineWorldRadiusZ);
}

bool MousePickingHelper::IsAABBWithinMaxViewDistance(const ModelLit::AABB& box, int dx, int dz) {
    constexpr int kMax = 5184;  // 40.5 tiles
    const int hx = box.m_halfExtents.x, hz = box.m_halfExtents.z;
    // The limit is a square, not a circle, and the half extents widen it: with hx = 64, dx may
    // reach 5248.
    return dx + hx >= -kMax && dx - hx <= kMax && dz + hz >= -kMax && dz - hz <= kMax;
}

// Centre minus radius is the ray's start, which stands in for the camera position, so the ray must
// be current.
bool MousePickingHelper::IsAABBWithinMaxViewDistanceFromCamera(const ModelLit::AABB& box, int x, int z) {
    return IsAABBWithinMaxViewDistance(box, x - (m_mouseLineWorldCentreX - m_mouseLineWorldRadiusX),
                                       z - (m_mouseLineWorldCentreZ - m_mouseLineWorldRadiusZ));
}

bool MousePickingHelper::IsMouseRoughlyInsideTriangle(int y1, int y2, int y3, int x1, int x2, int x3,
                                                      int tolerance) {
    // Widened to 64 bits so that adding the tolerance cannot overflow. With the mouse at x 100 and
    // tolerance 5, corners at 106, 110 and 120 are rejected, while one at 105 keeps the triangle.
    const int64_t mx = m_mouseX, my = m_mouseY;
    if (y1 > my + tolerance && y2 > my + tolerance && y3 > my + tolerance) return false;
    if (y1 < my - tolerance && y2 < my - tolerance && y3 < my - tolerance) return false;
    if (x1 > mx + tolerance && x2 > mx + tolerance && x3 > mx + tolerance) return false;
    if (x1 < mx - tolerance && x2 < mx - tolerance && x3 < mx - tolerance) return false;
    return true;
}

// Cross product telling on which side of the line from point 3 to point 2 the point p lies.
// Unsigned arithmetic makes overflow wrap instead of being undefined. For p (0, 0), point 2 (10,
// 0) and point 3 (0, 10) the result is 100.
int MousePickingHelper::Sign(int px, int py, int x2, int y2, int x3, int y3) {
    const uint32_t ux = uint32_t(px) - uint32_t(x3), uy = uint32_t(py) - uint32_t(y3);
    return int(ux * (uint32_t(y2) - uint32_t(y3)) - (uint32_t(x2) - uint32_t(x3)) * uy);
}

bool MousePickingHelper::IsMouseInsideTriangle(int y1, int y2, int y3, int x1, int x2, int x3) {
    const bool a = Sign(m_mouseX, m_mouseY, x1, y1, x2, y2) >= 0;
    const bool b = Sign(m_mouseX, m_mouseY, x2, y2, x3, y3) >= 0;
    const bool c = Sign(m_mouseX, m_mouseY, x3, y3, x1, y1) >= 0;
    // Requiring equal signs, not positive ones, accepts both winding orders.
    return a == b && b == c;
}

bool MousePickingHelper::DoesMouseIntersectModelPoints(ModelLit& model, const int* screenX, const int* screenY,
                                                       int tolerance) {
    TVK_ASSERT(model.IsForHeptar() == false);
    // The cast below is valid only for the classic model class, so engine models leave here.
    if (model.IsForHeptar()) return false;
    const ModelLitImpl& m = static_cast<const ModelLitImpl&>(model);
    for (int f = 0; f < m.m_numFaces; ++f) {
        if (m.m_colour3[uint64_t(f)] == -2) continue;
        const int a = m.m_point1[uint64_t(f)], b = m.m_point2[uint64_t(f)], c = m.m_point3[uint64_t(f)];
        // The -1 marker must not reach the box test, where it would stretch the face's bounds
        // towards the left screen edge.
        if (screenX[a] == -1 || screenX[b] == -1 || screenX[c] == -1) continue;
        if (IsMouseRoughlyInsideTriangle(screenY[a], screenY[b], screenY[c], screenX[a], screenX[b], screenX[c],
                                         tolerance))
            return true;
    }
    return false;
}

bool MousePickingHelper::IsMouseIntersectingModelAABB(const ModelLit::AABB& box, int x, int y, int z,
                                                      bool addCentreY) {
    TVK_ASSERT(m_mouseWorldLineCalculated);
    const int64_t rx = box.m_halfExtents.x, ry = box.m_halfExtents.y, rz = box.m_halfExtents.z;
    const int64_t dx = m_mouseLineWorldRadiusX, dy = m_mouseLineWorldRadiusY, dz = m_mouseLineWorldRadiusZ;
    const int64_t adx = m_mouseLineWorldAbsRadiusX, ady = m_mouseLineWorldAbsRadiusY,
                  adz = m_mouseLineWorldAbsRadiusZ;
    // The first three tests use the box's own axes: the centres may be no further apart than both
    // half extents together. With rx = 32 and adx = 100, an offset of 140 misses.
    const int64_t hx = int64_t(m_mouseLineWorldCentreX) - (int64_t(x) + box.m_centre.x);
    if (std::llabs(hx) > rx + adx) return false;
    // The flag picks the sign of the box's centre height: for y = 100 and a centre of 40, the box
    // sits at 60 when set and at 140 otherwise.
    const int64_t hy =
        int64_t(m_mouseLineWorldCentreY) + (addCentreY ? box.m_centre.y : -box.m_centre.y) - int64_t(y);
    if (std::llabs(hy) > ry + ady) return false;
    const int64_t hz = int64_t(m_mouseLineWorldCentreZ) - (int64_t(z) + box.m_centre.z);
    if (std::llabs(hz) > rz + adz) return false;
    // The last three axes are the ray's cross products with x, y and z, catching diagonal misses.
    // For dx = dy = 100, hx = 50, hy = -50 and half extents of 10, the z test compares 10000 with
    // 2000 and rejects the box, though the x and y tests pass.
    if (std::llabs(dy * hz - dz * hy) > ry * adz + ady * rz) return false;
    if (std::llabs(dz * hx - dx * hz) > rx * adz + adx * rz) return false;
    return std::llabs(dx * hy - dy * hx) <= rx * ady + adx * ry;
}

// The yaw only selects the box; the ray itself is not turned.
bool MousePickingHelper::IsMouseIntersectingModelAABB(ModelLitImpl& model, int yaw, int x, int y, int z,
                                                      bool addCentreY) {
    return IsMouseIntersectingModelAABB(model.GetMousePickingAabb(yaw), x, y, z, addCentreY);
}

}  // namespace tvk::quellmark::dash3d
