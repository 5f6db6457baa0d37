#pragma once
// Debugging shapes that engine code adds while it works out a frame, kept
// per kind in lists of fixed capacity (an add to a full list is refused, so
// records never move) and filed under one of eight render groups by their
// flags. Collectors are found by name in one process-wide registry; code
// asks for the unnamed one ("") and adds only when it gets one.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "math/frustum/frustum.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/capsule3d.h"
#include "math/volumes/obb.h"

namespace tvk {

namespace render {
class Texture;
}

enum DebugFlag : uint32_t { DEBUG_FLAG_NO_DEPTH_TEST = 1, DEBUG_FLAG_WIREFRAME = 2, DEBUG_FLAG_DOUBLE_SIDED = 4 };

struct DebugDataBasic {
    DebugDataBasic() = default;
    DebugDataBasic(uint32_t colour, uint32_t flags) : m_Colour(colour), m_Flags(flags) {}
    uint32_t m_Colour = 0xFFFFFFFFu;  // 0xAARRGGBB
    uint32_t m_Flags = 0;             // the render group, 0 to 7
};

struct DebugTri {
    math::Vector3T<float> m_Corners[3];
    DebugDataBasic m_Data;
};
struct DebugLine {
    math::Vector3T<float> m_Start, m_End;
    DebugDataBasic m_Data;
};
struct DebugCapsule {
    math::Capsule3D m_Capsule;
    DebugDataBasic m_Data;
};
struct DebugAABB {
    math::AABB m_Box;
    DebugDataBasic m_Data;
};
struct DebugOBB {
    math::OBB m_Box;
    DebugDataBasic m_Data;
};
struct DebugFrustum {
    math::Frustum m_Frustum;
    DebugDataBasic m_Data;
};
struct DebugImage2D {
    const render::Texture* m_Texture = nullptr;
    math::Rect<float> m_Rect;
    math::Vector2T<float> m_UVMin, m_UVMax;
    bool m_FlipV = false;
    bool m_DepthTexture = false;
    bool m_SeparateRGBA = false;
    DebugDataBasic m_Data;
};
// A 3-D texture shown as its slices side by side.
struct DebugImage3D {
    const render::Texture* m_Texture = nullptr;
    math::Rect<float> m_Rect;  // fractions of the viewport
    bool m_FlipV = false;
    bool m_DepthTexture = false;
    DebugDataBasic m_Data;
};
struct DebugText2D {
    math::Vector2T<float> m_Position;
    std::string m_Text;
    DebugDataBasic m_Data;
};
struct DebugRect2D {
    math::Rect<int> m_Rect;
    bool m_Filled = false;
    DebugDataBasic m_Data;
};

class DebugPrimitiveCollectorBasic {
public:
    static constexpr unsigned RENDER_GROUP_COUNT = 8;

    struct Config {
        int32_t m_MaxTris = 4096;
        int32_t m_MaxLines = 8192;
        int32_t m_MaxCapsules = 256;
        int32_t m_MaxAABBs = 2048;
        int32_t m_MaxOBBs = 2048;
        int32_t m_MaxFrustums = 64;
        int32_t m_MaxImage2Ds = 64;
        int32_t m_MaxRect2Ds = 1024;
        int32_t m_MaxImage3Ds = 16;
        int32_t m_MaxText2Ds = 1024;
    };

    DebugPrimitiveCollectorBasic();
    explicit DebugPrimitiveCollectorBasic(const Config& config);

    // Each returns false when the list is full or the flags name no group.
    bool AddTri(const math::Vector3T<float>& a, const math::Vector3T<float>& b, const math::Vector3T<float>& c,
                const DebugDataBasic& data);
    bool AddLine(const math::Vector3T<float>& start, const math::Vector3T<float>& end, const DebugDataBasic& data);
    bool AddCapsule(const math::Capsule3D& capsule, const DebugDataBasic& data);
    bool AddAABB(const math::AABB& box, const DebugDataBasic& data);
    bool AddOBB(const math::OBB& box, const DebugDataBasic& data);
    bool AddFrustum(const math::Frustum& frustum, const DebugDataBasic& data);
    bool AddImage2D(const render::Texture* texture, const math::Rect<float>& rect, const math::Vector2T<float>& uvMin,
                    const math::Vector2T<float>& uvMax, bool flipV, bool depthTexture, bool separateRGBA,
                    const DebugDataBasic& data);
    bool AddRect2D(const math::Rect<int>& rect, bool filled, const DebugDataBasic& data);
    bool AddImage3D(const render::Texture* texture, const math::Rect<float>& rect, bool flipV, bool depthTexture,
                    const DebugDataBasic& data);
    bool AddText2D(const math::Vector2T<float>& position, const std::string& text, const DebugDataBasic& data);

    const std::vector<DebugTri>& GetTris() const { return m_tris; }
    const std::vector<DebugLine>& GetLines() const { return m_lines; }
    const std::vector<DebugCapsule>& GetCapsules() const { return m_capsules; }
    const std::vector<DebugAABB>& GetAABBs() const { return m_aabbs; }
    const std::vector<DebugOBB>& GetOBBs() const { return m_obbs; }
    const std::vector<DebugFrustum>& GetFrustums() const { return m_frustums; }
    const std::vector<DebugImage2D>& GetImage2Ds() const { return m_image2Ds; }
    const std::vector<DebugRect2D>& GetRect2Ds() const { return m_rect2Ds; }
    const std::vector<DebugImage3D>& GetImage3Ds() const { return m_image3Ds; }
    const std::vector<DebugText2D>& GetText2Ds() const { return m_text2Ds; }
    // How many primitives of every kind are filed under the group.
    size_t GetRenderGroupCount(unsigned group) const { return group < RENDER_GROUP_COUNT ? m_groupCounts[group] : 0; }
    size_t GetCount() const;
    // Empties every list; the owner calls it after drawing.
    void Clear();

    // The collector registered under the name, or none (debug drawing off).
    static DebugPrimitiveCollectorBasic* GetCollector(const char* name);
    // Registering null removes the name.
    static void RegisterCollector(const char* name, DebugPrimitiveCollectorBasic* collector);

private:
    template <class R>
    bool Push(std::vector<R>& list, int32_t capacity, const R& record);

    Config m_config;
    std::vector<DebugTri> m_tris;
    std::vector<DebugLine> m_lines;
    std::vector<DebugCapsule> m_capsules;
    std::vector<DebugAABB> m_aabbs;
    std::vector<DebugOBB> m_obbs;
    std::vector<DebugFrustum> m_frustums;
    std::vector<DebugImage2D> m_image2Ds;
    std::vector<DebugRect2D> m_rect2Ds;
    std::vector<DebugImage3D> m_image3Ds;
    std::vector<DebugText2D> m_text2Ds;
    std::array<size_t, RENDER_GROUP_COUNT> m_groupCounts{};
    std::mutex m_lock;
};

}  // namespace tvk
