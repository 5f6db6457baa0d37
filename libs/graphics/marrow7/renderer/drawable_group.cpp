/*
 * Gives each of a pass's 13 groups its type and default sort-key layout, and lets the four opaque
 * groups switch layout together. The constructor derives the type from the index; the switch reads
 * it back through IsOpaque.
 */
#include "graphics/marrow7/renderer/drawable_group.h"

namespace tvk::graphics {

namespace {
// Indexed by group number, so the order matters: 2 to 6 sort far to near within a layer, and 10
// puts distance before layer.
constexpr DrawableSortKeyType kDefaultKeyTypes[DRAWABLE_GROUP_TYPE_COUNT] = {
    DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
    DrawableSortKeyType::LAYER_FAR_TO_NEAR,        DrawableSortKeyType::LAYER_FAR_TO_NEAR,
    DrawableSortKeyType::LAYER_FAR_TO_NEAR,        DrawableSortKeyType::LAYER_FAR_TO_NEAR,
    DrawableSortKeyType::LAYER_FAR_TO_NEAR,        DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
    DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
    DrawableSortKeyType::FAR_TO_NEAR_LAYER,        DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
    DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
};
}  // namespace

DrawableGroupList::DrawableGroupList() {
    for (unsigned i = 0; i < DRAWABLE_GROUP_TYPE_COUNT; ++i) {
        m_groups[i] = DrawableGroup(DrawableGroupType(i), kDefaultKeyTypes[i]);
    }
}

bool DrawableGroupList::IsOpaque(DrawableGroupType type) {
    return type == DrawableGroupType::GROUP_0 || type == DrawableGroupType::GROUP_1 ||
           type == DrawableGroupType::GROUP_7 || type == DrawableGroupType::GROUP_8;
}

void DrawableGroupList::SetOpaqueGroupsSortKeyType(DrawableSortKeyType type) {
    for (DrawableGroup& group : m_groups) {
        // Entries already held keep the keys they were built with.
        if (IsOpaque(group.GetType())) group.SetDrawableSortKeyType(type);
    }
}

}  // namespace tvk::graphics
