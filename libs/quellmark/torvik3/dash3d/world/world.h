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
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "math/vector/vector3.h"
#include "quellmark/torvik3/dash3d/world/deferred_highlight.h"
#include "quellmark/torvik3/dash3d/world/scene_objects.h"
#include "quellmark/torvik3/dash3d/world/scene_renderers.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d {

class HeptarModelLitRenderer;
class ModelUnlit;
class Pix3D;

// An occluder: a wall plane of constant x (type 1) or z (type 2), or a
// floor or roof (type 4), and how the frame tests points against it.
struct Occlude {
    int32_t m_minTileX = 0, m_maxTileX = 0, m_minTileZ = 0, m_maxTileZ = 0;
    int32_t m_type = 0;
    int32_t m_fineMinX = 0, m_fineMaxX = 0, m_fineMinZ = 0, m_fineMaxZ = 0, m_fineMinY = 0, m_fineMaxY = 0;
    int32_t m_testMode = 0;
    int32_t m_slopeMinX = 0, m_slopeMaxX = 0, m_slopeMinZ = 0, m_slopeMaxZ = 0, m_slopeMinY = 0, m_slopeMaxY = 0;
};

class world {
public:
    static constexpr int MAX_DYNAMIC_SPRITES = 5000;
    static constexpr int SPRITE_SCRATCH = 100;
    // Room reserved up front for a frame's draw order and always-on-top
    // highlights; both lists go on past it on the heap.
    static constexpr int ENTITY_DRAW_ORDER = 10000;
    static constexpr int DEFERRED_HIGHLIGHTS = 1024;
    // Ground this far below the camera is drawn whatever the visibility
    // tables say.
    static constexpr int GROUND_ALWAYS_VISIBLE_BELOW = 1999;
    static constexpr int LEVELS_WITH_OCCLUDERS = 4;
    static constexpr int OCCLUDERS_PER_LEVEL = 500;
    static constexpr int MAX_ACTIVE_OCCLUDERS = 500;
    static constexpr int MIN_DRAW_DISTANCE = 25;
    static constexpr int MAX_DRAW_DISTANCE = 90;
    static constexpr int Z_CUT = 50;
    // Visibility tables: 8 pitch slices (9 for points) x 32 yaw slices of
    // the tiles and points around the camera at the largest draw distance.
    static constexpr int VIS_PITCH_SLICES = 8;
    static constexpr int VIS_YAW_SLICES = 32;
    static constexpr int VIS_TILES = 2 * MAX_DRAW_DISTANCE + 1;   // 181
    static constexpr int VIS_POINTS = 2 * MAX_DRAW_DISTANCE + 3;  // 183

    struct VisCalcParams {
        std::vector<int32_t> baseY;  // camera height above the focus per pitch slice, 9 of them
        int32_t m_rangeBelow = 0;
        int32_t m_rangeAbove = 0;
        int32_t m_viewWidth = 0;
        int32_t m_viewHeight = 0;
    };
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

    // ---- Drawing ----
    // Draw order by the camera's side of a tile (index dirX + 3 when the
    // camera is on the tile's row, + 6 north of it, + 0 south; dirX 1 on its
    // column, 2 west, 0 east): wall and decoration parts drawn before the
    // tile's locations, corner walls that wait for the locations on their
    // near side and the span bits of those, and the parts drawn last.
    static constexpr std::array<int32_t, 9> PRETAB = {19, 55, 38, 155, 255, 110, 137, 205, 76};
    static constexpr std::array<int32_t, 9> MIDTAB = {160, 192, 80, 96, 0, 144, 80, 48, 160};
    static constexpr std::array<int32_t, 9> POSTTAB = {76, 8, 137, 4, 0, 1, 38, 2, 19};
    static constexpr std::array<int32_t, 9> MIDDEP_16 = {0, 0, 2, 0, 0, 2, 1, 1, 0};
    static constexpr std::array<int32_t, 9> MIDDEP_32 = {2, 0, 0, 2, 0, 0, 0, 4, 4};
    static constexpr std::array<int32_t, 9> MIDDEP_64 = {0, 4, 4, 8, 0, 0, 8, 0, 0};
    static constexpr std::array<int32_t, 9> MIDDEP_128 = {1, 1, 0, 0, 0, 8, 0, 0, 8};

