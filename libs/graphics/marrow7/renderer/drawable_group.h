#pragma once
// The entries of one group of one pass, and the 13 groups of a pass. Groups
// 0, 1, 7 and 8 are the opaque ones; each group has a sort-key layout.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/marrow7/renderer/drawable.h"

namespace tvk::graphics {

enum class DrawableGroupType : uint32_t {
    GROUP_0 = 0, GROUP_1, GROUP_2, GROUP_3, GROUP_4, GROUP_5, GROUP_6,
    GROUP_7, GROUP_8, GROUP_9, GROUP_10, GROUP_11, GROUP_12,
};
constexpr unsigned DRAWABLE_GROUP_TYPE_COUNT = 13;

class DrawableGroup {
public:
    // Bit 0: the material-distance keys were recomputed this frame.
    static constexpr uint32_t FLAG_KEYS_RECOMPUTED = 1;

    DrawableGroup() = default;
    DrawableGroup(DrawableGroupType type, DrawableSortKeyType keyType) : m_type(type), m_sortKeyType(keyType) {}

    DrawableGroupType GetType() const { return m_type; }
    DrawableSortKeyType GetDrawableSortKeyType() const { return m_sortKeyType; }
    void SetDrawableSortKeyType(DrawableSortKeyType type) { m_sortKeyType = type; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    std::vector<DrawableElementInfo>& GetDrawableElements() { return m_elements; }
    const std::vector<DrawableElementInfo>& GetDrawableElements() const { return m_elements; }
    size_t GetReservedCapacity() const { return m_reserved; }
    void Reserve(size_t count) {
        m_elements.reserve(count);
        m_reserved = count;
    }
    // Releases every element and resets the flags.
    void ClearDrawableElements() {
        m_elements.clear();
        m_flags = 0;
    }

private:
    uint32_t m_flags = 0;
    DrawableGroupType m_type = DrawableGroupType::GROUP_0;
    DrawableSortKeyType m_sortKeyType = DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR;
    std::vector<DrawableElementInfo> m_elements;
    // The count the configuration asked for: going past it warns.
    size_t m_reserved = 0;
};

class DrawableGroupList {
public:
    DrawableGroupList();
    DrawableGroup& operator[](DrawableGroupType type) { return m_groups[size_t(type)]; }
    const DrawableGroup& operator[](DrawableGroupType type) const { return m_groups[size_t(type)]; }
    DrawableGroup& operator[](unsigned index) { return m_groups[index]; }
    const DrawableGroup& operator[](unsigned index) const { return m_groups[index]; }
    void SetOpaqueGroupsSortKeyType(DrawableSortKeyType type);
    static bool IsOpaque(DrawableGroupType type);

private:
    std::array<DrawableGroup, DRAWABLE_GROUP_TYPE_COUNT> m_groups;
};

}  // namespace tvk::graphics
