/*
 * Keeps the scene as one flat array of shared tile slots, and adds, finds and removes the walls,
 * decorations, scenery, object stacks and moving entities that stand on them. Queries of a tile's
 * contents go through Find, which turns coordinates outside the box into null. Scenery and moving
 * entities both end in SetSprite, which shares one object among all the tiles it covers, and
 * DelSprite undoes that. Moving entities are also listed apart so that RemoveSprites can clear
 * them; without that call they pile up from frame to frame. Camera, rasteriser and click state is
 * static, so a second world shares it.
 */
#include "quellmark/torvik3/dash3d/world/world.h"

#include <algorithm>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"

namespace tvk::quellmark::dash3d {

// A level camera until the first frame sets its angles.
int32_t world::m_cameraSinX = 0;
// The cosine of a level camera is 1, held here as 65536: these sines and cosines are fixed-point
// numbers with 16 fraction bits.
int32_t world::m_cameraCosX = 65536;
int32_t world::m_cameraSinY = 0;
int32_t world::m_cameraCosY = 65536;
bool world::m_lowMem = false;
Pix3D* world::m_pix3D = nullptr;
int32_t world::m_drawDistanceRange = world::MIN_DRAW_DISTANCE;
int32_t world::m_cx = 0;
int32_t world::m_cy = 0;
int32_t world::m_cz = 0;
int32_t world::m_gx = 0;
int32_t world::m_gz = 0;
int32_t world::m_maxLevel = 3;
int32_t world::m_cycleNo = 0;

bool world::m_click = false;
bool world::m_executeGroundOp = false;
int32_t world::m_clickLev = 0;
int32_t world::m_clickX = 0;
int32_t world::m_clickY = 0;
// -1 in m_groundX means that no ground point has been resolved. HasValidGroundOpToExecute looks at
// X alone, so clearing X is enough to cancel a pending point.
int32_t world::m_groundX = -1;
int32_t world::m_groundY = -1;
int32_t world::m_groundZ = -1;
int32_t world::m_mouseoverGroundX = -1;
int32_t world::m_mouseoverGroundY = -1;
int32_t world::m_mouseoverGroundZ = -1;
math::Vector3T<int32_t> world::m_mouseoverGroundFine{0, 0, 0};
HeptarModelLitRenderer* world::m_modelLitRendererMw7 = nullptr;
int32_t world::m_groundPickingLevel = 3;

using MPH = MousePickingHelper;

// The height array is kept by reference, not copied, so it must outlive the world. The sizes are
// widened to 64 bits before they are multiplied, so the products cannot overflow 32 bits.
world::world(int32_t levels, int32_t sizeX, int32_t sizeZ, int32_t drawDistance, const Array<int32_t>& heights,
             Pix3D* pix3D)
    : m_spriteScratch(SPRITE_SCRATCH),
      m_levels(levels),
      m_sizeX(sizeX),
      m_sizeZ(sizeZ),
      m_squares(uint64_t(levels) * uint64_t(sizeX) * uint64_t(sizeZ)),
      m_heights(heights),
      m_dynamicSprites(MAX_DYNAMIC_SPRITES),
      m_groundOcclusionCycle(uint64_t(levels) * uint64_t(sizeX + 1) * uint64_t(sizeZ + 1)) {
    // One block of 500 entries per level, 2000 in all. GetOccluder finds entry 7 of level 2 at 2 *
    // 500 + 7 = 1007.
    m_occluders = Array<Occlude>(uint64_t(LEVELS_WITH_OCCLUDERS) * OCCLUDERS_PER_LEVEL);
    m_entityDrawOrder.reserve(ENTITY_DRAW_ORDER);
    m_deferredHighlights.reserve(DEFERRED_HIGHLIGHTS);
    // Draw distance and rasteriser are static: the world made last sets them for every instance.
    // m_ownPix3D remembers which rasteriser came from this one, for the destructor to compare.
    m_drawDistanceRange = drawDistance;
    m_pix3D = pix3D;
    m_ownPix3D = pix3D;
    if (m_pix3D) m_pix3D->CalculateRenderDepth(drawDistance);
    ResetMap();
}

// Another world may have installed its own rasteriser since this one was made. The comparison with
// m_ownPix3D leaves that one in place.
world::~world() {
    ResetMap();
    ResetAll();
    // The rasteriser may go with the world; nothing may reach it afterwards.
    if (m_pix3D == m_ownPix3D) m_pix3D = nullptr;
}

int world::ClampPitchAngle(int angle) {
    return std::clamp(angle, FOLLOW_CAMERA_LOWEST_RELATIVEANGLE_X, FOLLOW_CAMERA_HIGHEST_RELATIVEANGLE_X);
}

// Also runs from the constructor and the destructor. When the shared version-7 renderer is set its
// map is reset too, so making or destroying any world affects that renderer.
void world::ResetMap() {
    // Most of a build area's squares are empty; only the made ones are let go.
    for (shared_ptr<Square>& square : m_squares)
        if (square) square.reset();
    // A moving entity is held both by its tiles and by this list, so both must let go before it is
    // freed. Slots from the count upwards are already empty.
    for (int32_t i = 0; i < m_dynamicSpriteCount; ++i) m_dynamicSprites[uint64_t(i)].reset();
    m_dynamicSpriteCount = 0;
    for (shared_ptr<Sprite>& s : m_spriteScratch) s.reset();
    m_occluderCounts.fill(0);
    m_activeOccluderCount = 0;
    if (m_modelLitRendererMw7 != nullptr) m_modelLitRendererMw7->ResetMap();
}

// Drops whole tiles on one level, skipping coordinates outside the box. An object that also covers
// tiles beyond the rectangle stays on those, and moving entities stay in the frame's list.
void world::ResetMapArea(int32_t x, int32_t z, int32_t width, int32_t length, int32_t level) {
    for (int32_t i = x; i < x + width; ++i)
        for (int32_t j = z; j < z + length; ++j)
            if (Inside(level, i, j)) m_squares[uint64_t(GetSquareIndex(level, i, j))].reset();
}

void world::ResetSprites(int32_t x, int32_t z, int32_t width, int32_t length) {
    for (int32_t level = 0; level < m_levels; ++level)
        for (int32_t i = x; i < x + width; ++i)
            for (int32_t j = z; j < z + length; ++j)
                if (Square* s = Find(level, i, j)) s->m_spriteCount = 0;
}

// The pointer does not own the tile: it is good only until the slot is reset or replaced.
// GetSquare returns a shared reference for callers that must keep the tile alive.
Square* world::Find(int32_t level, int32_t x, int32_t z) const {
    if (!Inside(level, x, z)) return nullptr;
    return m_squares[uint64_t(GetSquareIndex(level, x, z))].get();
}

shared_ptr<Square> world::GetSquare(int32_t level, int32_t x, int32_t z) const {
    if (!Inside(level, x, z)) return {};
    return m_squares[uint64_t(GetSquareIndex(level, x, z))];
}

// Replaces the slot without touching the level stored in the tile itself; a null square empties
// the slot.
void world::SetSquare(int32_t level, int32_t x, int32_t z, const shared_ptr<Square>& square) {
    if (Inside(level, x, z)) m_squares[uint64_t(GetSquareIndex(level, x, z))] = square;
}

shared_ptr<Square> world::GetOrCreateSquare(int32_t level, int32_t x, int32_t z) {
    if (!Inside(level, x, z)) return {};
    // A reference to the slot, so that the new tile lands in the array and not in a local copy.
    shared_ptr<Square>& slot = m_squares[uint64_t(GetSquareIndex(level, x, z))];
    if (!slot) slot = make_shared<Square>(level, x, z);
    return slot;
}

bool world::IsValidSquare(int32_t level, int32_t x, int32_t z) const { return Find(level, x, z) != nullptr; }

// Fills the column from the level down to 0, keeping tiles that exist. After this call Find cannot
// return null for an inside position, which is why SetWall, SetDecor and SetSprite use its result
// unchecked.
void world::CreateDown(int32_t level, int32_t x, int32_t z) {
    for (int32_t l = level; l >= 0; --l) GetOrCreateSquare(l, x, z);
}

// Tiles already present on the level are kept with their contents; only gaps are filled.
void world::FillBaseLevel(int32_t level) {
    m_minLevel = level;
    for (int32_t x = 0; x < m_sizeX; ++x)
        for (int32_t z = 0; z < m_sizeZ; ++z) GetOrCreateSquare(level, x, z);
}

void world::SetLayer(int32_t level, int32_t x, int32_t z, int32_t layer) {
    if (Square* s = Find(level, x, z)) s->m_layer = layer;
}

bool world::GroundExists(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s && (s->m_ground || s->m_quickGround);
}

void world::PushDown(int32_t x, int32_t z) {
    if (!Inside(0, x, z)) return;
    // Held here because the first turn of the loop overwrites slot 0, which may own the last
    // reference to the old ground tile.
    const shared_ptr<Square> former = GetSquare(0, x, z);
    for (int32_t l = 0; l + 1 < m_levels; ++l) {
        shared_ptr<Square> above = GetSquare(l + 1, x, z);
        m_squares[uint64_t(GetSquareIndex(l, x, z))] = above;
        if (!above) continue;
        // The tile's own level has to follow its slot. With four levels, the tiles of levels 1, 2
        // and 3 end up in slots 0, 1 and 2.
        --above->m_level;
        for (int32_t i = 0; i < above->m_spriteCount; ++i) {
            Sprite* s = above->m_sprites[size_t(i)].get();
            // A location spanning several tiles is one shared object, so its level is lowered only
            // from its south-west tile. Pushing down all four tiles of a 2 x 2 location therefore
            // lowers it once, not four times. DelSprite later relies on this level to find the
            // tiles.
            if (s && MPH::IsLocTypecode(s->m_typeCode) && s->m_minTileX == x && s->m_minTileZ == z) --s->m_level;
        }
    }
    // Level 1 may have had no tile here, which leaves slot 0 empty, so a tile is made if needed to
    // carry the bridge.
    GetOrCreateSquare(0, x, z)->m_bridge = former;
    // The loop copied the top tile one slot down, so the top slot still refers to the same tile
    // and must be emptied.
    m_squares[uint64_t(GetSquareIndex(m_levels - 1, x, z))].reset();
}

namespace {

// A new scene object standing at the centre of tile (x, z), at height y.
template <class Object>
shared_ptr<Object> MakeAtTileCentre(int32_t x, int32_t z, int32_t y, long long typeCode) {
    auto object = make_shared<Object>();
    // A tile is 128 fine units wide, so the centre of tile 3 is 3 * 128 + 64 = 448.
    object->m_x = x * 128 + 64;
    object->m_z = z * 128 + 64;
    object->m_y = y;
    object->m_typeCode = typeCode;
    return object;
}

// A wall or a decoration: one or two models on the edges of a tile.
template <class Edge>
shared_ptr<Edge> MakeEdgeObject(int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                                const shared_ptr<ModelSource>& model2, long long typeCode, int32_t info) {
    auto edge = MakeAtTileCentre<Edge>(x, z, y, typeCode);
    edge->m_model1 = model1;
    edge->m_model2 = model2;
    edge->m_info = info;
    return edge;
}

}  // namespace

bool world::SetWall(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                    const shared_ptr<ModelSource>& model2, int32_t type1, int32_t type2, long long typeCode,
                    int32_t info) {
    // Either model is enough for a wall, whereas SetDecor insists on the first. All checks come
    // before any tile is made, so a refused call changes nothing.
    if (!model1 && !model2) return false;
    if (!Inside(level, x, z)) return false;
    auto wall = MakeEdgeObject<Wall>(x, z, y, model1, model2, typeCode, info);
    wall->m_type1 = type1;
    wall->m_type2 = type2;
    CreateDown(level, x, z);
    Find(level, x, z)->m_wall = wall;
    return true;
}

bool world::SetDecor(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                     const shared_ptr<ModelSource>& model2, int32_t type, int32_t angle, int32_t xOffset,
                     int32_t zOffset, long long typeCode, int32_t info) {
    if (!model1 || !Inside(level, x, z)) return false;
    auto decor = MakeEdgeObject<Decor>(x, z, y, model1, model2, typeCode, info);
    decor->m_type = type;
    decor->m_angle = angle;
    decor->m_xOffset = xOffset;
    decor->m_zOffset = zOffset;
    CreateDown(level, x, z);
    Find(level, x, z)->m_decor = decor;
    return true;
}

bool world::SetGroundDecor(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model,
                           long long typeCode, int32_t info) {
    if (!model || !Inside(level, x, z)) return false;
    auto gd = MakeAtTileCentre<GroundDecor>(x, z, y, typeCode);
    gd->m_model = model;
    gd->m_info = info;
    // Replaces any earlier ground decoration. Only the tile of this level is made, not the column
    // beneath it.
    GetOrCreateSquare(level, x, z)->m_groundDecor = gd;
    return true;
}

void world::SetObj(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                   long long typeCode, const shared_ptr<ModelSource>& model2, const shared_ptr<ModelSource>& model3,
                   const EntityHighlight& highlight) {
    if (!Inside(level, x, z)) return;
    auto obj = MakeAtTileCentre<GroundObject>(x, z, y, typeCode);
    obj->m_model1 = model1;
    obj->m_model2 = model2;
    obj->m_model3 = model3;
    obj->m_highlight = highlight;
    // The height is taken once, now. Scenery added to or removed from the tile later does not move
    // the stack, so the scenery has to be placed first.
    obj->m_height = GetTableHeightOnTile(level, x, z);
    GetOrCreateSquare(level, x, z)->m_objStack = obj;
}

bool world::AddScenery(int32_t level, int32_t x, int32_t z, int32_t y, int32_t width, int32_t length,
                       const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, int32_t info) {
    // Having no model counts as success: nothing is added, and the caller does not see it as a
    // full tile.
    if (!model) return true;
    // The fine position is the middle of the footprint. A 2 x 1 location at tile (10, 20) stands
    // at x = 1280 + 128 = 1408 and z = 2560 + 64 = 2624.
    return SetSprite(level, x, z, width, length, x * 128 + width * 64, z * 128 + length * 64, y, model, angle, false,
                     typeCode, info, EntityHighlight(), GridRect(x, z, width, length));
}

// Works in two passes: the first checks every covered tile, the second stores the object. A single
// full or outside tile thus refuses the whole object before any tile has been changed.
bool world::SetSprite(int32_t level, int32_t tileX, int32_t tileZ, int32_t width, int32_t length, int32_t fineX,
                      int32_t fineZ, int32_t y, const shared_ptr<ModelSource>& model, int32_t angle, bool dynamic,
                      long long typeCode, int32_t info, const EntityHighlight& highlight, const GridRect& rect) {
    if (level < 0 || level >= m_levels) return false;
    // Both ends are inclusive: tileX 10 with width 2 covers tiles 10 and 11.
    const int32_t maxX = tileX + width - 1, maxZ = tileZ + length - 1;
    for (int32_t i = tileX; i <= maxX; ++i)
        for (int32_t j = tileZ; j <= maxZ; ++j) {
            if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return false;
            const Square* s = Find(level, i, j);
            if (s && s->m_spriteCount >= Square::MAX_SPRITES) return false;
        }
    // Tested before anything is stored, since an entity placed on tiles but missing from the list
    // would never be taken off by RemoveSprites.
    if (dynamic && m_dynamicSpriteCount >= MAX_DYNAMIC_SPRITES) return false;
    auto sprite = make_shared<Sprite>();
    sprite->m_typeCode = typeCode;
    sprite->m_info = info;
    sprite->m_level = level;
    sprite->m_x = fineX;
    sprite->m_z = fineZ;
    sprite->m_y = y;
    sprite->m_rect = rect;
    sprite->m_model = model;
    sprite->m_angle = angle;
    sprite->m_minTileX = tileX;
    sprite->m_maxTileX = maxX;
    sprite->m_minTileZ = tileZ;
    sprite->m_maxTileZ = maxZ;
    sprite->m_highlight = highlight;
    for (int32_t i = tileX; i <= maxX; ++i)
        for (int32_t j = tileZ; j <= maxZ; ++j) {
            // The span bits name the sides on which the object goes on into a neighbouring tile.
            // For a 2 x 2 object at (10, 20), tile (10, 20) gets east and north, tile (11, 21)
            // gets west and south; a 1 x 1 object gets 0.
            const int32_t span = (i > tileX ? SPAN_WEST : 0) | (i < maxX ? SPAN_EAST : 0) |
                                 (j > tileZ ? SPAN_SOUTH : 0) | (j < maxZ ? SPAN_NORTH : 0);
            CreateDown(level, i, j);
            Square* s = Find(level, i, j);
            // Object and span share one index, and the first pass has made sure that a slot is
            // free.
            s->m_sprites[size_t(s->m_spriteCount)] = sprite;
            s->m_spriteSpans[size_t(s->m_spriteCount)] = span;
            s->m_spanUnion |= span;
            ++s->m_spriteCount;
        }
    if (dynamic) m_dynamicSprites[uint64_t(m_dynamicSpriteCount++)] = sprite;
    return true;
}

bool world::AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size,
                       const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, bool extendForward) {
    return AddDynamic(level, x, z, y, size, model, angle, typeCode, extendForward, EntityHighlight(), GridRect());
}