    // The camera of the next Render: clamped to the world, the draw window
    // around its tile, the draw order emptied.
    void PrepRender(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t maxLevel);
    // Draws the tiles back to front through the renderer; tiles above
    // topLevel are hidden. cycle goes to every model (its animation frame).
    void Render(SceneRenderer& renderer, int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw,
                int32_t topLevel, int32_t cycle);
    // The version-7 engine's frame (what Render does while g_usingHeptar is
    // set): ground picking with the engine's camera, every object of the
    // scene handed to m_modelLitRendererMw7 once, the demonstration light,
    // and the picked list sorted. Nothing without that renderer.
    void RenderMw7(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t cycle);
    // Every tile's objects in index order, the draw order rebuilt in
    // submission order; a multi-tile object once, from the first tile of it
    // visited.
    void SubmitAllModelsMw7(int32_t cycle);
    // The demonstration light, 32 units above the ground under the mouse,
    // while it is switched on.
    void SubmitDebugPointLight(int32_t cycle);
    // The ground under the mouse and under a pending click, through the
    // version-7 camera.
    void UpdateMousePickingHeptar(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw);
    bool GetShowDebugPointLight() const { return m_showDebugPointLight; }
    void SetShowDebugPointLight(bool on) { m_showDebugPointLight = on; }
    // From a camera distance units from the focus (x, y, z).
    void RenderFollow(SceneRenderer& renderer, int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw,
                      int32_t distance, int32_t topLevel, int32_t cycle);
    // Every tile of the world, without visibility tables or occluders, with
    // the renderers of the last Render.
    void RenderAllSlow(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t maxLevel,
                       int32_t cycle);
    // The traversal from one start tile.
    void Fill(const shared_ptr<Square>& start, bool firstPass, int32_t cycle);
    // One model at (x, y, z) relative to the camera; an always-on-top model
    // highlight is drawn later, with the deferred highlights.
    void SubmitModelForRender(const shared_ptr<ModelSource>& model, int32_t angle, int32_t sinX, int32_t cosX,
                              int32_t sinY, int32_t cosY, int32_t x, int32_t y, int32_t z, long long typeCode,
                              int32_t cycle, const EntityHighlight& highlight);
    void RenderAlwaysOnTopHighlights(int32_t cycle);
    // A camera-relative point on the screen through the rasteriser's zoom
    // and centre; false when there is no rasteriser.
    static bool TransformWorldToScreenCoord(int32_t x, int32_t y, int32_t z, int32_t& sx, int32_t& sy);
    // The type codes of what the last frame drew, in draw order.
    const std::vector<long long>& GetLastEntityDrawOrder() const { return m_entityDrawOrder; }
    const std::vector<std::unique_ptr<DeferredHighlight>>& GetDeferredHighlights() const {
        return m_deferredHighlights;
    }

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
    // The tile's ground: shape 0 an underlay and shape 1 a full overlay, both
    // kept as a quick ground; shapes 2 to 12 a shaped ground. Creates the
    // missing tiles of the level and every level below. A shape outside 0 to
    // 12 is refused (logged) and leaves the tile as it was.
    void SetGround(int32_t level, int32_t x, int32_t z, int32_t shape, int32_t angle, int32_t texture, int32_t hSW,
                   int32_t hSE, int32_t hNE, int32_t hNW, int32_t uSW, int32_t uSE, int32_t uNE, int32_t uNW,
                   int32_t oSW, int32_t oSE, int32_t oNE, int32_t oNW, int32_t minimapRgb, int32_t minimapOverlayRgb);
    // Face 0 of the tile's shaped ground takes colour at all three vertices.
    void ColourGround(int32_t level, int32_t x, int32_t z, int32_t colour);
    // The tile's ground as a flat size x size block of 32-bit colours, the
    // first pixel at offset and each row stride further on; pixels that
    // fall outside the array are skipped.
    void Render2DGround(std::span<int32_t> pixels, int32_t offset, int32_t stride, int32_t size, int32_t level,
                        int32_t x, int32_t z) const;
    // The HSL colour with its lightness scaled by light / 128, kept in 2..126.
    static int32_t TextureLightCol(int32_t hsl, int32_t light);
    // Per shape, the 4 x 4 minimap cells (row-major, 1 = overlay), and per
    // rotation the cell each cell is read from.
    static const std::array<std::array<int8_t, 16>, 13> MINIMAP_SHAPE;
    static const std::array<std::array<int8_t, 16>, 4> MINIMAP_ROTATE;

