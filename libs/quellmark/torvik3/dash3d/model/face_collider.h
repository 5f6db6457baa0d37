#pragma once
// Finds the pairs of faces of a classic model that lie in one plane and cover
// each other, the cause of depth-buffer flicker. Faces are compared in the
// frame of the first face of each pair; only faces whose normals agree reach
// the vertex and 2-D overlap tests. Within one model only faces whose bounds
// lie near each other are compared at all (a grid over the faces), which
// keeps the scan near linear in the face count.
#include <cstdint>

#include <functional>

namespace tvk::quellmark::dash3d {

class ModelUnlitImpl;

class FaceCollider {
public:
    struct Vec3i {
        int32_t x = 0, y = 0, z = 0;
    };
    struct Vec3f {
        float x = 0, y = 0, z = 0;
    };
    struct Face {
        Vec3i m_points[3];
    };
    // A face with its in-plane axes u and v and unit normal n (the rows of
    // m_matrix) and its vertices in that frame, relative to vertex 0.
    struct FaceWithIntermediates : Face {
        float m_matrix[3][3] = {};
        Vec3f m_local[3];
        void ComputeIntermdiates();
        Vec3f ToLocal(const Vec3i& p) const;
    };
    // A view of one model's geometry. The model must hold together (see
    // DepthBiasComputer::IsWellFormed): its arrays cover the face and vertex
    // counts and every face names existing vertices.
    class ModelPointers {
    public:
        explicit ModelPointers(const ModelUnlitImpl& model);
        bool IsFaceEnabled(int face) const { return !m_renderTypes || m_renderTypes[face] != 2; }
        Face GetFace(int face) const;
        int NumFaces() const { return m_numFaces; }

    private:
        const int32_t *m_point1, *m_point2, *m_point3;
        const int32_t *m_x, *m_y, *m_z;
        const int8_t* m_renderTypes;
        int32_t m_numFaces, m_numPoints;
    };
    // Called for each overlapping pair; returning true stops the scan.
    using Callback = std::function<bool(int faceA, int faceB, float depth)>;

    // The pairs of one model, each with the lower face first, in ascending
    // order of the first face, then of the second.
    static bool TestAllFacePairs(const ModelUnlitImpl& model, const Callback& callback);
    // The same pairs in the same order, found by trying every pair in turn:
    // the plain scan the grid must agree with.
    static bool TestEveryFacePair(const ModelUnlitImpl& model, const Callback& callback);
    static bool TestAllFacePairs(const ModelUnlitImpl& modelA, const ModelUnlitImpl& modelB, const Callback& callback);
    // Whether b overlaps a in a common plane; depth is the signed mean
    // distance of b from a's plane.
    static bool TestFacePair(const FaceWithIntermediates& a, const Face& b, float& depth, bool swapped);

    // 2-D triangle tests on the x and y of the points.
    static bool Do2dTrianglesOverlap(const Vec3f t1[3], const Vec3f t2[3]);
    static bool Do2dTriangle1DivideTriangles(const Vec3f t1[3], const Vec3f t2[3]);
    // Whether the edge a-b separates every vertex of t from c.
    static bool SideTest(float ax, float ay, float bx, float by, float cx, float cy, const Vec3f t[3]);
    static float Vector2Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

private:
    static bool TestPairs(const ModelPointers& a, const ModelPointers& b, bool same, const Callback& callback);
    static bool TestNearbyPairs(const ModelPointers& m, const Callback& callback);
};

}  // namespace tvk::quellmark::dash3d
