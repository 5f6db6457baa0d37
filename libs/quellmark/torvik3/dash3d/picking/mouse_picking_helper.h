#pragma once
// Mouse picking of the classic scene: the mouse position of the frame, the
// 64-bit type codes of everything the renderers found under it (at most
// MAX_PICKED per frame; later ones are dropped), the mouse ray in
// camera-relative world units and the screen and ray tests the renderers use.
// Process-wide statics, logic thread only: set once per frame, filled while
// drawing, sorted, then read by the menu.
//
// Type code layout: bits 0-6 tile x, 7-13 tile z, 14-15 level, 16-18 entity
// type (0 player, 1 NPC, 2 location, 3 object stack, 4 ground tile), 19 the
// inactive flag, 20-51 the id, 52-53 the location layer; 0 is nothing.
#include <array>
#include <cstdint>

#include "game/shared/coord.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"

namespace tvk::graphics {
class PickingHelper;
}

namespace tvk::quellmark::dash3d {

class ModelLitImpl;
class Pix3D;
class world;

class MousePickingHelper {
public:
    static constexpr int MAX_PICKED = 1000;

    // Once per frame before the scene is drawn: empties the picked list and
    // marks the mouse ray as stale.
    static void SetMouseCoords(int x, int y, bool enabled);
    static bool IsMousePickingEnabled() { return m_mouseCheck; }
    static int GetMouseScreenX() { return m_mouseX; }
    static int GetMouseScreenY() { return m_mouseY; }
    // Whether the picked list belongs to the mouse at (x, y).
    static bool HasCheckedScreenCoordLastRender(int x, int y) { return x == m_mouseX && y == m_mouseY; }

    // Appends a code; a full list drops it (logged once).
    static void AddPickingEntity(long long typecode);
    // Farthest tile from the camera first; equal distances in no set order.
    static void SortPickingEntities(const game::CoordGrid& cameraTile);
    static int GetPickedEntityCount() { return m_pickedEntityCount; }
    static long long GetPickedEntityTypecode(int index);
    static int GetPickedEntityX(int index) { return GetEntityXFromTypecode(GetPickedEntityTypecode(index)); }
    static int GetPickedEntityZ(int index) { return GetEntityZFromTypecode(GetPickedEntityTypecode(index)); }
    static int GetPickedEntityLevel(int index) { return GetEntityLevelFromTypecode(GetPickedEntityTypecode(index)); }
    static int GetPickedEntityType(int index) { return GetEntityTypeFromTypecode(GetPickedEntityTypecode(index)); }
    static bool GetPickedEntityInactive(int index) {
        return GetEntityInactiveFromTypecode(GetPickedEntityTypecode(index));
    }
    static int GetPickedEntityId(int index) { return GetEntityIdFromTypecode(GetPickedEntityTypecode(index)); }
    static int GetPickedLocLayer(int index) { return GetLocLayerFromTypecode(GetPickedEntityTypecode(index)); }

    // The mouse ray of the classic renderer from the rasteriser's origin, zoom
    // and render depth and the world camera's angles, once per frame.
    static void CheckCalculateMouseWorldVector(const Pix3D& pix3D);
    static void SetMouseWorldVector(const math::Vector3T<int>& start, const math::Vector3T<int>& end);
    static void GetMouseWorldVector(math::Vector3T<int>& start, math::Vector3T<int>& end);

    // Whether the box at (dx, dz) from the camera lies within 40.5 tiles.
    static bool IsAABBWithinMaxViewDistance(const ModelLit::AABB& box, int dx, int dz);
    static bool IsAABBWithinMaxViewDistanceFromCamera(const ModelLit::AABB& box, int x, int z);
    // Thin models are widened so that the mouse can still find them: each
    // horizontal half extent is at least 32, and 8 more for a model picked
    // by its box alone.
    static void AdjustAABBRadiiForPicking(int& x, int& z, bool pickByBox) {
        if (x < 32) x = 32;
        if (z < 32) z = 32;
        if (pickByBox) {
            x += 8;
            z += 8;
        }
    }

    // Box test: the mouse lies inside the bounding box of the three points
    // widened by tolerance (edges included).
    static bool IsMouseRoughlyInsideTriangle(int y1, int y2, int y3, int x1, int x2, int x3, int tolerance);
    static bool IsMouseInsideTriangle(int y1, int y2, int y3, int x1, int x2, int x3);
    // Whether the rough test holds for any visible face of a classic lit
    // model projected to screenX and screenY (one entry a vertex; a vertex
    // with screen x -1 was not projected and its faces do not count).
    static bool DoesMouseIntersectModelPoints(ModelLit& model, const int* screenX, const int* screenY,
                                              int tolerance);
    static int Sign(int px, int py, int x2, int y2, int x3, int y3);

    // The mouse ray against a box placed at (x, y, z), by separating axes.
    // The ray must have been computed this frame.
    static bool IsMouseIntersectingModelAABB(const ModelLit::AABB& box, int x, int y, int z, bool addCentreY);
    // The same for the model's cached picking box at that yaw.
    static bool IsMouseIntersectingModelAABB(ModelLitImpl& model, int yaw, int x, int y, int z, bool addCentreY);
    // For a model renderer: false while picking is off, else brings the ray
    // up to date from the renderer's rasteriser and tests the model's box.
    template <class TRenderer>
    static bool IsMouseIntersectingModelAABB(ModelLitImpl& model, int yaw, int x, int y, int z,
                                             TRenderer& renderer) {
        if (!IsMousePickingEnabled()) return false;
        CheckCalculateMouseWorldVector(*renderer.GetPix3D());
        return IsMouseIntersectingModelAABB(model, yaw, x, y, z, false);
    }

