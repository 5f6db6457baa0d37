#pragma once
// The collector engine code adds debugging shapes to, kept in one
// process-wide registry of named collectors that owns them. Code asks for
// the unnamed one ("") and adds only when it gets one. Any thread may add:
// each kind has its own lock, and every add files the new record under the
// render group its flags name. Clearing and drawing take no lock, so the
// owner runs them while nothing adds.
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "graphics/primitive/debugshapes/debug_primitives.h"

namespace tvk {

// One kind's eight render groups of (record, sort key) pairs and the lock
// that serialises adding to that kind. Every group reserves the kind's
// capacity, so none ever reallocates.
template <class Record>
class DebugPrimitiveRenderGroups {
public:
    using Entry = std::pair<const Record*, float>;
    using Group = std::vector<Entry>;

    explicit DebugPrimitiveRenderGroups(int32_t capacity) {
        for (Group& group : m_Groups) group.reserve(capacity > 0 ? size_t(capacity) : 0);
    }
    Group& GetRenderGroup(unsigned index) { return m_Groups[index]; }
    const Group& GetRenderGroup(unsigned index) const { return m_Groups[index]; }
    std::mutex& GetMutex() { return m_Mutex; }
    void Clear() {
        for (Group& group : m_Groups) group.clear();
    }

private:
    std::mutex m_Mutex;
    std::array<Group, DEBUG_RENDER_GROUP_COUNT> m_Groups;
};

class DebugPrimitiveCollectorBasic : public DebugPrimitiveCollector<DebugDataBasic> {
public:
    using Base = DebugPrimitiveCollector<DebugDataBasic>;
    using Tri = DebugTri<DebugDataBasic>;
    using Line = DebugLine<DebugDataBasic>;
    using Ellipsoid = DebugEllipsoid<DebugDataBasic>;
    using Capsule = DebugCapsule<DebugDataBasic>;
    using Cone = DebugCone<DebugDataBasic>;
    using Cylinder = DebugCylinder<DebugDataBasic>;
    using AABB = DebugAABB<DebugDataBasic>;
    using OBB = DebugOBB<DebugDataBasic>;
    using Frustum = DebugFrustum<DebugDataBasic>;
    using Plane = DebugPlane<DebugDataBasic>;
    using Image2D = DebugImage2D<DebugDataBasic>;
    using ImageCube = DebugImageCube<DebugDataBasic>;
    using Image3D = DebugImage3D<DebugDataBasic>;
    using Text = DebugText<DebugDataBasic>;
    using Text2D = DebugText2D<DebugDataBasic>;
    using Rect2D = DebugRect2D<DebugDataBasic>;
    using Circle2D = DebugCircle2D<DebugDataBasic>;

    explicit DebugPrimitiveCollectorBasic(const Config& config);
    ~DebugPrimitiveCollectorBasic() override = default;

    void AddTri(const V3& a, const V3& b, const V3& c, const DebugDataBasic& data) override;
    void AddLine(const V3& start, const V3& end, const DebugDataBasic& data) override;
    void AddSphere(const math::Sphere& sphere, const DebugDataBasic& data) override;
    void AddEllipsoid(const V3& centre, const V3& radii, const DebugDataBasic& data) override;
    void AddCapsule(const math::Capsule3D& capsule, const DebugDataBasic& data) override;
    void AddCone(const math::Matrix44T<float>& transform, const DebugDataBasic& data) override;
    void AddCylinder(const math::Matrix44T<float>& transform, const DebugDataBasic& data) override;
    void AddAABB(const math::AABB& box, const DebugDataBasic& data) override;
    void AddOBB(const math::OBB& box, const DebugDataBasic& data) override;
    void AddAxes(const V3& position, const math::Matrix33T<float>& rotation, float length,
                 const DebugDataBasic& data) override;
    void AddFrustum(const math::Frustum& frustum, const math::Matrix44T<float>& matrix,
                    const DebugDataBasic& data) override;
    void AddPlane(const V3& position, const math::PlaneT<float>& plane, int width, int height,
                  const DebugDataBasic& data) override;
    void AddImage2D(const render::Texture* pImage, const math::Rect<float>& rect, const V2& uvMin, const V2& uvMax,
                    bool flipV, bool depthTexture, bool separateRGBA, const DebugDataBasic& data) override;
    void AddImageCube(const render::Texture* pImage, const math::Rect<float>& rect, bool flipV, bool depthTexture,
                      const DebugDataBasic& data) override;
    void AddImage3D(const render::Texture* pImage, const math::Rect<float>& rect, bool flipV, bool depthTexture,
                    const DebugDataBasic& data) override;
    void AddText(const V3& position, const std::string& text, const DebugDataBasic& data) override;
    void AddText2D(const V2& position, const std::string& text, const DebugDataBasic& data) override;
    void AddRect2D(const math::Rect<int>& rect, bool bottomOrigin, const DebugDataBasic& data) override;
    void AddCircle2D(const V2& centre, float radius, bool bottomOrigin, const DebugDataBasic& data) override;