bool world::AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size,
                       const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, bool extendForward,
                       const EntityHighlight& highlight, const GridRect& rect) {
    if (!model) return true;
    int32_t minX = x - size, maxX = x + size, minZ = z - size, maxZ = z + size;
    if (extendForward) {
        // The angle runs over 2048 units a turn, and the side faced grows by one tile. The ranges
        // overlap, so a diagonal grows two sides: 512 extends only towards lower x, while 768
        // extends towards lower x and higher z.
        if (angle > 128 && angle < 896) minX -= 128;
        if (angle > 640 && angle < 1408) maxZ += 128;
        if (angle > 1152 && angle < 1920) maxX += 128;
        if (angle < 384 || angle > 1664) minZ -= 128;
    }
    // Fine units become tiles. With x = 6464 and size 60 the range 6404 to 6524 gives tile 50
    // alone; extended at angle 512 it starts at 6276, so tiles 49 and 50 are covered.
    const int32_t tx0 = minX / 128, tx1 = maxX / 128, tz0 = minZ / 128, tz1 = maxZ / 128;
    return SetSprite(level, tx0, tz0, tx1 - tx0 + 1, tz1 - tz0 + 1, x, z, y, model, angle, true, typeCode, 0,
                     highlight, rect);
}

// Here the caller gives the inclusive tile bounds, and the unnamed size plays no part. x and z set
// only where the model stands, and are not checked against those tiles.
bool world::AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t, const shared_ptr<ModelSource>& model,
                       int32_t angle, long long typeCode, int32_t minTileX, int32_t minTileZ, int32_t maxTileX,
                       int32_t maxTileZ, const EntityHighlight& highlight, const GridRect& rect) {
    if (!model) return true;
    return SetSprite(level, minTileX, minTileZ, maxTileX - minTileX + 1, maxTileZ - minTileZ + 1, x, z, y, model,
                     angle, true, typeCode, 0, highlight, rect);
}