    // The version-7 engine's view of the scene: its viewport on the screen,
    // field of view and camera view-projection, set each frame it draws.
    static void SetViewportDimensions(const math::Rect<int>& rect, int fov);
    static const math::Rect<int>& GetViewportRect() { return m_viewportRect; }
    static int GetViewportFov() { return m_viewportFov; }
    static void SetViewProjectionMatrix(const math::Matrix44T<float>& m) { m_viewProjectionMatrixHeptar = m; }
    static const math::Matrix44T<float>& GetViewProjectionMatrix() { return m_viewProjectionMatrixHeptar; }
    // The mouse ray through the engine camera, near plane to far plane; a ray
    // that starts above the ground plane and ends below it is cut just under it.
    static void CalculateMouseWorldVectorHeptar(const math::Vector2T<int>& mouse, math::Vector3T<int>& start,
                                                math::Vector3T<int>& end);
    // Marches the ray (heights negated: y up) to its first point below the
    // ground; tile is (x, level, z) and point (x, height, z) of the hit.
    static bool GetGroundIntersection(const world& scene, const math::Vector3T<int>& start,
                                      const math::Vector3T<int>& end, math::Vector3T<int>& tile,
                                      math::Vector3T<int>& point);
    // The engine's point test of the frame: the mouse (y up from the
    // viewport's foot) against the stored camera, 5 pixels of tolerance.
    static void SetupPickingHelper(::tvk::graphics::PickingHelper& pickingHelper);

    static long long GetPackedTypeCode(int x, int z, int level, int type, bool inactive, int id) {
        return (long long)(uint64_t(uint32_t(x) & 127) | uint64_t(uint32_t(z) & 127) << 7 |
                           uint64_t(uint32_t(level << 14) & 0xFFFF) | uint64_t(uint32_t(type) & 7) << 16 |
                           (inactive ? uint64_t(1) << 19 : 0) | uint64_t(uint32_t(id)) << 20);
    }
    static long long GetPackedTypeCodeLoc(int x, int z, int level, bool inactive, int id, int layer) {
        return GetPackedTypeCode(x, z, level, 2, inactive, id) | (long long)(uint64_t(uint32_t(layer) & 3) << 52);
    }
    static int GetEntityXFromTypecode(long long code) { return int(uint64_t(code) & 127); }
    static int GetEntityZFromTypecode(long long code) { return int(uint64_t(code) >> 7 & 127); }
    static int GetEntityLevelFromTypecode(long long code) { return int(uint64_t(code) >> 14 & 3); }
    static int GetEntityTypeFromTypecode(long long code) { return int(uint64_t(code) >> 16 & 7); }
    static bool GetEntityInactiveFromTypecode(long long code) { return (uint64_t(code) >> 19 & 1) != 0; }
    static int GetEntityIdFromTypecode(long long code) { return int(uint32_t(uint64_t(code) >> 20)); }
    static int GetLocLayerFromTypecode(long long code) { return int(uint64_t(code) >> 52 & 3); }
    static bool IsActiveEntityTypecode(long long code) { return code != 0 && !GetEntityInactiveFromTypecode(code); }
    static bool IsPlayerTypecode(long long code) { return GetEntityTypeFromTypecode(code) == 0; }
    static bool IsNpcTypecode(long long code) { return GetEntityTypeFromTypecode(code) == 1; }
    static bool IsLocTypecode(long long code) { return GetEntityTypeFromTypecode(code) == 2; }
    static bool IsObjTypecode(long long code) { return GetEntityTypeFromTypecode(code) == 3; }
    // Another tile for the same entity; the values are not masked.
    static long long OverwriteEntityCoordInTypecode(long long code, int level, int x, int z) {
        return (long long)((uint64_t(code) & ~uint64_t(0xFFFF)) | uint64_t(int64_t(level) << 14) |
                           uint64_t(int64_t(z) << 7) | uint64_t(int64_t(x)));
    }

    static bool m_mouseCheck;
    static int32_t m_mouseX, m_mouseY;
    static bool m_mouseWorldLineCalculated;
    static int32_t m_mouseLineWorldCentreX, m_mouseLineWorldCentreY, m_mouseLineWorldCentreZ;
    static int32_t m_mouseLineWorldRadiusX, m_mouseLineWorldRadiusY, m_mouseLineWorldRadiusZ;
    static int32_t m_mouseLineWorldAbsRadiusX, m_mouseLineWorldAbsRadiusY, m_mouseLineWorldAbsRadiusZ;
    static int32_t m_pickedEntityCount;
    static std::array<long long, MAX_PICKED> m_pickedEntityTypecode;
    // Scene models are picked by their box against the ray rather than by
    // their screen rectangle and faces.
    static bool m_useAABBMouseCheck;
    static math::Rect<int> m_viewportRect;
    static int32_t m_viewportFov;
    static math::Matrix44T<float> m_viewProjectionMatrixHeptar;

private:
    static bool GroundMarch(const world& scene, const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                            int depth, math::Vector3T<int>& tile, math::Vector3T<int>& point);
};

}  // namespace tvk::quellmark::dash3d
