#pragma once
// The records of debugging shapes as a collector keeps them: the geometry of
// one primitive followed by a copy of the caller's data (colour and render
// flags), and the abstract collector that engine code adds to. The flags
// value is the index of the render group the primitive is filed under.
#include <cstdint>
#include <string>
#include <vector>

#include "math/frustum/frustum.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/capsule3d.h"
#include "math/volumes/obb.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"

namespace tvk {

namespace render {
class Texture;
}

enum DebugFlag : uint32_t { DEBUG_FLAG_NO_DEPTH_TEST = 1, DEBUG_FLAG_WIREFRAME = 2, DEBUG_FLAG_DOUBLE_SIDED = 4 };

constexpr unsigned DEBUG_RENDER_GROUP_COUNT = 8;

struct DebugDataBasic {
    DebugDataBasic() = default;
    DebugDataBasic(uint32_t colour, uint32_t flags) : m_Colour(colour), m_Flags(flags) {}
    uint32_t m_Colour = 0xFFFFFFFFu;  // 0xAARRGGBB
    uint32_t m_Flags = 0;             // the render group, 0 to 7
};

template <class Data>
struct DebugTri {
    math::Vector3T<float> m_Corners[3];
    Data m_Data;
};
template <class Data>
struct DebugLine {
    math::Vector3T<float> m_Start, m_End;
    Data m_Data;
};
// Radii along the world axes.
template <class Data>
struct DebugEllipsoid {
    math::Vector3T<float> m_Centre, m_Radii;
    Data m_Data;
};
template <class Data>
struct DebugCapsule {
    math::Capsule3D m_Capsule;
    Data m_Data;
};
// The transform of the unit cone (apex at y 0.5, base circle of radius 1 at
// y -0.5).
template <class Data>
struct DebugCone {
    math::Matrix44T<float> m_Transform;
    Data m_Data;
};
// The transform of the unit cylinder (radius 0.5, y from -0.5 to 0.5).
template <class Data>
struct DebugCylinder {
    math::Matrix44T<float> m_Transform;
    Data m_Data;
};
template <class Data>
struct DebugAABB {
    math::AABB m_Box;
    Data m_Data;
};
template <class Data>
struct DebugOBB {
    math::OBB m_Box;
    Data m_Data;
};
// Never drawn itself: the lines or triangles filed with it are.
template <class Data>
struct DebugFrustum {
    math::Frustum m_Frustum;
    Data m_Data;
};
// Never drawn itself: the two triangles filed with it are.
template <class Data>
struct DebugPlane {
    math::PlaneT<float> m_Plane;
    Data m_Data;
};
// A texture shown in a rectangle given in fractions of the viewport.
template <class Data>
struct DebugImage2D {
    const render::Texture* m_Texture = nullptr;
    math::Rect<float> m_Rect;
    math::Vector2T<float> m_UVMin, m_UVMax;
    bool m_FlipV = false;
    bool m_DepthTexture = false;
    bool m_SeparateRGBA = false;
    Data m_Data;
};
// A cube map laid out as a cross, and a volume texture as its slices side
// by side: both always show the whole texture.
template <class Data>
struct DebugImageCube : DebugImage2D<Data> {};
template <class Data>
struct DebugImage3D : DebugImage2D<Data> {};
template <class Data>
struct DebugText {
    math::Vector3T<float> m_Position;
    std::string m_Text;
    Data m_Data;
};
// The position in fractions of the viewport.
template <class Data>
struct DebugText2D {
    math::Vector2T<float> m_Position;
    std::string m_Text;
    Data m_Data;
};
// In pixels; with m_BottomOrigin y counts up from the bottom of the target.
template <class Data>
struct DebugRect2D {
    math::Rect<int> m_Rect;
    bool m_BottomOrigin = false;
    Data m_Data;
};
template <class Data>
struct DebugCircle2D {
    math::Vector2T<float> m_Centre;
    float m_Radius = 0.0f;
    bool m_BottomOrigin = false;
    Data m_Data;
};

// What engine code adds to. Each kind is kept in a list that reserves its
// capacity at construction and never grows past it: an add to a full list
// is refused silently, so a record stays where it is until the collector is
// emptied.
template <class Data>
class DebugPrimitiveCollector {
public:
    // One capacity a kind, in the kinds' order. A full kind drops what
    // comes next without a word, so the defaults hold the largest drawing
    // the engine makes itself: the world's floor grid (8,320 lines) and the
    // height labels of all four levels with their offsets (up to 34,848
    // labels and 17,424 offset lines).
    struct Config {
        int32_t m_MaxTris = 4096;
        int32_t m_MaxLines = 32768;
        int32_t m_MaxEllipsoids = 256;
        int32_t m_MaxCapsules = 256;
        int32_t m_MaxCones = 256;
        int32_t m_MaxCylinders = 256;
        int32_t m_MaxAABBs = 2048;
        int32_t m_MaxOBBs = 2048;
        int32_t m_MaxFrustums = 64;
        int32_t m_MaxPlanes = 64;
        int32_t m_MaxImage2Ds = 64;
        int32_t m_MaxImageCubes = 8;
        int32_t m_MaxImage3Ds = 16;
        int32_t m_MaxTexts = 40960;
        int32_t m_MaxText2Ds = 1024;
        int32_t m_MaxRect2Ds = 1024;
        int32_t m_MaxCircle2Ds = 256;
    };