    // Shares vertex normals between every unlit wall, location and ground
    // decoration and its unlit neighbours, lighting each model as soon as
    // its tile is done, so that each pair is shared once.
    void ShareLight(int32_t lightX, int32_t lightY, int32_t lightZ);
    // A wall or location of width x length tiles at (x, z) with the unlit
    // walls and locations around it on its level and the level above.
    void ShareLightLoc(ModelUnlit& model, int32_t level, int32_t x, int32_t z, int32_t width, int32_t length);
    // A ground decoration with those east and north of it.
    void ShareLightGd(ModelUnlit& model, int32_t level, int32_t x, int32_t z);
    // The normal merge the sharing runs for each pair (b at offset dx, dy, dz
    // from a; sameLevel hides faces the two have in common). Tests wrap it to
    // see the pairs.
    using SharePairFn = void (*)(ModelUnlit& a, ModelUnlit& b, int dx, int dy, int dz, bool sameLevel);
    static SharePairFn m_sharePair;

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
    static int32_t GetDrawDistance() { return m_drawDistanceRange; }
    // Clamped to 25 to 90; the rasteriser's depth follows and the
    // visibility tables are marked for recomputing.
    static void SetDrawDistance(int32_t distance);
    int32_t GetDynamicSpriteCount() const { return m_dynamicSpriteCount; }
    int32_t GetMinLevel() const { return m_minLevel; }

    // Visibility tables: which tiles and points around the camera can be
    // seen at each pitch and yaw slice, computed on demand and kept until
    // the view changes. baseY must hold 9 heights.
    static void ResetVisCalc(const std::vector<int32_t>& baseY, int32_t rangeBelow, int32_t rangeAbove,
                             int32_t viewWidth, int32_t viewHeight);
    static const VisCalcParams& GetVisCalcParams() { return m_visCalcParams; }
    static void SetVisCalcCameraAngle(int32_t xSlice, int32_t ySlice) {
        m_cameraAngleXSlice = xSlice;
        m_cameraAngleYSlice = ySlice;
    }
    // Tile (gx - R + dx, gz - R + dz) in the frame's slice, R the draw distance.
    static bool GetTileVisibility(int32_t dx, int32_t dz);
    static bool GetPointVisibility(int32_t xSlice, int32_t ySlice, int32_t px, int32_t pz);
    // A point relative to the camera projected into the virtual viewport.
    static bool IsPointVisible(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw);
    static bool GetTileVisDirtyAt(int32_t xSlice, int32_t ySlice, int32_t dx, int32_t dz);
    static bool GetTileVisDataAt(int32_t xSlice, int32_t ySlice, int32_t dx, int32_t dz);
    static void SetTileVisDirtyAt(int32_t xSlice, int32_t ySlice, int32_t dx, int32_t dz, bool value);
    static void SetTileVisDataAt(int32_t xSlice, int32_t ySlice, int32_t dx, int32_t dz, bool value);
    static bool GetPointVisDirtyAt(int32_t xSlice, int32_t ySlice, int32_t px, int32_t pz);
    static bool GetPointVisDataAt(int32_t xSlice, int32_t ySlice, int32_t px, int32_t pz);
    static void SetPointVisDirtyAt(int32_t xSlice, int32_t ySlice, int32_t px, int32_t pz, bool value);
    static void SetPointVisDataAt(int32_t xSlice, int32_t ySlice, int32_t px, int32_t pz, bool value);
    static bool InsideTriangle(int32_t px, int32_t py, int32_t y0, int32_t y1, int32_t y2, int32_t x0, int32_t x1,
                               int32_t x2);

