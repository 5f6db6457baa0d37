/*
 * Collects debug shapes, images and labels to be drawn later. An add call files a record under its
 * kind's mutex: the record goes into that kind's list and its address into the render group its
 * flags select. Frustums and planes are also broken down into lines or triangles, spheres become
 * ellipsoids and axes become lines, so these draw on the limits of those kinds too.
 * GetRenderGroups hands out the groups of one kind, and Clear resets lists and groups together. A
 * static registry owns the collectors by name, from CreateCollector until one of the destroy
 * calls.
 */
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

#include <cmath>

#include "core/assert.h"
#include "hal/render/textures/texture.h"

namespace tvk {

// Owns its collectors through raw pointers: an entry must be deleted before it is erased. The
// functions below take no lock on it, so creating, finding and destroying must not overlap between
// threads.
DebugPrimitiveCollectorBasic::Registry DebugPrimitiveCollectorBasic::m_GlobalCollectors;

// Each group set is built with the limit that the add calls later check the matching list against;
// a new record kind needs both from the same config value.
DebugPrimitiveCollectorBasic::DebugPrimitiveCollectorBasic(const Config& config)
    : Base(config),
      m_TriGroups(config.m_MaxTris),
      m_LineGroups(config.m_MaxLines),
      m_EllipsoidGroups(config.m_MaxEllipsoids),
      m_CapsuleGroups(config.m_MaxCapsules),
      m_ConeGroups(config.m_MaxCones),
      m_CylinderGroups(config.m_MaxCylinders),
      m_AABBGroups(config.m_MaxAABBs),
      m_OBBGroups(config.m_MaxOBBs),
      m_FrustumGroups(config.m_MaxFrustums),
      m_PlaneGroups(config.m_MaxPlanes),
      m_Image2DGroups(config.m_MaxImage2Ds),
      m_ImageCubeGroups(config.m_MaxImageCubes),
      m_Image3DGroups(config.m_MaxImage3Ds),
      m_TextGroups(config.m_MaxTexts),
      m_Text2DGroups(config.m_MaxText2Ds),
      m_Rect2DGroups(config.m_MaxRect2Ds),
      m_Circle2DGroups(config.m_MaxCircle2Ds) {}

// The caller must already hold the mutex of `groups`. It is a plain std::mutex, so a method that
// holds it, such as AddFrustum, has to come here and not to AddPrimitive, which would lock it a
// second time. Returns false when nothing was stored.
template <class Record>
bool DebugPrimitiveCollectorBasic::AddPrimitiveLocked(std::vector<Record>& list, int32_t capacity,
                                                      DebugPrimitiveRenderGroups<Record>& groups, Record&& record) {
    // Both sides are widened to signed 64 bits, so a negative capacity counts as full instead of
    // turning into a huge unsigned limit. With a capacity of 2, the third record is refused.
    if (int64_t(list.size()) >= int64_t(capacity)) return false;
    const uint32_t group = record.m_Data.m_Flags;
    // The flags value is the group's index: anything else is a caller's
    // mistake, and the record would be filed nowhere.
    if (!TVK_VERIFY_MSG(group < DEBUG_RENDER_GROUP_COUNT, "render flags %u name no render group", group)) {
        return false;
    }
    // The move comes after the group index was read from the record, and after both checks, so a
    // refused record changes neither list nor groups.
    list.push_back(std::move(record));
    // The group keeps the address of the element inside the vector. The list must therefore never
    // reallocate while groups refer to it: its storage has to be reserved up to the capacity
    // beforehand.
    groups.GetRenderGroup(group).emplace_back(&list.back(), 0.0f);
    return true;
}

// Holds the lock across the size check and both insertions, so two threads cannot both take the
// last free place. The add methods ignore the result: a record over the limit is dropped without a
// message.
template <class Record>
bool DebugPrimitiveCollectorBasic::AddPrimitive(std::vector<Record>& list, int32_t capacity,
                                                DebugPrimitiveRenderGroups<Record>& groups, Record&& record) {
    std::lock_guard<std::mutex> guard(groups.GetMutex());
    return AddPrimitiveLocked(list, capacity, groups, std::move(record));
}

// Also the end point of AddFrustum and AddPlane, whose faces therefore count towards m_MaxTris.
void DebugPrimitiveCollectorBasic::AddTri(const V3& a, const V3& b, const V3& c, const DebugDataBasic& data) {
    AddPrimitive(m_Tris, m_Config.m_MaxTris, m_TriGroups, Tri{{a, b, c}, data});
}

void DebugPrimitiveCollectorBasic::AddLine(const V3& start, const V3& end, const DebugDataBasic& data) {
    AddPrimitive(m_Lines, m_Config.m_MaxLines, m_LineGroups, Line{start, end, data});
}

// Stored as an ellipsoid with three equal radii, so spheres and ellipsoids share one list and one
// limit.
void DebugPrimitiveCollectorBasic::AddSphere(const math::Sphere& sphere, const DebugDataBasic& data) {
    const float r = sphere.GetRadius();
    AddPrimitive(m_Ellipsoids, m_Config.m_MaxEllipsoids, m_EllipsoidGroups,
                 Ellipsoid{sphere.GetCentre(), V3(r, r, r), data});
}

void DebugPrimitiveCollectorBasic::AddEllipsoid(const V3& centre, const V3& radii, const DebugDataBasic& data) {
    AddPrimitive(m_Ellipsoids, m_Config.m_MaxEllipsoids, m_EllipsoidGroups, Ellipsoid{centre, radii, data});
}

void DebugPrimitiveCollectorBasic::AddCapsule(const math::Capsule3D& capsule, const DebugDataBasic& data) {
    AddPrimitive(m_Capsules, m_Config.m_MaxCapsules, m_CapsuleGroups, Capsule{capsule, data});
}

void DebugPrimitiveCollectorBasic::AddCone(const math::Matrix44T<float>& transform, const DebugDataBasic& data) {
    AddPrimitive(m_Cones, m_Config.m_MaxCones, m_ConeGroups, Cone{transform, data});
}

void DebugPrimitiveCollectorBasic::AddCylinder(const math::Matrix44T<float>& transform, const DebugDataBasic& data) {
    AddPrimitive(m_Cylinders, m_Config.m_MaxCylinders, m_CylinderGroups, Cylinder{transform, data});
}

void DebugPrimitiveCollectorBasic::AddAABB(const math::AABB& box, const DebugDataBasic& data) {
    AddPrimitive(m_AABBs, m_Config.m_MaxAABBs, m_AABBGroups, AABB{box, data});
}

void DebugPrimitiveCollectorBasic::AddOBB(const math::OBB& box, const DebugDataBasic& data) {
    AddPrimitive(m_OBBs, m_Config.m_MaxOBBs, m_OBBGroups, OBB{box, data});
}

// Three lines from `position` along rotation[0] to rotation[2]. Only the flags of `data` are used,
// since each axis has its own fixed colour. Each line is added under its own lock, so a nearly
// full line list can take some axes and drop the others.
void DebugPrimitiveCollectorBasic::AddAxes(const V3& position, const math::Matrix33T<float>& rotation, float length,
                                           const DebugDataBasic& data) {
    static constexpr uint32_t AXIS_COLOURS[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (unsigned axis = 0; axis < 3; ++axis) {
        AddLine(position, position + rotation[axis] * length, DebugDataBasic(AXIS_COLOURS[axis], data.m_Flags));
    }
}

void DebugPrimitiveCollectorBasic::AddFrustum(const math::Frustum& frustum, const math::Matrix44T<float>&,
                                              const DebugDataBasic& data) {
    // Frustum lock first, then the line or triangle lock: nothing takes them
    // the other way round.
    std::lock_guard<std::mutex> guard(m_FrustumGroups.GetMutex());
    // If the frustum itself is refused, no edges or faces are added either.
    if (!AddPrimitiveLocked(m_Frustums, m_Config.m_MaxFrustums, m_FrustumGroups, Frustum{frustum, data})) return;
    // The flags serve twice here: the whole value is the group index, already checked above, and
    // this bit selects edges over filled faces. The edges carry the same flags and land in the
    // line group of the same index.
    if ((data.m_Flags & DEBUG_FLAG_WIREFRAME) != 0) {
        for (const auto& edge : frustum.GetBoundaryEdges()) AddLine(edge.first, edge.second, data);
        return;
    }
    const V3 ntl = frustum.GetNearTopLeft(), ntr = frustum.GetNearTopRight();
    const V3 nbl = frustum.GetNearBottomLeft(), nbr = frustum.GetNearBottomRight();
    const V3 ftl = frustum.GetFarTopLeft(), ftr = frustum.GetFarTopRight();
    const V3 fbl = frustum.GetFarBottomLeft(), fbr = frustum.GetFarBottomRight();
    // Two triangles for each of the six sides, all wound clockwise as seen from outside the
    // frustum. Keep that order when editing, or single faces will vanish or show inside out under
    // back-face culling.
    const V3 faces[12][3] = {
        {ntl, ntr, nbl}, {ntr, nbr, nbl},  // near
        {ftr, ftl, fbl}, {ftr, fbl, fbr},  // far
        {ftl, ntl, fbl}, {ntl, nbl, fbl},  // left
        {ftr, fbr, ntr}, {fbr, nbr, ntr},  // right
        {ntl, ftl, ftr}, {ftr, ntr, ntl},  // top
        {nbl, fbr, fbl}, {fbr, nbl, nbr},  // bottom
    };
    for (const auto& t : faces) AddTri(t[0], t[1], t[2], data);
}

// Files the plane and a rectangle of two triangles lying in it, centred where `position` projects
// onto the plane. The plane lock is held while AddTri takes the triangle lock, the same order as
// in AddFrustum.
void DebugPrimitiveCollectorBasic::AddPlane(const V3& position, const math::PlaneT<float>& plane, int width,
                                            int height, const DebugDataBasic& data) {
    std::lock_guard<std::mutex> guard(m_PlaneGroups.GetMutex());
    if (!AddPrimitiveLocked(m_Planes, m_Config.m_MaxPlanes, m_PlaneGroups, Plane{plane, data})) return;
    const V3 n = math::Vector3Normalize(plane.normal);
    // A normal along x has no cross product with x: take y as the reference
    // then, or every corner would be NaN.
    V3 t1 = math::Vector3Cross(V3(1.0f, 0.0f, 0.0f), n);
    // `n` has unit length, so the squared length is the squared sine of the angle to the x axis;
    // the limit is reached at about 0.001 radians. For n = (1,0,0) the first product is zero and
    // the second gives (0,0,-1).
    if (t1.LengthSq() < 1e-6f) t1 = math::Vector3Cross(V3(0.0f, 1.0f, 0.0f), n);
    t1 = math::Vector3Normalize(t1);
    // Width runs along t1 and height along t2. For n = (0,0,1), t1 is (0,-1,0) and t2 is (1,0,0),
    // so the width lies along y and the height along x.
    const V3 t2 = math::Vector3Normalize(math::Vector3Cross(n, t1));
    // `d` is divided by the length of the original normal because the plane equation is scaled as
    // a whole; with `n` alone the distance would be wrong for a normal that is not unit length.
    // The normal must not be zero.
    const V3 p = position - n * math::PlaneT<float>(n, plane.d / plane.normal.Length()).SignedDistanceTo(position);
    // The halving is done in integers: a width of 10 gives 5, and a width of 5 gives 2.
    const float hw = float(width / 2);
    const float hh = float(height / 2);
    const V3 c0 = p - t1 * hw - t2 * hh;
    const V3 c1 = p - t1 * hw + t2 * hh;
    const V3 c2 = p + t1 * hw - t2 * hh;
    const V3 c3 = p + t1 * hw + t2 * hh;
    // Both triangles share the diagonal c0 to c3 and wind the same way, so the rectangle faces one
    // side as a whole.
    AddTri(c0, c3, c1, data);
    AddTri(c0, c2, c3, data);
}

void DebugPrimitiveCollectorBasic::AddImage2D(const render::Texture* pImage, const math::Rect<float>& rect,
                                              const V2& uvMin, const V2& uvMax, bool flipV, bool depthTexture,
                                              bool separateRGBA, const DebugDataBasic& data) {
    std::lock_guard<std::mutex> guard(m_Image2DGroups.GetMutex());
    // Tested before the image is verified, so a full list returns quietly even for a null image.
    // AddPrimitiveLocked repeats the test under the same lock.
    if (int64_t(m_Image2Ds.size()) >= int64_t(m_Config.m_MaxImage2Ds)) return;
    if (!TVK_VERIFY(pImage)) return;
    AddPrimitiveLocked(m_Image2Ds, m_Config.m_MaxImage2Ds, m_Image2DGroups,
                       Image2D{pImage, rect, uvMin, uvMax, flipV, depthTexture, separateRGBA, data});
}

namespace {
// Builds the record for cube maps and volumes, whose add calls take no texture coordinates: the
// range is fixed to 0 to 1 and separate channels are off.
template <class Record>
Record WholeImage(const render::Texture* texture, const math::Rect<float>& rect, bool flipV, bool depthTexture,
                  const DebugDataBasic& data) {
    Record record;
    record.m_Texture = texture;
    record.m_Rect = rect;
    record.m_UVMin = math::Vector2T<float>(0.0f, 0.0f);
    record.m_UVMax = math::Vector2T<float>(1.0f, 1.0f);
    record.m_FlipV = flipV;
    record.m_DepthTexture = depthTexture;
    record.m_SeparateRGBA = false;
    record.m_Data = data;
    return record;
}
}  // namespace

void DebugPrimitiveCollectorBasic::AddImageCube(const render::Texture* pImage, const math::Rect<float>& rect,
                                                bool flipV, bool depthTexture, const DebugDataBasic& data) {
    std::lock_guard<std::mutex> guard(m_ImageCubeGroups.GetMutex());
    if (int64_t(m_ImageCubes.size()) >= int64_t(m_Config.m_MaxImageCubes)) return;
    // The null test must stay first: the short circuit keeps GetType from being called on a null
    // pointer.
    if (!TVK_VERIFY(pImage) ||
        !TVK_VERIFY_MSG(pImage->GetType() == render::TEXTURE_TYPE_CUBE,
                        "pImage->GetType() == render::TEXTURE_TYPE_CUBE")) {
        return;
    }
    AddPrimitiveLocked(m_ImageCubes, m_Config.m_MaxImageCubes, m_ImageCubeGroups,
                       WholeImage<ImageCube>(pImage, rect, flipV, depthTexture, data));
}

void DebugPrimitiveCollectorBasic::AddImage3D(const render::Texture* pImage, const math::Rect<float>& rect,
                                              bool flipV, bool depthTexture, const DebugDataBasic& data) {
    std::lock_guard<std::mutex> guard(m_Image3DGroups.GetMutex());
    if (int64_t(m_Image3Ds.size()) >= int64_t(m_Config.m_MaxImage3Ds)) return;
    // Same order as for cube maps: null first, then the type. An image of another type is reported
    // and not stored.
    if (!TVK_VERIFY(pImage) ||
        !TVK_VERIFY_MSG(pImage->GetType() == render::TEXTURE_TYPE_3D,
                        "pImage->GetType() == render::TEXTURE_TYPE_3D")) {
        return;
    }
    AddPrimitiveLocked(m_Image3Ds, m_Config.m_MaxImage3Ds, m_Image3DGroups,
                       WholeImage<Image3D>(pImage, rect, flipV, depthTexture, data));
}

void DebugPrimitiveCollectorBasic::AddText(const V3& position, const std::string& text, const DebugDataBasic& data) {
    AddPrimitive(m_Texts, m_Config.m_MaxTexts, m_TextGroups, Text{position, text, data});
}

void DebugPrimitiveCollectorBasic::AddText2D(const V2& position, const std::string& text,
                                             const DebugDataBasic& data) {
    AddPrimitive(m_Text2Ds, m_Config.m_MaxText2Ds, m_Text2DGroups, Text2D{position, text, data});
}

// `bottomOrigin` is only recorded. No flip is done here, as the height of the render target is not
// passed in.
void DebugPrimitiveCollectorBasic::AddRect2D(const math::Rect<int>& rect, bool bottomOrigin,
                                             const DebugDataBasic& data) {
    AddPrimitive(m_Rect2Ds, m_Config.m_MaxRect2Ds, m_Rect2DGroups, Rect2D{rect, bottomOrigin, data});
}

void DebugPrimitiveCollectorBasic::AddCircle2D(const V2& centre, float radius, bool bottomOrigin,
                                               const DebugDataBasic& data) {
    AddPrimitive(m_Circle2Ds, m_Config.m_MaxCircle2Ds, m_Circle2DGroups, Circle2D{centre, radius, bottomOrigin, data});
}

// Groups hold addresses of list elements, so the two must be reset together, and no one may read
// the groups in between. A new record kind needs its group added here, or old entries would
// outlive their records.
void DebugPrimitiveCollectorBasic::Clear() {
    ClearLists();
    m_TriGroups.Clear();
    m_LineGroups.Clear();
    m_EllipsoidGroups.Clear();
    m_CapsuleGroups.Clear();
    m_ConeGroups.Clear();
    m_CylinderGroups.Clear();
    m_AABBGroups.Clear();
    m_OBBGroups.Clear();
    m_FrustumGroups.Clear();
    m_PlaneGroups.Clear();
    m_Image2DGroups.Clear();
    m_ImageCubeGroups.Clear();
    m_Image3DGroups.Clear();
    m_TextGroups.Clear();
    m_Text2DGroups.Clear();
    m_Rect2DGroups.Clear();
    m_Circle2DGroups.Clear();
}

// Defines the GetRenderGroups specialisation that maps a record type to its member. The name is
// given without the class prefix, which the macro adds. A new record kind needs its own line in
// the list below.
#define TVK_DEBUG_GROUPS(Record, member)                                                  \
    template <>                                                                           \
    DebugPrimitiveRenderGroups<DebugPrimitiveCollectorBasic::Record>&                     \
    DebugPrimitiveCollectorBasic::GetRenderGroups<DebugPrimitiveCollectorBasic::Record>() { \
        return member;                                                                    \
    }
TVK_DEBUG_GROUPS(Tri, m_TriGroups)
TVK_DEBUG_GROUPS(Line, m_LineGroups)
TVK_DEBUG_GROUPS(Ellipsoid, m_EllipsoidGroups)
TVK_DEBUG_GROUPS(Capsule, m_CapsuleGroups)
TVK_DEBUG_GROUPS(Cone, m_ConeGroups)
TVK_DEBUG_GROUPS(Cylinder, m_CylinderGroups)
TVK_DEBUG_GROUPS(AABB, m_AABBGroups)
TVK_DEBUG_GROUPS(OBB, m_OBBGroups)
TVK_DEBUG_GROUPS(Frustum, m_FrustumGroups)
TVK_DEBUG_GROUPS(Plane, m_PlaneGroups)
TVK_DEBUG_GROUPS(Image2D, m_Image2DGroups)
TVK_DEBUG_GROUPS(ImageCube, m_ImageCubeGroups)
TVK_DEBUG_GROUPS(Image3D, m_Image3DGroups)
TVK_DEBUG_GROUPS(Text, m_TextGroups)
TVK_DEBUG_GROUPS(Text2D, m_Text2DGroups)
TVK_DEBUG_GROUPS(Rect2D, m_Rect2DGroups)
TVK_DEBUG_GROUPS(Circle2D, m_Circle2DGroups)
#undef TVK_DEBUG_GROUPS

DebugPrimitiveCollectorBasic* DebugPrimitiveCollectorBasic::CreateCollector(const char* name, Config& config) {
    // A null name becomes one fixed key, the same in all three lookups by name, so a collector
    // created with null is also found and destroyed with null.
    const std::string key = name != nullptr ? name : "";
    auto it = m_GlobalCollectors.find(key);
    // A name already in use is reported and yields the existing collector; the `config` passed in
    // is then ignored.
    if (!TVK_VERIFY_MSG(it == m_GlobalCollectors.end(), "Collector '%s' already create", key.c_str())) {
        return it->second;
    }
    auto* collector = new DebugPrimitiveCollectorBasic(config);
    m_GlobalCollectors.emplace(key, collector);
    return collector;
}

// Returns null for an unknown name without reporting it, unlike DestroyCollector, so it can be
// used to test whether a collector exists.
DebugPrimitiveCollectorBasic* DebugPrimitiveCollectorBasic::GetCollector(const char* name) {
    auto it = m_GlobalCollectors.find(name != nullptr ? name : "");
    return it != m_GlobalCollectors.end() ? it->second : nullptr;
}

void DebugPrimitiveCollectorBasic::DestroyCollector(const char* name) {
    const std::string key = name != nullptr ? name : "";
    auto it = m_GlobalCollectors.find(key);
    if (!TVK_VERIFY_MSG(it != m_GlobalCollectors.end(), "Collector '%s' does not exist", key.c_str())) return;
    // Deleting the collector leaves the map entry and `it` valid; erase must come last because it
    // ends the iterator.
    delete it->second;
    m_GlobalCollectors.erase(it);
}

// Deletes all collectors first and clears the map afterwards, so the loop never changes the
// container it walks. Pointers obtained earlier from CreateCollector or GetCollector dangle after
// this.
void DebugPrimitiveCollectorBasic::DestroyAllCollectors() {
    for (auto& entry : m_GlobalCollectors) delete entry.second;
    m_GlobalCollectors.clear();
}

}  // namespace tvk