void world::MoveDecor(int32_t level, int32_t x, int32_t z, int32_t wallWidth) {
    Square* s = Find(level, x, z);
    if (!s || !s->m_decor) return;
    Decor& d = *s->m_decor;
    // Scales in place, so a second call scales the already scaled offset. An offset of 16 with a
    // wall width of 8 becomes 8; the integer division drops any fraction.
    d.m_xOffset = wallWidth * d.m_xOffset / 16;
    d.m_zOffset = wallWidth * d.m_zOffset / 16;
}

void world::DelWall(int32_t level, int32_t x, int32_t z) {
    if (Square* s = Find(level, x, z)) s->m_wall.reset();
}

void world::DelDecor(int32_t level, int32_t x, int32_t z) {
    if (Square* s = Find(level, x, z)) s->m_decor.reset();
}

void world::DelGroundDecor(int32_t level, int32_t x, int32_t z) {
    if (Square* s = Find(level, x, z)) s->m_groundDecor.reset();
}

void world::DelObj(int32_t level, int32_t x, int32_t z) {
    if (Square* s = Find(level, x, z)) s->m_objStack.reset();
}

void world::DelLoc(int32_t level, int32_t x, int32_t z) {
    if (const shared_ptr<Sprite> loc = GetScene(level, x, z)) DelSprite(loc);
}

