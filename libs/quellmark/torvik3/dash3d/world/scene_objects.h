#pragma once
// The objects the classic world scene holds on its tiles: walls, wall
// decorations, ground decorations, object stacks and the sprites (locations
// and moving entities, which may cover several tiles), and the tile record
// itself. Each carries its 64-bit entity type code and the builder's info
// word (rotation * 64 + shape, plus 256 where the location holds items).
// Fine coordinates have 128 units per tile; heights grow downward.
#include <array>
#include <cstdint>
#include <string>

#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/world/entity_highlight.h"
#include "quellmark/torvik3/jstring/grid_rect.h"
#include "tvl/containers/shared_ptr_list.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class Ground;
class QuickGround;

// Edge mask bits of walls and wall decorations.
constexpr int32_t EDGE_WEST = 1, EDGE_NORTH = 2, EDGE_EAST = 4, EDGE_SOUTH = 8;
constexpr int32_t CORNER_NORTHWEST = 16, CORNER_NORTHEAST = 32, CORNER_SOUTHEAST = 64, CORNER_SOUTHWEST = 128;
// A wall decoration across the tile's diagonal.
constexpr int32_t DECOR_DIAGONAL = 256;

struct Wall {
    int32_t m_y = 0, m_x = 0, m_z = 0;
    int32_t m_type1 = 0, m_type2 = 0;  // edge masks of model 1 and model 2
    int32_t m_info = 0;
    shared_ptr<ModelSource> m_model1, m_model2;
    long long m_typeCode = 0;
    EntityHighlight m_highlight;
};

struct Decor {
    int32_t m_y = 0, m_x = 0, m_z = 0;
    int32_t m_type = 0;   // an edge mask, or DECOR_DIAGONAL
    int32_t m_angle = 0;  // rotation 0 to 3 of a diagonal decoration
    int32_t m_xOffset = 0, m_zOffset = 0;  // added to x and z when model 1 is drawn
    shared_ptr<ModelSource> m_model1, m_model2;
    long long m_typeCode = 0;
    int32_t m_info = 0;
    EntityHighlight m_highlight;
};

struct GroundDecor {
    int32_t m_y = 0, m_x = 0, m_z = 0;
    shared_ptr<ModelSource> m_model;
    long long m_typeCode = 0;
    int32_t m_info = 0;
    EntityHighlight m_highlight;
};

// The object stack of a tile: up to three models, first drawn lowest.
struct GroundObject {
    int32_t m_y = 0, m_x = 0, m_z = 0;
    shared_ptr<ModelSource> m_model1, m_model2, m_model3;
    long long m_typeCode = 0;
    int32_t m_height = 0;  // the surface it rests on; 0 on bare ground
    EntityHighlight m_highlight;
};

// A location or a moving entity; a multi-tile one is held by every tile of
// its footprint.
struct Sprite {
    int32_t m_level = 0, m_y = 0, m_x = 0, m_z = 0;
    GridRect m_rect;  // x, z (in y), width, length
    shared_ptr<ModelSource> m_model;
    int32_t m_angle = 0;
    int32_t m_minTileX = 0, m_maxTileX = 0, m_minTileZ = 0, m_maxTileZ = 0;  // inclusive
    int32_t m_distance = 0;
    int32_t m_cycle = 0;
    long long m_typeCode = 0;
    int32_t m_info = 0;
    EntityHighlight m_highlight;
};

// Span bits of an object on a tile: where it continues.
constexpr int32_t SPAN_WEST = 1, SPAN_NORTH = 2, SPAN_EAST = 4, SPAN_SOUTH = 8;

class Square : public Linkable<Square> {
public:
    static constexpr int MAX_SPRITES = 5;

    Square(int32_t level, int32_t x, int32_t z) : m_level(level), m_x(x), m_z(z), m_groundLevel(level) {}

    // No wall, decoration, ground decoration, object, object stack or ground.
    bool IsEmpty() const;
    // The tile's own highlight, else the first of its object stack, wall
    // decoration, wall and ground decoration that has one; null for none.
    const EntityHighlight* GetTileHighlightData() const;
    bool DebugSprok() const;
    std::string Debug1() const;
    std::string Debug2() const;

    int32_t m_level;
    int32_t m_x, m_z;
    int32_t m_groundLevel;  // whose vertex heights the ground uses; kept on a push-down
    shared_ptr<QuickGround> m_quickGround;
    shared_ptr<Ground> m_ground;
    shared_ptr<Wall> m_wall;
    shared_ptr<Decor> m_decor;
    shared_ptr<GroundDecor> m_groundDecor;
    shared_ptr<GroundObject> m_objStack;
    EntityHighlight m_tileHighlight;
    int32_t m_spriteCount = 0;
    std::array<shared_ptr<Sprite>, MAX_SPRITES> m_sprites;
    std::array<int32_t, MAX_SPRITES> m_spriteSpans{};
    int32_t m_spanUnion = 0;
    int32_t m_layer = 0;
    bool m_drawPre = false, m_drawPost = false, m_drawSprites = false;
    int32_t m_midMask = 0, m_midDepth = 0, m_midBack = 0, m_postMask = 0;
    shared_ptr<Square> m_bridge;  // drawn underneath after a push-down
};

}  // namespace tvk::quellmark::dash3d
