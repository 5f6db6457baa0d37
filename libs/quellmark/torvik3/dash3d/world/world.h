#pragma once
// The classic world scene: a box of tiles, several levels high, each tile
// holding its ground, at most one wall, wall decoration, ground decoration
// and object stack, and up to five locations or moving entities. The map
// builder fills it when a region is built, the client's scene pass adds the
// frame's moving entities and removes them after drawing, and picking,
// highlights and the minimap read it. Adding to a full tile or outside the
// box returns false; lookups of missing tiles or objects return empty
// results; removing missing objects does nothing.
//
// The camera, frame and ground-click state is static, shared by every
// instance. Logic thread only.
#include <cstdint>
#include <optional>

#include "quellmark/torvik3/dash3d/world/scene_objects.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d {

class Pix3D;

class world {
public:
    static constexpr int MAX_DYNAMIC_SPRITES = 5000;
    static constexpr int SPRITE_SCRATCH = 100;
    static constexpr int ENTITY_DRAW_ORDER = 10000;
    static constexpr int LEVELS_WITH_OCCLUDERS = 4;
    // The follow camera's pitch limits.
    static constexpr int FOLLOW_CAMERA_LOWEST_RELATIVEANGLE_X = 128;
    static constexpr int FOLLOW_CAMERA_HIGHEST_RELATIVEANGLE_X = 383;

    // heights is the builder's vertex height array of levels x (sizeX + 1) x
    // (sizeZ + 1), read and never written; pix3D (may be null) is given the
    // draw distance as its render depth.
    world(int32_t levels, int32_t sizeX, int32_t sizeZ, int32_t drawDistance, const Array<int32_t>& heights,
          Pix3D* pix3D);
    ~world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    static int ClampPitchAngle(int angle);

    // Empties every tile slot and releases the frame's moving entities.
    void ResetMap();
    // The teardown step before the world goes.
    void ResetAll();
    void ResetMapArea(int32_t x, int32_t z, int32_t width, int32_t length, int32_t level);
    // On every level, the object count of each tile of the rectangle to 0
    // (slots and spans stay as they are).
    void ResetSprites(int32_t x, int32_t z, int32_t width, int32_t length);

    int32_t GetLevels() const { return m_levels; }
    int32_t GetSizeX() const { return m_sizeX; }
    int32_t GetSizeZ() const { return m_sizeZ; }
    int32_t GetSquareIndex(int32_t level, int32_t x, int32_t z) const { return (level * m_sizeX + x) * m_sizeZ + z; }
    int32_t GetHeightIndex(int32_t level, int32_t x, int32_t z) const {
        return (level * (m_sizeX + 1) + x) * (m_sizeZ + 1) + z;
    }
    int32_t GetGroundHeight(int32_t level, int32_t x, int32_t z) const {
        return m_heights[uint64_t(GetHeightIndex(level, x, z))];
    }
    bool Inside(int32_t level, int32_t x, int32_t z) const {
        return level >= 0 && level < m_levels && x >= 0 && x < m_sizeX && z >= 0 && z < m_sizeZ;
    }

    // Tiles. Out-of-range coordinates give no tile.
    shared_ptr<Square> GetSquare(int32_t level, int32_t x, int32_t z) const;
    void SetSquare(int32_t level, int32_t x, int32_t z, const shared_ptr<Square>& square);
    shared_ptr<Square> GetOrCreateSquare(int32_t level, int32_t x, int32_t z);
    bool IsValidSquare(int32_t level, int32_t x, int32_t z) const;
    void FillBaseLevel(int32_t level);
    void SetLayer(int32_t level, int32_t x, int32_t z, int32_t layer);
    bool GroundExists(int32_t level, int32_t x, int32_t z) const;
    // Bridges: level 1 of (x, z) and above move one level down and the
    // former level-0 tile is drawn underneath the new one.
    void PushDown(int32_t x, int32_t z);

