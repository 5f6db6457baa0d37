/*
 * Finds map element types, measures their sprites and tests whether a screen point hits an
 * element's icon or label. Both kinds of element take type, label and size from the same helpers:
 * a static one once, when it is made, a multi-location one again on each Refresh. The hit tests
 * combine these with the screen anchor.
 */
#include "quellmark/vd2lib/worldmap/map_element.h"

#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// Whether p lies on the sprite's extent along one axis for the alignment.
bool WithinAxis(int32_t alignment, int32_t anchor, int32_t extent, int32_t p) {
    // With anchor 100 and extent 20, alignment 0 covers 100 to 119, 1 covers 90 to 110 with both
    // ends, and 2 covers 81 to 100. Any other alignment sets no limit on this axis.
    switch (alignment) {
        case 0: return p >= anchor && p < anchor + extent;
        case 1: return p >= anchor - extent / 2 && p <= anchor + extent / 2;
        case 2: return p > anchor - extent && p <= anchor;
        default: return true;
    }
}

}  // namespace

const configdecoder::MapElementType* FindMapElementType(int32_t id) {
    // The check must come before List, which is only asked for ids inside the loaded range.
    if (id < 0 || id >= configdecoder::MapElementType::m_num) return nullptr;
    return &configdecoder::MapElementType::List(id);
}

void MapElementSpriteSize(const configdecoder::MapElementType* type, int32_t& width, int32_t& height) {
    // Cleared first, so a missing type or sprite leaves 0 x 0 and not the caller's old numbers.
    width = height = 0;
    if (type == nullptr) return;
    if (const shared_ptr<graphics::Pix32> sprite = type->GetSprite(false)) {
        width = sprite->m_width;
        height = sprite->m_height;
    }
}

const configdecoder::MapElementType* MapElement::GetType() const { return FindMapElementType(GetMelTypeId()); }

bool MapElement::ContainsSprite(int32_t x, int32_t y) const {
    const configdecoder::MapElementType* type = GetType();
    if (type == nullptr) return false;
    return WithinAxis(type->m_alignment1, m_screenX, GetWidth(), x) &&
           WithinAxis(type->m_alignment2, m_screenY, GetHeight(), y);
}

bool MapElement::ContainsText(int32_t x, int32_t y) const {
    const MapTextLabel* label = GetMapTextLabel();
    if (label == nullptr) return false;
    // Both edges count: a label 40 wide at anchor 100 is hit from 80 to 120.
    return x >= m_screenX - label->m_width / 2 && x <= m_screenX + label->m_width / 2 && y >= m_screenY &&
           y <= m_screenY + label->m_height;
}

StaticMapElement::StaticMapElement(const CoordGrid& source, const CoordGrid& target, int32_t typeId,
                                   std::optional<MapTextLabel> label)
    : MapElement(source, target), m_typeId(typeId), m_label(std::move(label)) {
    MapElementSpriteSize(FindMapElementType(typeId), m_width, m_height);
}

MultiLocMapElement::MultiLocMapElement(const CoordGrid& source, const CoordGrid& target, int32_t locTypeId,
                                       const RenderedMapSquare& square)
    : MapElement(source, target), m_locTypeId(locTypeId), m_square(square) {
    // The fields already hold their initial values here, and the class is final, so this call runs
    // the Refresh below.
    Refresh();
}

void MultiLocMapElement::Refresh() {
    // Everything is reset before the lookups, so each early return leaves no label or size from
    // the previous variant.
    m_typeId = -1;
    m_label.reset();
    m_width = m_height = 0;
    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(m_locTypeId);
    if (!type) return;
    const shared_ptr<configdecoder::LocType> variant = type->GetMultiLoc();
    if (!variant) return;
    // A variant without a map element brings a negative id; the type lookup then gives null, and
    // the element stays invalid.
    m_typeId = variant->m_mapElement;
    const configdecoder::MapElementType* element = FindMapElementType(m_typeId);
    if (element == nullptr) return;
    m_label = m_square.CreateMapTextLabelForMapElement(*element);
    MapElementSpriteSize(element, m_width, m_height);
}

}  // namespace tvk::quellmark::vd2lib::worldmap