// Finds the tiles through the level and tile bounds stored in the object, so these must still
// match where it was placed. A moving entity removed this way stays in the frame's list until
// RemoveSprites or ResetMap.
void world::DelSprite(const shared_ptr<Sprite>& sprite) {
    if (!sprite) return;
    const shared_ptr<Sprite> keep = sprite;  // the tiles may hold the last references
    for (int32_t i = keep->m_minTileX; i <= keep->m_maxTileX; ++i)
        for (int32_t j = keep->m_minTileZ; j <= keep->m_maxTileZ; ++j) {
            Square* s = Find(keep->m_level, i, j);
            if (!s) continue;
            for (int32_t k = 0; k < s->m_spriteCount; ++k) {
                if (s->m_sprites[size_t(k)].get() != keep.get()) continue;
                // The later entries move down one place, so the used slots stay contiguous and in
                // order, with spans still beside their objects. The vacated last slot is then
                // reset, or it would keep an object alive.
                --s->m_spriteCount;
                for (int32_t m = k; m < s->m_spriteCount; ++m) {
                    s->m_sprites[size_t(m)] = s->m_sprites[size_t(m + 1)];
                    s->m_spriteSpans[size_t(m)] = s->m_spriteSpans[size_t(m + 1)];
                }
                s->m_sprites[size_t(s->m_spriteCount)].reset();
                break;
            }
            // A bit may come from several objects, so it cannot simply be taken out of the union;
            // the union is rebuilt from the spans that remain.
            s->m_spanUnion = 0;
            for (int32_t k = 0; k < s->m_spriteCount; ++k) s->m_spanUnion |= s->m_spriteSpans[size_t(k)];
        }
}