    // Empties the lists and every kind's groups. No lock: nothing may add
    // meanwhile.
    void Clear();

    // The render groups of one kind, for the renderer to key, sort and draw.
    template <class Record>
    DebugPrimitiveRenderGroups<Record>& GetRenderGroups();

    // Registry. A name already registered asserts and returns the collector
    // registered under it.
    static DebugPrimitiveCollectorBasic* CreateCollector(const char* name, Config& config);
    // The collector registered under the name, or null (debug drawing off).
    static DebugPrimitiveCollectorBasic* GetCollector(const char* name);
    // Deletes the named collector; an unknown name asserts.
    static void DestroyCollector(const char* name);
    // Deletes every collector in name order.
    static void DestroyAllCollectors();

private:
    // Appends the record under the kind's lock unless the list is full or
    // the flags name no group; the caller holds `lock`.
    template <class Record>
    bool AddPrimitiveLocked(std::vector<Record>& list, int32_t capacity, DebugPrimitiveRenderGroups<Record>& groups,
                            Record&& record);
    template <class Record>
    bool AddPrimitive(std::vector<Record>& list, int32_t capacity, DebugPrimitiveRenderGroups<Record>& groups,
                      Record&& record);

    DebugPrimitiveRenderGroups<Tri> m_TriGroups;
    DebugPrimitiveRenderGroups<Line> m_LineGroups;
    DebugPrimitiveRenderGroups<Ellipsoid> m_EllipsoidGroups;
    DebugPrimitiveRenderGroups<Capsule> m_CapsuleGroups;
    DebugPrimitiveRenderGroups<Cone> m_ConeGroups;
    DebugPrimitiveRenderGroups<Cylinder> m_CylinderGroups;
    DebugPrimitiveRenderGroups<AABB> m_AABBGroups;
    DebugPrimitiveRenderGroups<OBB> m_OBBGroups;
    DebugPrimitiveRenderGroups<Frustum> m_FrustumGroups;
    DebugPrimitiveRenderGroups<Plane> m_PlaneGroups;
    DebugPrimitiveRenderGroups<Image2D> m_Image2DGroups;
    DebugPrimitiveRenderGroups<ImageCube> m_ImageCubeGroups;
    DebugPrimitiveRenderGroups<Image3D> m_Image3DGroups;
    DebugPrimitiveRenderGroups<Text> m_TextGroups;
    DebugPrimitiveRenderGroups<Text2D> m_Text2DGroups;
    DebugPrimitiveRenderGroups<Rect2D> m_Rect2DGroups;
    DebugPrimitiveRenderGroups<Circle2D> m_Circle2DGroups;

    using Registry = std::map<std::string, DebugPrimitiveCollectorBasic*>;
    // Built before main; at exit it is destroyed without deleting what it
    // still holds.
    static Registry m_GlobalCollectors;
};

}  // namespace tvk