    explicit DebugPrimitiveCollector(const Config& config) : m_Config(config) {
        m_Tris.reserve(Capacity(config.m_MaxTris));
        m_Lines.reserve(Capacity(config.m_MaxLines));
        m_Ellipsoids.reserve(Capacity(config.m_MaxEllipsoids));
        m_Capsules.reserve(Capacity(config.m_MaxCapsules));
        m_Cones.reserve(Capacity(config.m_MaxCones));
        m_Cylinders.reserve(Capacity(config.m_MaxCylinders));
        m_AABBs.reserve(Capacity(config.m_MaxAABBs));
        m_OBBs.reserve(Capacity(config.m_MaxOBBs));
        m_Frustums.reserve(Capacity(config.m_MaxFrustums));
        m_Planes.reserve(Capacity(config.m_MaxPlanes));
        m_Image2Ds.reserve(Capacity(config.m_MaxImage2Ds));
        m_ImageCubes.reserve(Capacity(config.m_MaxImageCubes));
        m_Image3Ds.reserve(Capacity(config.m_MaxImage3Ds));
        m_Texts.reserve(Capacity(config.m_MaxTexts));
        m_Text2Ds.reserve(Capacity(config.m_MaxText2Ds));
        m_Rect2Ds.reserve(Capacity(config.m_MaxRect2Ds));
        m_Circle2Ds.reserve(Capacity(config.m_MaxCircle2Ds));
    }
    virtual ~DebugPrimitiveCollector() = default;
    DebugPrimitiveCollector(const DebugPrimitiveCollector&) = delete;
    DebugPrimitiveCollector& operator=(const DebugPrimitiveCollector&) = delete;

    using V3 = math::Vector3T<float>;
    using V2 = math::Vector2T<float>;
    virtual void AddTri(const V3& a, const V3& b, const V3& c, const Data& data) = 0;
    virtual void AddLine(const V3& start, const V3& end, const Data& data) = 0;
    virtual void AddSphere(const math::Sphere& sphere, const Data& data) = 0;
    virtual void AddEllipsoid(const V3& centre, const V3& radii, const Data& data) = 0;
    virtual void AddCapsule(const math::Capsule3D& capsule, const Data& data) = 0;
    virtual void AddCone(const math::Matrix44T<float>& transform, const Data& data) = 0;
    virtual void AddCylinder(const math::Matrix44T<float>& transform, const Data& data) = 0;
    virtual void AddAABB(const math::AABB& box, const Data& data) = 0;
    virtual void AddOBB(const math::OBB& box, const Data& data) = 0;
    // Lines along the three rows of the rotation: blue, green, red.
    virtual void AddAxes(const V3& position, const math::Matrix33T<float>& rotation, float length,
                         const Data& data) = 0;
    // Shown as its 12 edges when the flags ask for wireframe, else as its 12
    // face triangles; the matrix is not used.
    virtual void AddFrustum(const math::Frustum& frustum, const math::Matrix44T<float>& matrix, const Data& data) = 0;
    // A width x height rectangle of the plane around the position's
    // projection onto it, as two triangles.
    virtual void AddPlane(const V3& position, const math::PlaneT<float>& plane, int width, int height,
                          const Data& data) = 0;
    virtual void AddImage2D(const render::Texture* pImage, const math::Rect<float>& rect, const V2& uvMin,
                            const V2& uvMax, bool flipV, bool depthTexture, bool separateRGBA, const Data& data) = 0;
    virtual void AddImageCube(const render::Texture* pImage, const math::Rect<float>& rect, bool flipV,
                              bool depthTexture, const Data& data) = 0;
    virtual void AddImage3D(const render::Texture* pImage, const math::Rect<float>& rect, bool flipV,
                            bool depthTexture, const Data& data) = 0;
    virtual void AddText(const V3& position, const std::string& text, const Data& data) = 0;
    virtual void AddText2D(const V2& position, const std::string& text, const Data& data) = 0;
    virtual void AddRect2D(const math::Rect<int>& rect, bool bottomOrigin, const Data& data) = 0;
    virtual void AddCircle2D(const V2& centre, float radius, bool bottomOrigin, const Data& data) = 0;

