/*
 * Collects debug shapes from any thread into one list per kind and keeps a count for each render
 * group. The public adds wrap their arguments in a record and pass it to one shared template,
 * which takes the collector's lock, checks the group and the capacity, and then stores. Clear
 * takes the same lock and empties lists and counts together. A separate lock guards the
 * process-wide map from names to collectors, which holds plain pointers and owns none of them.
 */
#include "graphics/primitive/debug_primitive_collector.h"

#include <map>

namespace tvk {

namespace {
std::mutex g_registryLock;
std::map<std::string, DebugPrimitiveCollectorBasic*>& Registry() {
    // The map is built on first use, so a collector can be registered while other static objects
    // are still being constructed. Callers hold g_registryLock while they use the reference.
    static std::map<std::string, DebugPrimitiveCollectorBasic*> registry;
    return registry;
}
}  // namespace

DebugPrimitiveCollectorBasic::DebugPrimitiveCollectorBasic() : DebugPrimitiveCollectorBasic(Config()) {}

DebugPrimitiveCollectorBasic::DebugPrimitiveCollectorBasic(const Config& config) : m_config(config) {
    // Each list gets its full capacity here. Push refuses a record beyond that number, so
    // push_back has no need to reallocate and addresses of stored records stay valid until Clear.
    m_tris.reserve(size_t(config.m_MaxTris));
    m_lines.reserve(size_t(config.m_MaxLines));
    m_capsules.reserve(size_t(config.m_MaxCapsules));
    m_aabbs.reserve(size_t(config.m_MaxAABBs));
    m_obbs.reserve(size_t(config.m_MaxOBBs));
    m_frustums.reserve(size_t(config.m_MaxFrustums));
    m_image2Ds.reserve(size_t(config.m_MaxImage2Ds));
    m_rect2Ds.reserve(size_t(config.m_MaxRect2Ds));
    m_image3Ds.reserve(size_t(config.m_MaxImage3Ds));
    m_text2Ds.reserve(size_t(config.m_MaxText2Ds));
}

template <class R>
bool DebugPrimitiveCollectorBasic::Push(std::vector<R>& list, int32_t capacity, const R& record) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The flags are used as an index into the group counts, so a value of 8 or more has to be
    // refused before it gets there. With a capacity of 64, the 65th record is refused and the
    // counts stay as they were.
    if (record.m_Data.m_Flags >= RENDER_GROUP_COUNT || int32_t(list.size()) >= capacity) return false;
    list.push_back(record);
    ++m_groupCounts[record.m_Data.m_Flags];
    return true;
}

bool DebugPrimitiveCollectorBasic::AddTri(const math::Vector3T<float>& a, const math::Vector3T<float>& b,
                                          const math::Vector3T<float>& c, const DebugDataBasic& data) {
    return Push(m_tris, m_config.m_MaxTris, DebugTri{{a, b, c}, data});
}
bool DebugPrimitiveCollectorBasic::AddLine(const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                                           const DebugDataBasic& data) {
    return Push(m_lines, m_config.m_MaxLines, DebugLine{start, end, data});
}
bool DebugPrimitiveCollectorBasic::AddCapsule(const math::Capsule3D& capsule, const DebugDataBasic& data) {
    return Push(m_capsules, m_config.m_MaxCapsules, DebugCapsule{capsule, data});
}
bool DebugPrimitiveCollectorBasic::AddAABB(const math::AABB& box, const DebugDataBasic& data) {
    return Push(m_aabbs, m_config.m_MaxAABBs, DebugAABB{box, data});
}
bool DebugPrimitiveCollectorBasic::AddOBB(const math::OBB& box, const DebugDataBasic& data) {
    return Push(m_obbs, m_config.m_MaxOBBs, DebugOBB{box, data});
}
bool DebugPrimitiveCollectorBasic::AddFrustum(const math::Frustum& frustum, const DebugDataBasic& data) {
    return Push(m_frustums, m_config.m_MaxFrustums, DebugFrustum{frustum, data});
}
bool DebugPrimitiveCollectorBasic::AddImage2D(const render::Texture* texture, const math::Rect<float>& rect,
                                              const math::Vector2T<float>& uvMin, const math::Vector2T<float>& uvMax,
                                              bool flipV, bool depthTexture, bool separateRGBA,
                                              const DebugDataBasic& data) {
    // A missing texture is refused up front, so it takes no slot and the code that draws the list
    // is not handed a null one from here.
    if (texture == nullptr) return false;
    return Push(m_image2Ds, m_config.m_MaxImage2Ds,
                DebugImage2D{texture, rect, uvMin, uvMax, flipV, depthTexture, separateRGBA, data});
}
bool DebugPrimitiveCollectorBasic::AddRect2D(const math::Rect<int>& rect, bool filled, const DebugDataBasic& data) {
    return Push(m_rect2Ds, m_config.m_MaxRect2Ds, DebugRect2D{rect, filled, data});
}

bool DebugPrimitiveCollectorBasic::AddImage3D(const render::Texture* texture, const math::Rect<float>& rect,
                                              bool flipV, bool depthTexture, const DebugDataBasic& data) {
    if (texture == nullptr) return false;
    return Push(m_image3Ds, m_config.m_MaxImage3Ds, DebugImage3D{texture, rect, flipV, depthTexture, data});
}
bool DebugPrimitiveCollectorBasic::AddText2D(const math::Vector2T<float>& position, const std::string& text,
                                             const DebugDataBasic& data) {
    return Push(m_text2Ds, m_config.m_MaxText2Ds, DebugText2D{position, text, data});
}

size_t DebugPrimitiveCollectorBasic::GetCount() const {
    return m_tris.size() + m_lines.size() + m_capsules.size() + m_aabbs.size() + m_obbs.size() + m_frustums.size() +
           m_image2Ds.size() + m_rect2Ds.size() + m_image3Ds.size() + m_text2Ds.size();
}

void DebugPrimitiveCollectorBasic::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Clearing a vector keeps its capacity, so the space reserved by the constructor serves the
    // next round of adds too.
    m_tris.clear();
    m_lines.clear();
    m_capsules.clear();
    m_aabbs.clear();
    m_obbs.clear();
    m_frustums.clear();
    m_image2Ds.clear();
    m_rect2Ds.clear();
    m_image3Ds.clear();
    m_text2Ds.clear();
    // The counts must be reset along with the lists, or GetRenderGroupCount would go on reporting
    // records that are gone.
    m_groupCounts.fill(0);
}

DebugPrimitiveCollectorBasic* DebugPrimitiveCollectorBasic::GetCollector(const char* name) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    // A null name is looked up as the empty one, the same mapping that RegisterCollector applies.
    auto it = Registry().find(name != nullptr ? name : "");
    // The pointer outlives the lock taken here, so an owner has to remove the name, and let
    // current users finish, before it destroys the collector.
    return it != Registry().end() ? it->second : nullptr;
}

void DebugPrimitiveCollectorBasic::RegisterCollector(const char* name, DebugPrimitiveCollectorBasic* collector) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    const std::string key = name != nullptr ? name : "";
    if (collector == nullptr) {
        Registry().erase(key);
    } else {
        // Registering under a name already in use replaces the earlier pointer.
        Registry()[key] = collector;
    }
}

}  // namespace tvk