// The list slot is reset only after DelSprite, which reads the object through that very reference.
// Scenery is not in the list and stays.
void world::RemoveSprites() {
    for (int32_t i = 0; i < m_dynamicSpriteCount; ++i) {
        shared_ptr<Sprite>& s = m_dynamicSprites[uint64_t(i)];
        DelSprite(s);
        s.reset();
    }
    m_dynamicSpriteCount = 0;
}

shared_ptr<Wall> world::GetWall(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s ? s->m_wall : shared_ptr<Wall>();
}

shared_ptr<Decor> world::GetDecor(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s ? s->m_decor : shared_ptr<Decor>();
}

shared_ptr<GroundDecor> world::GetGroundDecor(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s ? s->m_groundDecor : shared_ptr<GroundDecor>();
}

shared_ptr<GroundObject> world::GetObjStack(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s ? s->m_objStack : shared_ptr<GroundObject>();
}

shared_ptr<Sprite> world::GetScene(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    if (!s) return {};
    for (int32_t i = 0; i < s->m_spriteCount; ++i) {
        const shared_ptr<Sprite>& sprite = s->m_sprites[size_t(i)];
        // A 2 x 2 location at (10, 20) is found from (10, 20) but not from (11, 20), although that
        // tile holds it too.
        if (sprite && MPH::IsLocTypecode(sprite->m_typeCode) && sprite->m_minTileX == x && sprite->m_minTileZ == z)
            return sprite;
    }
    return {};
}