    const std::vector<DebugTri<Data>>& GetTris() const { return m_Tris; }
    const std::vector<DebugLine<Data>>& GetLines() const { return m_Lines; }
    const std::vector<DebugEllipsoid<Data>>& GetEllipsoids() const { return m_Ellipsoids; }
    const std::vector<DebugCapsule<Data>>& GetCapsules() const { return m_Capsules; }
    const std::vector<DebugCone<Data>>& GetCones() const { return m_Cones; }
    const std::vector<DebugCylinder<Data>>& GetCylinders() const { return m_Cylinders; }
    const std::vector<DebugAABB<Data>>& GetAABBs() const { return m_AABBs; }
    const std::vector<DebugOBB<Data>>& GetOBBs() const { return m_OBBs; }
    const std::vector<DebugFrustum<Data>>& GetFrustums() const { return m_Frustums; }
    const std::vector<DebugPlane<Data>>& GetPlanes() const { return m_Planes; }
    const std::vector<DebugImage2D<Data>>& GetImage2Ds() const { return m_Image2Ds; }
    const std::vector<DebugImageCube<Data>>& GetImageCubes() const { return m_ImageCubes; }
    const std::vector<DebugImage3D<Data>>& GetImage3Ds() const { return m_Image3Ds; }
    const std::vector<DebugText<Data>>& GetTexts() const { return m_Texts; }
    const std::vector<DebugText2D<Data>>& GetText2Ds() const { return m_Text2Ds; }
    const std::vector<DebugRect2D<Data>>& GetRect2Ds() const { return m_Rect2Ds; }
    const std::vector<DebugCircle2D<Data>>& GetCircle2Ds() const { return m_Circle2Ds; }
    const Config& GetConfig() const { return m_Config; }

protected:
    static size_t Capacity(int32_t count) { return count > 0 ? size_t(count) : 0; }
    // Empties every list; the reserved room stays.
    void ClearLists() {
        m_Tris.clear();
        m_Lines.clear();
        m_Ellipsoids.clear();
        m_Capsules.clear();
        m_Cones.clear();
        m_Cylinders.clear();
        m_AABBs.clear();
        m_OBBs.clear();
        m_Frustums.clear();
        m_Planes.clear();
        m_Image2Ds.clear();
        m_ImageCubes.clear();
        m_Image3Ds.clear();
        m_Texts.clear();
        m_Text2Ds.clear();
        m_Rect2Ds.clear();
        m_Circle2Ds.clear();
    }

    std::vector<DebugTri<Data>> m_Tris;
    std::vector<DebugLine<Data>> m_Lines;
    std::vector<DebugEllipsoid<Data>> m_Ellipsoids;
    std::vector<DebugCapsule<Data>> m_Capsules;
    std::vector<DebugCone<Data>> m_Cones;
    std::vector<DebugCylinder<Data>> m_Cylinders;
    std::vector<DebugAABB<Data>> m_AABBs;
    std::vector<DebugOBB<Data>> m_OBBs;
    std::vector<DebugFrustum<Data>> m_Frustums;
    std::vector<DebugPlane<Data>> m_Planes;
    std::vector<DebugImage2D<Data>> m_Image2Ds;
    std::vector<DebugImageCube<Data>> m_ImageCubes;
    std::vector<DebugImage3D<Data>> m_Image3Ds;
    std::vector<DebugText<Data>> m_Texts;
    std::vector<DebugText2D<Data>> m_Text2Ds;
    std::vector<DebugRect2D<Data>> m_Rect2Ds;
    std::vector<DebugCircle2D<Data>> m_Circle2Ds;
    Config m_Config;
};

}  // namespace tvk