    // Occluders: registered by the builder per level (at most 500 a level;
    // more are dropped), chosen for each frame by CalcOcclude, and the
    // tests the draw traversal makes against them.
    void SetOcclude(int32_t level, int32_t type, int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ, int32_t minY,
                    int32_t maxY);
    int32_t GetOccluderCount(int32_t level) const { return m_occluderCounts[size_t(level & 3)]; }
    const Occlude& GetOccluder(int32_t level, int32_t index) const {
        return m_occluders[uint64_t((level & 3) * OCCLUDERS_PER_LEVEL + index)];
    }
    int32_t GetActiveOccluderCount() const { return m_activeOccluderCount; }
    void CalcOcclude();
    bool Occluded(int32_t x, int32_t y, int32_t z) const;
    bool GroundoOcluded(int32_t level, int32_t x, int32_t z);
    bool WallOccluded(int32_t level, int32_t x, int32_t z, int32_t edgeMask);
    bool SpriteOccluded(int32_t level, int32_t x, int32_t z, int32_t height);
    bool SpriteOccluded(int32_t level, int32_t minTileX, int32_t maxTileX, int32_t minTileZ, int32_t maxTileZ,
                        int32_t height);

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
    // The frame: fine camera position, camera tile, top level drawn, frame number.
    static int32_t m_cx, m_cy, m_cz, m_gx, m_gz;
    static int32_t m_maxLevel;
    static int32_t m_cycleNo;
    // The drawn tile window and the visible tiles still to finish.
    static int32_t m_minX, m_maxX, m_minZ, m_maxZ;
    static int32_t m_fillLeft;
    static SceneRenderer* m_worldRenderer;
    static SceneModelRenderer* m_modelLitRenderer;
    // The version-7 renderer while that engine draws the scene, else null
    // (not owned).
    static HeptarModelLitRenderer* m_modelLitRendererMw7;
    static int32_t m_cameraAngleXSlice, m_cameraAngleYSlice;
    static int32_t m_xClip, m_yClip, m_xClip2, m_yClip2, m_xOrig, m_yOrig;
    static bool m_lowMem;
    static Pix3D* m_pix3D;

    static bool m_click;
    static bool m_executeGroundOp;
    static int32_t m_clickLev, m_clickX, m_clickY;
    static int32_t m_groundX, m_groundY, m_groundZ;
    static int32_t m_mouseoverGroundX, m_mouseoverGroundY, m_mouseoverGroundZ;
    // The fine ground point under the mouse (x, height, z), version-7 path.
    static math::Vector3T<int32_t> m_mouseoverGroundFine;
    static int32_t m_groundPickingLevel;

private:
    void CreateDown(int32_t level, int32_t x, int32_t z);
    bool OccludedPoints(std::initializer_list<std::array<int32_t, 3>> points) const;
    Square* Find(int32_t level, int32_t x, int32_t z) const;
    // The traversal's steps.
    void RenderPasses(int32_t range, int32_t cycle);
    bool FirstStageWaits(const Square& t) const;
    void FirstStage(Square& t, int32_t cycle);
    void DrawLocations(Square& t, int32_t cycle);
    bool LastStageWaits(const Square& t) const;
    void LastStage(Square& t, int32_t cycle);
    void DrawBridge(const Square& bridge, int32_t x, int32_t z, int32_t cycle);
    void DrawDecor(const Decor& d, int32_t level, int32_t x, int32_t z, int32_t cycle, bool withOffsets,
                   bool second);
    void DrawObjStack(const GroundObject& o, int32_t lift, int32_t cycle);
    void DrawTileHighlight(int32_t level, const GridRect& area, int32_t fineX, int32_t fineZ, bool fine,
                           const EntityHighlight& h);
    void Queue(int32_t level, int32_t x, int32_t z);
    void AppendDrawOrder(long long typeCode);
    void Defer(std::unique_ptr<DeferredHighlight> highlight);

    static VisCalcParams m_visCalcParams;
    static int32_t m_drawDistanceRange;

    Array<shared_ptr<Sprite>> m_spriteScratch;
    std::array<int32_t, LEVELS_WITH_OCCLUDERS> m_occluderCounts{};
    Array<Occlude> m_occluders;
    int32_t m_activeOccluderCount = 0;
    std::array<const Occlude*, MAX_ACTIVE_OCCLUDERS> m_activeOccluders{};
    int32_t m_levels, m_sizeX, m_sizeZ;
    Array<shared_ptr<Square>> m_squares;
    SharedPtrList<Square> m_drawQueue;
    std::vector<std::unique_ptr<DeferredHighlight>> m_deferredHighlights;
    std::vector<long long> m_entityDrawOrder;
    // Either list has outgrown its reserved room once (said once a scene).
    bool m_drawOrderOutgrown = false, m_deferredOutgrown = false;
    const Array<int32_t>& m_heights;
    int32_t m_minLevel = 0;
    bool m_showDebugPointLight = false;
    int32_t m_dynamicSpriteCount = 0;
    Array<shared_ptr<Sprite>> m_dynamicSprites;
    Array<int32_t> m_groundOcclusionCycle;
    Pix3D* m_ownPix3D = nullptr;  // the rasteriser this world installed
};

}  // namespace tvk::quellmark::dash3d