    // Adding objects; each creates the missing tiles of its level and every
    // level below it.
    bool SetWall(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                 const shared_ptr<ModelSource>& model2, int32_t type1, int32_t type2, long long typeCode,
                 int32_t info);
    bool SetDecor(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                  const shared_ptr<ModelSource>& model2, int32_t type, int32_t angle, int32_t xOffset,
                  int32_t zOffset, long long typeCode, int32_t info);
    bool SetGroundDecor(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model,
                        long long typeCode, int32_t info);
    // The object stack of a tile (any model may be empty), resting on the
    // tallest item-holding location of the tile.
    void SetObj(int32_t level, int32_t x, int32_t z, int32_t y, const shared_ptr<ModelSource>& model1,
                long long typeCode, const shared_ptr<ModelSource>& model2, const shared_ptr<ModelSource>& model3,
                const EntityHighlight& highlight);
    bool AddScenery(int32_t level, int32_t x, int32_t z, int32_t y, int32_t width, int32_t length,
                    const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, int32_t info);
    bool SetSprite(int32_t level, int32_t tileX, int32_t tileZ, int32_t width, int32_t length, int32_t fineX,
                   int32_t fineZ, int32_t y, const shared_ptr<ModelSource>& model, int32_t angle, bool dynamic,
                   long long typeCode, int32_t info, const EntityHighlight& highlight, const GridRect& rect);
    // Moving entities of the frame, removed again by RemoveSprites.
    bool AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size,
                    const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, bool extendForward);
    bool AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size,
                    const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, bool extendForward,
                    const EntityHighlight& highlight, const GridRect& rect);
    bool AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t ignored,
                    const shared_ptr<ModelSource>& model, int32_t angle, long long typeCode, int32_t minTileX,
                    int32_t minTileZ, int32_t maxTileX, int32_t maxTileZ, const EntityHighlight& highlight,
                    const GridRect& rect);
    // Scales the tile's decoration offsets to a wall of that width (16 is
    // the standard).
    void MoveDecor(int32_t level, int32_t x, int32_t z, int32_t wallWidth);

    // Removing objects.
    void DelWall(int32_t level, int32_t x, int32_t z);
    void DelDecor(int32_t level, int32_t x, int32_t z);
    void DelGroundDecor(int32_t level, int32_t x, int32_t z);
    void DelObj(int32_t level, int32_t x, int32_t z);
    // The location whose south-west tile this is; one that merely covers
    // the tile stays.
    void DelLoc(int32_t level, int32_t x, int32_t z);
    void DelSprite(const shared_ptr<Sprite>& sprite);
    void RemoveSprites();

    // Queries.
    shared_ptr<Wall> GetWall(int32_t level, int32_t x, int32_t z) const;
    shared_ptr<Decor> GetDecor(int32_t level, int32_t x, int32_t z) const;
    shared_ptr<GroundDecor> GetGroundDecor(int32_t level, int32_t x, int32_t z) const;
    // The ground decoration: the object of location layer 3, as the location
    // changes address it (GetWall, GetDecor, GetScene, GetGd by layer).
    shared_ptr<GroundDecor> GetGd(int32_t level, int32_t x, int32_t z) const { return GetGroundDecor(level, x, z); }
    shared_ptr<GroundObject> GetObjStack(int32_t level, int32_t x, int32_t z) const;
    // The first location of the tile whose south-west tile it is.
    shared_ptr<Sprite> GetScene(int32_t level, int32_t x, int32_t z) const;
    long long WallType(int32_t level, int32_t x, int32_t z) const;
    long long DecorType(int32_t level, int32_t x, int32_t z) const;
    long long GdType(int32_t level, int32_t x, int32_t z) const;
    long long SceneType(int32_t level, int32_t x, int32_t z) const;
    // The low 8 bits of the info word of the tile's object with that type
    // code (wall, decoration, ground decoration, then the sprites); -1 none.
    int32_t TypeCode2(int32_t level, int32_t x, int32_t z, long long typeCode) const;
    // The layer of the tile's location with that id: wall decoration first,
    // then wall, ground decoration, scene location.
    std::optional<int32_t> GetLocLayer(int32_t level, int32_t x, int32_t z, int32_t id) const;
    int32_t GetTableHeightOnTile(int32_t level, int32_t x, int32_t z) const;
    int32_t GetTileAvgY(const vd2lib::CoordGrid& coord) const;
    int32_t GetTileAvgYDif(const vd2lib::CoordGrid& a, const vd2lib::CoordGrid& b) const {
        return GetTileAvgY(a) - GetTileAvgY(b);
    }
    static int32_t GetGroundHeightAtFinePos(int32_t level, int32_t fineX, int32_t fineZ);
    int32_t GetDrawDistance() const { return m_drawDistanceRange; }
    void SetDrawDistance(int32_t distance) { m_drawDistanceRange = distance; }
    int32_t GetDynamicSpriteCount() const { return m_dynamicSpriteCount; }
    int32_t GetMinLevel() const { return m_minLevel; }

    // Tile highlights.
    bool SetTileHighlight(int32_t level, int32_t x, int32_t z, const EntityHighlight& highlight);
    const EntityHighlight* GetHighlightOnTile(int32_t level, int32_t x, int32_t z) const;

    // Ground clicks: the renderers resolve the ground point under the mouse.
    static bool RequestGroundCoordsForOp(int32_t level, int32_t screenX, int32_t screenY, bool executeOp);
    static bool HasValidGroundOpToExecute() { return m_groundX != -1 && m_executeGroundOp; }
    static void RequestExecuteGroundOp() { m_executeGroundOp = true; }
    static void ResetGroundOp() {
        m_groundX = -1;
        m_executeGroundOp = false;
    }
    static void SetMaxGroundPickingLevel(int32_t level) { m_groundPickingLevel = level; }

    static int32_t m_cameraSinX;
    static int32_t m_cameraCosX;
    static int32_t m_cameraSinY;
    static int32_t m_cameraCosY;
    static bool m_lowMem;

    static bool m_click;
    static bool m_executeGroundOp;
    static int32_t m_clickLev, m_clickX, m_clickY;
    static int32_t m_groundX, m_groundY, m_groundZ;
    static int32_t m_mouseoverGroundX, m_mouseoverGroundY, m_mouseoverGroundZ;
    static int32_t m_groundPickingLevel;

private:
    void CreateDown(int32_t level, int32_t x, int32_t z);
    Square* Find(int32_t level, int32_t x, int32_t z) const;

    Array<shared_ptr<Sprite>> m_spriteScratch;
    int32_t m_levels, m_sizeX, m_sizeZ;
    Array<shared_ptr<Square>> m_squares;
    const Array<int32_t>& m_heights;
    int32_t m_minLevel = 0;
    int32_t m_dynamicSpriteCount = 0;
    Array<shared_ptr<Sprite>> m_dynamicSprites;
    Array<int32_t> m_groundOcclusionCycle;
    int32_t m_drawDistanceRange = 25;
    Pix3D* m_pix3D = nullptr;
};

}  // namespace tvk::quellmark::dash3d