// 0 stands for no tile or no wall, so a wall whose type code is 0 cannot be told apart from none;
// DecorType, GdType and SceneType work the same way.
long long world::WallType(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s && s->m_wall ? s->m_wall->m_typeCode : 0;
}

long long world::DecorType(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s && s->m_decor ? s->m_decor->m_typeCode : 0;
}

long long world::GdType(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s && s->m_groundDecor ? s->m_groundDecor->m_typeCode : 0;
}

long long world::SceneType(int32_t level, int32_t x, int32_t z) const {
    const shared_ptr<Sprite> loc = GetScene(level, x, z);
    return loc ? loc->m_typeCode : 0;
}

int32_t world::TypeCode2(int32_t level, int32_t x, int32_t z, long long typeCode) const {
    const Square* s = Find(level, x, z);
    if (!s) return -1;
    if (s->m_wall && s->m_wall->m_typeCode == typeCode) return s->m_wall->m_info & 255;
    if (s->m_decor && s->m_decor->m_typeCode == typeCode) return s->m_decor->m_info & 255;
    if (s->m_groundDecor && s->m_groundDecor->m_typeCode == typeCode) return s->m_groundDecor->m_info & 255;
    // Unlike GetScene, this accepts any object covering the tile, whichever tile is its south-west
    // one.
    for (int32_t i = 0; i < s->m_spriteCount; ++i) {
        const Sprite* sprite = s->m_sprites[size_t(i)].get();
        if (sprite && sprite->m_typeCode == typeCode) return sprite->m_info & 255;
    }
    return -1;
}

