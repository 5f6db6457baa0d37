// The map elements of a rendered square: derived from locations, placed
// over the blitted image, drawn with their labels, flashed and hit-tested.
#include <cmath>

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// Locations are scanned tile by tile into m_locElements, at most one element per tile, while
// m_staticElements holds the elements that are not derived here. RenderMapElements works out a
// screen position for each element it draws and stores it in the element. Highlights and hit tests
// read that stored position instead of computing their own, so a square has to be drawn at its
// current place and size before either is used. Labels are measured once when they are built and
// only looked up at draw time, both through m_fonts, which is keyed by label size.
int32_t AlignmentOffset(int32_t alignment, int32_t extent) {
    if (alignment == 1) return -extent / 2;
    if (alignment == 2) return -extent;
    return 0;
}

}  // namespace

std::optional<MapTextLabel> RenderedMapSquare::CreateMapTextLabelForMapElement(
    const configdecoder::MapElementType& type) const {
    // Key 0 has to be present whatever size the type asks for: without that font no type gets a
    // label, even one whose own font is in the map.
    if (type.m_text.empty() || m_fonts.empty() || m_fonts.count(0) == 0) return std::nullopt;
    const MapLabelSize& size = MapLabelSize::FromSize(type.m_textSize);
    if (size.Equals(MapLabelSize::NULL_SIZE)) return std::nullopt;
    const auto it = m_fonts.find(size.GetSize());
    if (it == m_fonts.end() || !it->second) return std::nullopt;
    const jstring::PixfontGeneric& font = *it->second;
    // Only the text's own line breaks split it.
    const int32_t lines = font.PredictLinesMultiline(type.m_text, 1000000);
    MapTextLabel label;
    label.m_text = type.m_text;
    // The width is that of the widest line. The lines come from the static m_lines, which the
    // split above fills, so no other text may be split in between. The second bound keeps the
    // index inside the array if more lines are counted than it holds.
    for (int32_t i = 0; i < lines && size_t(i) < jstring::PixfontGeneric::m_lines.size(); ++i)
        label.m_width = std::max(label.m_width, font.StringWid(jstring::PixfontGeneric::m_lines[size_t(i)]));
    // Each line takes half of m_baseline, the same spacing RenderMapElementTextLabel passes when
    // drawing. Three lines at 12 give 3 * 12 / 2 = 18.
    label.m_height = lines * font.m_baseline / 2;
    // The label keeps a pointer to the size, not a copy, so the object FromSize returned must
    // outlive every label.
    label.m_size = &size;
    return label;
}

std::optional<MapTextLabel> RenderedMapSquare::CreateMapTextLabelForMapElement(int32_t typeId) const {
    const configdecoder::MapElementType* type = FindMapElementType(typeId);
    if (type == nullptr) return std::nullopt;
    return CreateMapTextLabelForMapElement(*type);
}

// Tells whether the type could show an element in some state: once it has variants its own
// m_mapElement is ignored and one variant with an element is enough. GetMeltype instead looks only
// at the variant GetMultiLoc picks, so it can return null where this returns true.
bool RenderedMapSquare::HasMeltype(const configdecoder::LocType& type) {
    if (type.m_multiLoc.size() == 0) return type.m_mapElement != -1;
    for (const int32_t variant : type.m_multiLoc) {
        if (variant == -1) continue;
        const shared_ptr<configdecoder::LocType> record = configdecoder::LocType::List(variant);
        if (record && record->m_mapElement != -1) return true;
    }
    return false;
}

const configdecoder::MapElementType* RenderedMapSquare::GetMeltype(const configdecoder::LocType& type) {
    if (type.m_multiLoc.size() == 0) return FindMapElementType(type.m_mapElement);
    const shared_ptr<configdecoder::LocType> variant = type.GetMultiLoc();
    return variant ? FindMapElementType(variant->m_mapElement) : nullptr;
}

// The ranges are tiles within the square, half-open: x0 = 8 with width 8 covers 8 to 15. Levels
// are searched from the lowest up, counted from the piece's own first level.
void RenderedMapSquare::ExtractLocMapElements(int32_t x0, int32_t z0, int32_t width, int32_t height,
                                              const PackableArea& piece) {
    for (int32_t x = x0; x < x0 + width; ++x) {
        for (int32_t z = z0; z < z0 + height; ++z) {
            bool found = false;
            for (int32_t level = 0; level < piece.GetLoadedLevels() && !found; ++level) {
                const LocationList& list = piece.GetLocations(level, x, z);
                if (!list) continue;
                for (const LocationData& location : *list) {
                    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(location.m_type);
                    if (!type || !HasMeltype(*type)) continue;
                    AddMapElementForLoc(*type, level, x, z, piece);
                    // Set even if AddMapElementForLoc stores nothing, so the first location with
                    // an element settles the tile and higher levels are not tried.
                    found = true;
                    break;
                }
            }
        }
    }
}

