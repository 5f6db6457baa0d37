#pragma once
// The icons and names over the world map. An element sits on a target tile
// of the area's map and stands for a source tile of the game world; its
// screen anchor is where it was last drawn, so the hit tests mean something
// only after a render pass. Static elements come from the area's composite
// map (and from locations without variants); multi-location elements follow
// a player variable and change type when refreshed.
#include <cstdint>
#include <memory>
#include <optional>

#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/worldmap/map_text_label.h"

namespace tvk::quellmark::configdecoder {
class MapElementType;
}

namespace tvk::quellmark::vd2lib::worldmap {

class RenderedMapSquare;

class MapElement {
public:
    MapElement(const CoordGrid& source, const CoordGrid& target) : m_target(target), m_source(source) {}
    virtual ~MapElement() = default;

    virtual void Refresh() = 0;
    // -1 or below: none.
    virtual int32_t GetMelTypeId() const = 0;
    virtual const MapTextLabel* GetMapTextLabel() const = 0;
    virtual bool HasMapTextLabel() const { return GetMapTextLabel() != nullptr; }
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;

    bool IsValid() const { return GetMelTypeId() >= 0; }
    // The sprite's box around the anchor, placed by the type's alignments
    // as the sprite is drawn.
    bool ContainsSprite(int32_t x, int32_t y) const;
    // The label, centred below the anchor.
    bool ContainsText(int32_t x, int32_t y) const;
    bool Contains(int32_t x, int32_t y) const { return ContainsSprite(x, y) || ContainsText(x, y); }

    // The element's type, or null for an id outside the list.
    const configdecoder::MapElementType* GetType() const;

    CoordGrid m_target;
    CoordGrid m_source;
    int32_t m_screenX = 0;
    int32_t m_screenY = 0;
    bool m_flag = false;
};

class StaticMapElement final : public MapElement {
public:
    StaticMapElement(const CoordGrid& source, const CoordGrid& target, int32_t typeId,
                     std::optional<MapTextLabel> label);

    void Refresh() override {}
    int32_t GetMelTypeId() const override { return m_typeId; }
    const MapTextLabel* GetMapTextLabel() const override { return m_label ? &*m_label : nullptr; }
    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }

private:
    int32_t m_typeId;
    std::optional<MapTextLabel> m_label;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class MultiLocMapElement final : public MapElement {
public:
    // The square builds the label; it outlives its elements.
    MultiLocMapElement(const CoordGrid& source, const CoordGrid& target, int32_t locTypeId,
                       const RenderedMapSquare& square);

    // Takes the current variant's map element, label and sprite size; a
    // variant that is no location makes the element invalid.
    void Refresh() override;
    int32_t GetMelTypeId() const override { return m_typeId; }
    const MapTextLabel* GetMapTextLabel() const override { return m_label ? &*m_label : nullptr; }
    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    int32_t GetLocTypeId() const { return m_locTypeId; }

private:
    int32_t m_locTypeId;
    const RenderedMapSquare& m_square;
    int32_t m_typeId = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::optional<MapTextLabel> m_label;
};

using MapElementPtr = shared_ptr<MapElement>;

// The sprite size of a map element type (0 x 0 without a sprite).
void MapElementSpriteSize(const configdecoder::MapElementType* type, int32_t& width, int32_t& height);
// The type of id, or null outside the loaded list.
const configdecoder::MapElementType* FindMapElementType(int32_t id);

}  // namespace tvk::quellmark::vd2lib::worldmap
