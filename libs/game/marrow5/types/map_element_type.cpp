/*
 * Decodes map element records, opcode by opcode, and answers which variant, visibility and sprite
 * such an element has for a player's variables. Decoding fills the fields and, where a record has
 * an outline, a polygon block that the point and offset opcodes share; PostDecode then derives
 * that block's bounds. The variable queries work on the decoded ids and ranges, with -1 meaning
 * none. Variants and sprites are looked up through the owning list, so a record without a list
 * gets the null ones.
 */
#include "game/marrow5/types/map_element_type.h"

#include <algorithm>

#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/vars/player_var_values.h"

namespace tvk::game {

namespace {
// Moves alpha from the top byte to the bottom: 0x80112233 becomes 0x11223380.
uint32_t ArgbToRgba(uint32_t argb) { return (argb << 8) | (argb >> 24); }
// Shifts a 24-bit colour up a byte and fills alpha with 255: 0x112233 becomes 0x112233FF.
uint32_t Opaque(uint32_t rgb) { return rgb * 256 + 255; }
}  // namespace

// Allocates the block on first use, so opcodes 15 and 23 may come in either order and still fill
// the same one.
MapElementType::Polygon& MapElementType::EnsurePolygon() {
    if (!m_polygon) m_polygon = PolygonPool::MakeUnique();
    return *m_polygon;
}

const DataStatus* MapElementType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_spriteId = packet.gSmart2or4s(); break;
        case 2: m_alternativeSpriteId = packet.gSmart2or4s(); break;
        case 3: m_text = packet.gStringCP1252ToUTF8(false); break;
        case 4: m_textRgba = Opaque(packet.g3()); break;
        case 5: m_textMouseOverRgba = Opaque(packet.g3()); break;
        case 6: m_textSize = packet.g1(); break;
        // Each bit acts in one direction only: a clear bit 0 turns the world map off, a set bit 1
        // turns the minimap on. The other values leave the fields as they were.
        case 7: {
            const uint8_t flags = packet.g1();
            if ((flags & 1) == 0) m_showOnWorldMap = false;
            if ((flags & 2) != 0) m_showOnMiniMap = true;
            break;
        }
        case 8: m_flag8 = packet.g1() == 1; break;
        case 9:
            m_varBit = IdOrNone(packet.g2());
            m_var = IdOrNone(packet.g2());
            m_test1Min = packet.g4s();
            m_test1Max = packet.g4s();
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            // The first option to arrive creates all five slots, so the ones never sent stay empty
            // strings; opcode 12 fills slot 2.
            if (m_opNames.empty()) m_opNames.assign(5, std::string());
            m_opNames[opcode - 10] = packet.gStringCP1252ToUTF8(false);
            break;
        case 15: DecodePolygon(packet); break;
        case 16: m_listable = false; break;
        case 17: m_secondText = packet.gStringCP1252ToUTF8(false); break;
        case 18: m_value18 = packet.gSmart2or4s(); break;
        case 19: m_category = packet.g2(); break;
        case 20:
            m_test2VarBit = IdOrNone(packet.g2());
            m_test2Var = IdOrNone(packet.g2());
            m_test2Min = packet.g4s();
            m_test2Max = packet.g4s();
            break;
        case 21: m_textBackgroundOutline = ArgbToRgba(packet.g4()); break;
        case 22: m_textBackgroundFill = ArgbToRgba(packet.g4()); break;
        case 23: {
            Polygon& polygon = EnsurePolygon();
            for (int32_t& v : polygon.values23) v = packet.g1();
            break;
        }
        case 24:
            // Scaled by 128 like the polygon's points, so both stay in the same units.
            m_offset24X = packet.g2s() * 128;
            m_offset24Y = packet.g2s() * 128;
            break;
        case 25: m_flashSpriteId = packet.gSmart2or4s(); break;
        case 26:
        case 27:
            // The selector ids land in the same fields as opcode 9's.
            ReadMultiVariants(packet, opcode == 27, VariantCount::BYTE, VariantIds::G2, m_varBit, m_var, m_multiIds);
            break;
        case 28: m_minimapIconScale = packet.g1(); break;
        case 29: m_hAlign = packet.g1(); break;
        case 30: m_vAlign = packet.g1(); break;
        case 249: DecodeParams(packet); break;
        default: LOG_ERROR("Unrecognised .mel config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

// The reads must keep this order: n points, fill, m outline colours, then one signed colour index
// for each of the n points.
void MapElementType::DecodePolygon(Packet& packet) {
    Polygon& polygon = EnsurePolygon();
    const uint8_t n = packet.g1();
    polygon.points.assign(n, {0, 0});
    for (Triangulate::Point& p : polygon.points) {
        p.x = packet.g2s() * 128;
        p.y = packet.g2s() * 128;
    }
    polygon.fillRgba = ArgbToRgba(packet.g4());
    const uint8_t m = packet.g1();
    polygon.outlineRgba.assign(m, 0);
    for (uint32_t& c : polygon.outlineRgba) c = ArgbToRgba(packet.g4());
    polygon.edgeColourIndices.assign(n, 0);
    for (int32_t& index : polygon.edgeColourIndices) index = packet.g1s();
    // An edge colour that names no outline colour would be drawn from past
    // the palette: such an edge gets none.
    for (int32_t& index : polygon.edgeColourIndices) {
        if (index < 0 || size_t(index) >= polygon.outlineRgba.size()) index = -1;
    }
    polygon.triangles.clear();
    // After a failed read the points can't be relied on, so no triangles are made from them.
    if (!packet.Ok()) return;
    // A ring that repeats its first point at the end loses the repeat, so the triangulation sees
    // that corner once.
    if (polygon.points.size() > 1 && polygon.points.front() == polygon.points.back()) polygon.points.pop_back();
    if (!Triangulate::ConvertPolygon(polygon.triangles, polygon.points)) {
        LOG_WARN("MapElementType: map element %d has a polygon that does not triangulate; it fills nothing", m_id);
        polygon.triangles.clear();
    }
}

// Bounds are kept in the units the packet used: a coordinate read as -3 is stored as -384 and
// divides back to exactly -3.
void MapElementType::PostDecode() {
    if (!m_polygon || m_polygon->points.empty()) return;
    for (const Triangulate::Point& p : m_polygon->points) {
        m_polygon->minX = std::min(m_polygon->minX, p.x / 128);
        m_polygon->minY = std::min(m_polygon->minY, p.y / 128);
        m_polygon->maxX = std::max(m_polygon->maxX, p.x / 128);
        m_polygon->maxY = std::max(m_polygon->maxY, p.y / 128);
    }
}

shared_ptr<MapElementType> MapElementType::ListElement(int32_t id) {
    if (id == -1 || m_list == nullptr) return NullMapElementType;
    return static_cast<MapElementTypeList*>(m_list)->List(id);
}

// A record without variants answers with itself. The variable bit is asked before the variable,
// and without a domain the selector stays -1.
shared_ptr<MapElementType> MapElementType::GetMultiME(const VarDomain* vars, const ConfigProvider* provider) {
    if (m_multiIds.empty()) return this->shared_from_this();
    int32_t selector = -1;
    if (vars != nullptr) {
        if (m_varBit != -1) {
            selector = GetPlayerVarBitInt(*vars, provider, m_varBit);
        } else if (m_var != -1) {
            selector = GetPlayerVarInt(*vars, provider, m_var);
        }
    }
    // The last entry is out of a selector's direct reach: with four ids, 0 to 2 pick an entry and
    // 3 falls through. A picked -1 yields the null element.
    if (selector >= 0 && size_t(selector) + 1 < m_multiIds.size()) return ListElement(m_multiIds[size_t(selector)]);
    const auto first = std::find_if(m_multiIds.begin(), m_multiIds.end(), [](int32_t id) { return id != -1; });
    return first != m_multiIds.end() ? ListElement(*first) : NullMapElementType;
}

// READY with visible false means hidden; MISSING means there is no domain to ask although a first
// variable is set. The second test runs only after a first one has passed.
const DataStatus* MapElementType::VariableTest(bool& visible, const VarDomain* vars,
                                               const ConfigProvider* provider) const {
    visible = false;
    if (vars == nullptr) {
        if (m_var != -1 || m_varBit != -1) return &DataStatus::MISSING;
        visible = true;
        return &DataStatus::READY;
    }
    int32_t selector;
    if (m_var != -1) {
        selector = GetPlayerVarInt(*vars, provider, m_var);
    } else if (m_varBit != -1) {
        selector = GetPlayerVarBitInt(*vars, provider, m_varBit);
    } else {
        visible = true;
        return &DataStatus::READY;
    }
    // Without variants the range alone decides, both ends included. A selector that reaches a
    // variant directly skips the range and needs only an id other than -1.
    if (m_multiIds.empty()) {
        if (selector < m_test1Min || selector > m_test1Max) return &DataStatus::READY;
    } else if (selector >= 0 && size_t(selector) + 1 < m_multiIds.size()) {
        if (m_multiIds[size_t(selector)] == -1) return &DataStatus::READY;
    } else {
        if (m_multiIds.back() == -1) return &DataStatus::READY;
        // Beyond the direct entries the range counts only when neither bound is -1: with 1 to 5, a
        // selector of 6 hides the element.
        if (m_test1Min != -1 && m_test1Max != -1 && (selector < m_test1Min || selector > m_test1Max)) {
            return &DataStatus::READY;
        }
    }
    int32_t second;
    if (m_test2Var != -1) {
        second = GetPlayerVarInt(*vars, provider, m_test2Var);
    } else if (m_test2VarBit != -1) {
        second = GetPlayerVarBitInt(*vars, provider, m_test2VarBit);
    } else {
        visible = true;
        return &DataStatus::READY;
    }
    // Both ends count as inside; a minimum above the maximum never shows.
    visible = m_test2Min <= second && second <= m_test2Max;
    return &DataStatus::READY;
}

// A request for the alternative falls back to the main sprite when the record has none.
const ConfigSprites::Sprite& MapElementType::GetSprite(graphics::MW7Core& core, bool alternative) {
    const int32_t id = alternative && m_alternativeSpriteId != -1 ? m_alternativeSpriteId : m_spriteId;
    if (id == -1 || m_list == nullptr) return ConfigSprites::Null();
    return static_cast<MapElementTypeList*>(m_list)->GetSprite(core, id, false);
}

// No fallback here: without a flash sprite the result is the null sprite, not the main one.
const ConfigSprites::Sprite& MapElementType::GetFlashSprite(graphics::MW7Core& core) {
    if (m_flashSpriteId == -1 || m_list == nullptr) return ConfigSprites::Null();
    return static_cast<MapElementTypeList*>(m_list)->GetSprite(core, m_flashSpriteId, false);
}

}  // namespace tvk::game