void RenderedMapSquare::AddMapElementForLoc(const configdecoder::LocType& type, int32_t level, int32_t x, int32_t z,
                                            const PackableArea& piece) {
    const CoordGrid target(level, m_x * SIZE + x, m_z * SIZE + z);
    int32_t sourceX = piece.GetSourceMapSquareX() * SIZE + x;
    int32_t sourceZ = piece.GetSourceMapSquareZ() * SIZE + z;
    // A zone index of -1 marks a whole-square piece, and the cast relies on that. Zone pieces can
    // move their 8 x 8 tiles: with source zone 1 and target zone 2, tile x = 19 is 19 - 16 = 3
    // tiles into the zone and comes from 8 + 3 = 11 in the source square.
    if (piece.GetZoneX() != -1) {
        const auto& zone = static_cast<const MapZoneData&>(piece);
        sourceX = piece.GetSourceMapSquareX() * SIZE + zone.GetZoneX() * 8 + (x - zone.GetTargetZoneX() * 8);
        sourceZ = piece.GetSourceMapSquareZ() * SIZE + zone.GetZoneZ() * 8 + (z - zone.GetTargetZoneZ() * 8);
    }
    // Only the source adds the base level; the target keeps the level as counted within the piece.
    // Level 1 of a piece with base level 2 has source level 3.
    const CoordGrid source(piece.GetBaseLevel() + level, sourceX, sourceZ);
    MapElementPtr element;
    if (type.m_multiLoc.size() == 0) {
        element = tvk::make_shared<StaticMapElement>(source, target, type.m_mapElement,
                                                CreateMapTextLabelForMapElement(type.m_mapElement));
    } else {
        // The variant can change, so this element gets the location id and the square in place of
        // a fixed element type and a finished label.
        element = tvk::make_shared<MultiLocMapElement>(source, target, type.m_id, *this);
    }
    const configdecoder::MapElementType* elementType = FindMapElementType(element->GetMelTypeId());
    // Keyed by tile, so a later element for the same tile replaces the earlier one.
    if (elementType != nullptr && elementType->m_showOnWorldMap) m_locElements[LocalKey(x, z)] = element;
}

// Refreshes the stored elements in place; it adds and removes no entries and leaves
// m_staticElements alone.
void RenderedMapSquare::RederiveMapElements() {
    for (auto& [key, element] : m_locElements) element->Refresh();
}

std::vector<MapElementPtr> RenderedMapSquare::GetLocationElements() const {
    std::vector<MapElementPtr> out;
    out.reserve(m_locElements.size());
    for (const auto& [key, element] : m_locElements) out.push_back(element);
    return out;
}

void RenderedMapSquare::RenderMapElements(int32_t sx, int32_t sy, int32_t size,
                                          const std::unordered_set<int32_t>& hidden, graphics::Pix2D& canvas) {
    // Pixels per tile, as a square is 64 tiles wide. The same value later decides which label
    // sizes show.
    const float o = float(size) / 64.0f;
    for (auto& [key, element] : m_locElements) {
        if (!element->IsValid() || hidden.count(element->GetMelTypeId())) continue;
        const int32_t x = element->m_target.GetX() & 63;
        const int32_t z = element->m_target.GetZ() & 63;
        // Screen y grows downward and z upward, so z is subtracted from the bottom edge. With sx =
        // sy = 0, size 256 and tile (10, 20), o is 4, x is 40 - 2 = 38 and y is 256 - 2 - 80 =
        // 174.
        element->m_screenX = int32_t(float(x) * o + float(sx) - o / 2.0f);
        element->m_screenY = int32_t(float(sy + size) - o / 2.0f - float(z) * o);
        RenderMapElement(*element, element->m_screenX, element->m_screenY, o, canvas);
    }
    for (const MapElementPtr& element : m_staticElements) {
        if (!element->IsValid() || hidden.count(element->GetMelTypeId())) continue;
        const int32_t x = element->m_target.GetX() & 63;
        const int32_t z = element->m_target.GetZ() & 63;
        // Static elements take the tile's top left corner without the half-tile shift: the same
        // tile (10, 20) gives x = 40 and y = 43 * 4 = 172. Being drawn second, they cover location
        // elements they overlap.
        element->m_screenX = int32_t(float(x) * o + float(sx));
        element->m_screenY = int32_t(float(63 - z) * o + float(sy));
        RenderMapElement(*element, element->m_screenX, element->m_screenY, o, canvas);
    }
}

void RenderedMapSquare::RenderMapElement(const MapElement& element, int32_t x, int32_t y, float scale,
                                         graphics::Pix2D& canvas) const {
    const configdecoder::MapElementType* type = element.GetType();
    if (type == nullptr) return;
    RenderMapElementSprite(*type, x, y, canvas);
    RenderMapElementTextLabel(element, *type, x, y, scale, canvas);
}

