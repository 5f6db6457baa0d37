#pragma once
// Whether a screen point (the mouse) or a screen segment touches a model: the
// test is set up once per frame with the camera's view-projection and the
// viewport, then asked of each model's geometry batches, which are projected
// to the screen and tested by their screen rectangle and then triangle by
// triangle. Which of several hit models wins is the callers' choice.
#include <utility>
#include <vector>

#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

class PickingHelper {
public:
    // Debug drawing colours (0xAARRGGBB).
    static constexpr uint32_t DEBUG_RECT_MISS = 0x44FF0000u;
    static constexpr uint32_t DEBUG_RECT_HIT = 0x44FFFF00u;
    static constexpr uint32_t DEBUG_TRIANGLE_HIT = 0xFFFFFFFFu;
    static constexpr uint32_t DEBUG_TRIANGLE_MISS = 0xFF0000FFu;
    // The screen position of a vertex behind the camera.
    static constexpr float INVALID_POSITION = -999999.0f;

    // Every test accurate, whatever its callers ask.
    static inline bool m_debugAlwaysUseAccuratePicking = false;

    explicit PickingHelper(bool trianglePicking);

    // A point test of `point` (viewport pixels, y up) widened by
    // `tolerance` pixels in the fast form.
    void ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                        const math::Vector2T<float>& point, bool debugDraw, float tolerance);
    // A test of the segment from `start` to `end` (viewport pixels, y up).
    void ResetLineTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                       const math::Vector2T<float>& start, const math::Vector2T<float>& end, bool debugDraw);

    // Whether the model at `world` with these batches is touched. With
    // `rectangleTest` (and no triangle picking) the first batch whose screen
    // rectangle is touched is a hit; `fastTest` takes the tolerant triangle
    // test. `sourceModel` -1 tests every triangle; another index only the
    // index sections of that source model (by its external id), over the
    // vertices those sections span. Animated instances are tested where
    // their bones put them.
    bool PickTest(const math::Matrix44T<float>& world, const std::vector<GeometryBatchInstancePtr>& batches,
                  bool rectangleTest, bool fastTest, int sourceModel);

    // The projection of each bone of an animated instance: the bone, then
    // the model-view-projection (with debug drawing, also the bone's world
    // placement).
    void ProcessBoneTransforms(const VertexAnimation& animation);
    // Projects the vertices the ranges name into m_screenPositions and
    // returns their screen rectangle (empty when none is in front). Skinned
    // vertices go through the projection of their bone (from the last
    // ProcessBoneTransforms): the first skin joint when it is not 0, else the
    // position's own bone byte; `skins` may be empty.
    math::Rect<float> ProcessVertices(const std::vector<GeometryBatchVertexPos>& positions,
                                      const std::vector<GeometryBatchVertexSkin>& skins,
                                      const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                      const std::vector<uint16_t>& indices, size_t vertexStart, size_t vertexEnd,
                                      bool skinned, bool rectangleOnly);
    // The device's 16-bit positions of an uploaded batch, in units of its
    // vertex scale.
    math::Rect<float> ProcessVertices(const Array<GeometryBatchVertexPosLP>& positions, float positionScale,
                                      const std::vector<GeometryBatchVertexSkin>& skins,
                                      const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                      const std::vector<uint16_t>& indices, size_t vertexStart, size_t vertexEnd,
                                      bool skinned, bool rectangleOnly);
    math::Rect<float> ProcessVertices(const std::vector<math::Vector3T<float>>& positions,
                                      const std::vector<GeometryBatchVertexSkin>& skins,
                                      const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                      const std::vector<uint16_t>& indices, size_t vertexStart, size_t vertexEnd,
                                      bool skinned, bool rectangleOnly);

    bool IsPointTest() const { return m_pointTest; }
    bool UsesTrianglePicking() const { return m_trianglePicking; }
    const math::Matrix44T<float>& GetViewProjection() const { return m_viewProjection; }
    const math::Matrix44T<float>& GetModelViewProjection() const { return m_modelViewProjection; }
    const math::Rect<float>& GetViewport() const { return m_viewport; }
    const math::Vector2T<float>& GetTestPoint() const { return m_point; }
    const math::Vector2T<float>& GetLineStart() const { return m_lineStart; }
    const math::Vector2T<float>& GetLineEnd() const { return m_lineEnd; }
    float GetPointTolerance() const { return m_pointTolerance; }
    bool IsDebugDrawing() const { return m_debugDraw; }
    const std::vector<math::Vector2T<float>>& GetScreenPositions() const { return m_screenPositions; }
    // How many triangles the last test looked at.
    size_t GetTrianglesTested() const { return m_trianglesTested; }

private:
    // What both tests start from: the camera, the viewport, no model yet.
    void ResetView(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport, bool debugDraw);
    template <class Positions>
    math::Rect<float> Project(const Positions& positions, float positionScale,
                              const std::vector<GeometryBatchVertexSkin>& skins,
                              const std::vector<std::pair<unsigned, unsigned>>& ranges,
                              const std::vector<uint16_t>& indices, size_t vertexStart, size_t vertexEnd,
                              bool skinned, bool rectangleOnly);
    // The index ranges and vertex window of one source model's sections of
    // an instance; false when none of its sections is of that model.
    bool SourceModelRanges(const GeometryBatchInstance& instance, int sourceModel, size_t& vertexStart,
                           size_t& vertexEnd);
    bool RectangleTouched(const math::Rect<float>& rect) const;
    bool TriangleTouched(const math::Vector2T<float>& a, const math::Vector2T<float>& b,
                         const math::Vector2T<float>& c, bool accurate) const;
    void DebugRect(const math::Rect<float>& rect, uint32_t colour) const;

    // Cleared by each reset; nothing reads it.
    uint32_t m_resetValue = 0;
    math::Matrix44T<float> m_modelViewProjection;
    math::Matrix44T<float> m_viewProjection;
    math::Matrix44T<float> m_world;
    math::Rect<float> m_viewport;
    math::Vector2T<float> m_point{0.0f, 0.0f};
    math::Vector2T<float> m_lineStart{0.0f, 0.0f};
    math::Vector2T<float> m_lineEnd{0.0f, 0.0f};
    bool m_pointTest = true;
    bool m_trianglePicking;
    float m_pointTolerance = 0.0f;
    bool m_debugDraw = false;
    std::vector<math::Matrix44T<float>> m_boneProjections;
    // Bones of the instance under test (the arrays keep earlier ones' room).
    size_t m_boneCount = 0;
    std::vector<math::Vector2T<float>> m_screenPositions;
    // Which vertices of the window this test has projected.
    std::vector<uint8_t> m_projected;
    std::vector<std::pair<unsigned, unsigned>> m_ranges;
    std::vector<math::Matrix44T<float>> m_boneWorlds;
    std::vector<math::Vector3T<float>> m_worldPositions;
    std::vector<math::Vector3T<float>> m_debugTriangles;
    size_t m_trianglesTested = 0;
};

}  // namespace tvk::graphics
