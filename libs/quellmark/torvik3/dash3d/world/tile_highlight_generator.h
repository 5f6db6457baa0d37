#pragma once
// The mesh of a highlighted rectangle of ground for the version-7 engine: the
// terrain triangles under the rectangle clipped to its edges and raised one
// unit, with face normals, followed by a thin outline box of 18 triangles,
// as a lit version-7 model. Scene units: x and z fine (128 a tile), y the
// negated ground height, so a larger y is higher.
#include <cstdint>
#include <functional>
#include <vector>

#include "math/geometry/rect.h"
#include "math/vector/vector3.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class world;
class ModelLit;

class TileHighlightGenerator {
public:
    using Vec3 = math::Vector3T<float>;
    struct OutputVertex {
        Vec3 m_position;
        Vec3 m_normal;
        OutputVertex() = default;
        explicit OutputVertex(const Vec3& position) : m_position(position) {}
        OutputVertex(const Vec3& position, const Vec3& normal) : m_position(position), m_normal(normal) {}
    };
    // Laid out as the engine's vertex stream takes it: position then
    // normal, 24 bytes a vertex.
    struct OutputTriangle {
        OutputVertex m_v[3];
    };
    // A position is inside when dot(p - point, normal) >= 0.
    struct ClipPlane {
        Vec3 m_point;
        Vec3 m_normal;
    };
    // Appends the ground faces of the square at (level, tileX, tileZ), three
    // vertices a face in scene units, keeping their vertex order.
    using GroundCollector = std::function<void(const world&, int level, int tileX, int tileZ, std::vector<OutputTriangle>&)>;

    static constexpr int kLastTile = 102;
    static constexpr float kNoHeight = 3.4028235e38f;

    // rect: x, z (in y), width and length (in height) in fine units. The
    // ground comes from the scene's squares as the version-7 terrain has it,
    // or from `collector` when one is given.
    TileHighlightGenerator(const math::Rect<int>& rect, int level, const world& scene);
    TileHighlightGenerator(const math::Rect<int>& rect, int level, const world& scene, GroundCollector collector);

    // The lit model of the highlight, built on the first call; later calls
    // return the same model.
    const shared_ptr<ModelLit>& Generate();
    // Runs the steps below in order and returns the triangle list: the fill
    // followed by the outline. A second call returns the same list.
    const std::vector<OutputTriangle>& BuildTriangles();

    void LoadGroundTriangles();
    void LoadGroundTrianglesForTile(int tileX, int tileZ);
    void ClipTriangles();
    void OffsetTriangles();
    void GenerateNormalsForTriangles();
    // Heights of the corners (x, z), (right - 1, z), (x, far - 1) and
    // (right - 1, far - 1), the lowest fill vertex within 2 units of each.
    void GetCornerHeights(float heights[4]) const;
    void LoadOutlineTriangles();
    std::vector<uint16_t> CreateIndicesForTriangles() const;
    // One engine batch over the triangle list (none when it is empty), as a
    // lit model.
    shared_ptr<ModelLit> CreateModelFromTriangles() const;

    static void ClipTriangle(const OutputTriangle& triangle, const ClipPlane& plane, std::vector<OutputTriangle>& out);
    static Vec3 IntersectLinePlane(const Vec3& a, const Vec3& b, const Vec3& planeNormal);

    std::vector<OutputTriangle>& Triangles() { return m_triangles; }
    const std::vector<OutputTriangle>& Triangles() const { return m_triangles; }
    // The tiles LoadGroundTriangles visits, inclusive; empty when first > last.
    void TileRange(int& x0, int& x1, int& z0, int& z1) const;

private:
    math::Rect<int> m_rect;
    int m_level;
    const world& m_world;
    GroundCollector m_collector;
    std::vector<OutputTriangle> m_triangles;
    shared_ptr<ModelLit> m_model;
    bool m_built = false;
};

static_assert(sizeof(TileHighlightGenerator::OutputVertex) == 24, "the engine's stream stride");
static_assert(sizeof(TileHighlightGenerator::OutputTriangle) == 72, "triangles follow one another");

}  // namespace tvk::quellmark::dash3d