void RenderedMapSquare::RenderMapElementSprite(const configdecoder::MapElementType& type, int32_t x, int32_t y,
                                               graphics::Pix2D& canvas) const {
    const shared_ptr<graphics::Pix32> sprite = type.GetSprite(false);
    if (!sprite) return;
    canvas.PlotSprite(*sprite, x + AlignmentOffset(type.m_alignment1, sprite->m_width),
                      y + AlignmentOffset(type.m_alignment2, sprite->m_height));
}

void RenderedMapSquare::RenderMapElementTextLabel(const MapElement& element, const configdecoder::MapElementType& type,
                                                  int32_t x, int32_t y, float scale, graphics::Pix2D& canvas) const {
    const MapTextLabel* label = element.GetMapTextLabel();
    // The scale test uses pixels per tile, so a label can drop out while its sprite is still
    // drawn.
    if (label == nullptr || !label->m_size->ShouldRenderAtScale(scale)) return;
    const auto it = m_fonts.find(label->m_size->GetSize());
    if (it == m_fonts.end() || !it->second) {
        LOG_WARN("Skipping label because font size is wrong: %s", label->m_text.c_str());
        return;
    }
    const jstring::PixfontGeneric& font = *it->second;
    // The box is centred on x and starts at y: a label 20 wide at x = 100 begins at 90. The OR
    // sets the top byte of the colour, making the text opaque whatever the type stores there.
    font.DrawStringMultiline(label->m_text, x - label->m_width / 2, y, label->m_width, label->m_height,
                             int32_t(uint32_t(type.m_textColour) | 0xFF000000u), 0, 1, 0, font.m_baseline / 2,
                             canvas);
}

void RenderedMapSquare::RenderMapElementHighlights(const std::unordered_set<int32_t>& highlighted, int32_t flashCount,
                                                   int32_t flashPeriod, graphics::Pix2D& canvas) const {
    const auto highlight = [&](const MapElement& element) {
        if (!element.IsValid() || highlighted.count(element.GetMelTypeId()) == 0) return;
        if (const configdecoder::MapElementType* type = element.GetType())
            RenderHighlight(*type, element.m_screenX, element.m_screenY, flashCount, flashPeriod, canvas);
    };
    for (const auto& [key, element] : m_locElements) highlight(*element);
    for (const MapElementPtr& element : m_staticElements) highlight(*element);
}

// The circles show in the first half of each period: with flashPeriod 50, counts 0 to 24 draw them
// and 25 to 49 do not. The sprite is plotted in both halves.
void RenderedMapSquare::RenderHighlight(const configdecoder::MapElementType& type, int32_t x, int32_t y,
                                        int32_t flashCount, int32_t flashPeriod, graphics::Pix2D& canvas) const {
    if (const shared_ptr<graphics::Pix32> sprite = type.GetSprite(false))
        canvas.PlotSprite(*sprite, x - sprite->m_width / 2, y - sprite->m_height / 2);
    // A period below 1 has no visible half.
    if (flashPeriod < 1 || flashCount % flashPeriod >= flashPeriod / 2) return;
    canvas.FillCircleTrans(x, y, 15, 0xFFFF00, 128);
    // Drawn after the larger translucent circle so that it stays solid in the middle.
    canvas.FillCircle(x, y, 7, 0xFFFFFF);
}

std::vector<MapElementPtr> RenderedMapSquare::GetMapElementsAtScreenCoord(int32_t sx, int32_t sy, int32_t size,
                                                                          int32_t px, int32_t py) const {
    std::vector<MapElementPtr> out;
    // The right and bottom edges are excluded, so a point on the border of two adjoining squares
    // belongs to just one. Parts of a sprite or label that reach past the square are not hit out
    // there.
    if (px < sx || px >= sx + size || py < sy || py >= sy + size) return out;
    for (const auto& [key, element] : m_locElements)
        if (element->IsValid() && element->Contains(px, py)) out.push_back(element);
    for (const MapElementPtr& element : m_staticElements)
        if (element->IsValid() && element->Contains(px, py)) out.push_back(element);
    return out;
}

// The vector is new but the pointers are shared, so changing an element through it changes the
// square's own. Static elements come first here, the reverse of the drawing order.
std::vector<MapElementPtr> RenderedMapSquare::GetAllMapElements() const {
    std::vector<MapElementPtr> out = m_staticElements;
    for (const auto& [key, element] : m_locElements) out.push_back(element);
    return out;
}

int32_t RenderedMapSquare::GetFluId(int32_t x, int32_t z) const {
    // Whole-square data answers for every tile and the zones are then not consulted. Otherwise the
    // first zone covering the tile decides, and -1 means that none does.
    if (m_squareData) return m_squareData->GetFluId(x, z);
    for (const MapZonePtr& zone : m_zones)
        if (zone->TargetContainsMapTile(x, z)) return zone->GetFluId(x, z);
    return -1;
}

}  // namespace tvk::quellmark::vd2lib::worldmap