// An id carried by both the wall and its decoration answers 1, because the decoration is tested
// first. Empty means no match, as 0 is the wall's layer.
std::optional<int32_t> world::GetLocLayer(int32_t level, int32_t x, int32_t z, int32_t id) const {
    const Square* s = Find(level, x, z);
    if (!s) return std::nullopt;
    if (s->m_decor && MPH::GetEntityIdFromTypecode(s->m_decor->m_typeCode) == id) return 1;
    if (s->m_wall && MPH::GetEntityIdFromTypecode(s->m_wall->m_typeCode) == id) return 0;
    if (s->m_groundDecor && MPH::GetEntityIdFromTypecode(s->m_groundDecor->m_typeCode) == id) return 3;
    const shared_ptr<Sprite> loc = GetScene(level, x, z);
    if (loc && MPH::GetEntityIdFromTypecode(loc->m_typeCode) == id) return 2;
    return std::nullopt;
}

int32_t world::GetTableHeightOnTile(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    if (!s) return 0;
    int32_t height = 0;
    for (int32_t i = 0; i < s->m_spriteCount; ++i) {
        const Sprite* sprite = s->m_sprites[size_t(i)].get();
        // Bit 256 of the info word marks the objects that count here. The IsLit test must stay
        // ahead of the cast below, which is unchecked.
        if (!sprite || (sprite->m_info & 256) == 0 || !sprite->m_model || !sprite->m_model->IsLit()) continue;
        ModelLit& lit = static_cast<ModelLit&>(*sprite->m_model);
        // Run before m_height is read, so that the height belongs to the model's current shape.
        lit.CalcBoundingCylinder();
        height = std::max(height, lit.m_height);
    }
    return height;
}

// Averages the four corner heights; -200, -208, -216 and -224 give -848 / 4 = -212. Nothing is
// range-checked, so the coordinate must be a tile inside this world. The extra row and column of
// heights make the last tile valid.
int32_t world::GetTileAvgY(const vd2lib::CoordGrid& c) const {
    const int32_t l = c.GetLevel(), x = c.GetX(), z = c.GetZ();
    return (GetGroundHeight(l, x, z) + GetGroundHeight(l, x + 1, z) + GetGroundHeight(l, x, z + 1) +
            GetGroundHeight(l, x + 1, z + 1)) /
           4;
}

// Being static, this cannot read the world's own m_heights; the answer comes from the ground
// builder.
int32_t world::GetGroundHeightAtFinePos(int32_t level, int32_t fineX, int32_t fineZ) {
    return ClientBuildGround::GetGroundHeightAtFinePos(level, fineX, fineZ);
}

bool world::SetTileHighlight(int32_t level, int32_t x, int32_t z, const EntityHighlight& highlight) {
    Square* s = Find(level, x, z);
    if (!s) return false;
    s->m_tileHighlight = highlight;
    return true;
}

const EntityHighlight* world::GetHighlightOnTile(int32_t level, int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    return s ? s->GetTileHighlightData() : nullptr;
}

// The result tells whether an operation was already pending before the call, even when this
// request has just replaced it.
bool world::RequestGroundCoordsForOp(int32_t level, int32_t screenX, int32_t screenY, bool executeOp) {
    const bool pending = HasValidGroundOpToExecute();
    // A plain position request must not wipe out a resolved click that is still waiting to be
    // carried out; a new click may.
    if (pending && !executeOp) return pending;
    m_click = true;
    m_executeGroundOp = executeOp;
    m_clickLev = level;
    m_clickX = screenX;
    m_clickY = screenY;
    // Forgets the previous point, so HasValidGroundOpToExecute stays false until a new one has
    // been resolved for this click.
    m_groundX = -1;
    m_groundZ = -1;
    return pending;
}

}  // namespace tvk::quellmark::dash3d
