#pragma once
// The ground of one level of a map square. Built on a worker from the tile
// grid (each tile cut by its overlay shape), it is one triangle mesh: the
// 36-byte vertex for every pass but the sun's shadow, the 8-byte position
// for it, split into render chunks whose vertices are contiguous so any
// subset draws with one multi-draw. The drawn patch owns the GPU buffers
// and its terrain material and queues one element for each pass of a view.
#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <vector>

#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/terrain/grid_tile.h"
#include "graphics/marrow7/terrain/terrain_base_data.h"
#include "graphics/marrow7/terrain/terrain_material.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

struct TerrainPatchVertex {
    int16_t position[3] = {0, 0, 0};
    uint16_t dummy0 = 0;
    uint16_t materialSlots01[2] = {0, 0};
    uint16_t materialSlot2[2] = {0, 0};
    int8_t normalFog[4] = {0, 0, 0, 0};
    uint8_t textureScale[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    uint8_t textureWeight[4] = {0, 0, 0, 0};
    uint8_t materialProperties[4] = {0, 0, 0, 0};
};
static_assert(sizeof(TerrainPatchVertex) == 36);

struct TerrainPatchVertexPos {
    int16_t position[3] = {0, 0, 0};
    uint16_t dummy0 = 0;
};
static_assert(sizeof(TerrainPatchVertexPos) == 8);

struct RenderChunk {
    int32_t m_firstVertex = 0;
    int32_t m_tileCount = 0;
    int32_t m_triangleCount = 0;
    // Cells (0-based) of the tiles that added triangles; 999 / -2 when none.
    int32_t m_minX = 999;
    int32_t m_maxX = -2;
    int32_t m_minZ = 999;
    int32_t m_maxZ = -2;
};
// In ascending chunk id, the order the chunks' vertices are laid out in.
using RenderChunkMap = std::map<int32_t, RenderChunk>;

// Up to 256 render chunk ids; empty draws the whole patch.
using RenderChunkIDList = fixed_vector<uint8_t, 256>;

// What the builder knows of a ground material from its atlas.
struct TerrainTextureMeta {
    int16_t m_materialSettingsSlot = 0;  // low byte x, high byte y
    bool m_hasEmissiveMap = false;
    bool m_hasSpecularMap = false;
    int32_t m_viewportMapID = -1;
};
using TerrainTextureMetaMap = std::map<int32_t, TerrainTextureMeta>;

// The material data of a triangle's three corners, carried by each of its
// vertices so the pixel shader can blend the three materials.
struct PatchFaceData {
    uint16_t m_slots[3] = {0, 0, 0};
    uint8_t m_textureScales[3] = {0, 0, 0};  // texture scale times 8
    bool m_emissive[3] = {false, false, false};
    bool m_specular[3] = {false, false, false};
    uint8_t m_whiteness[3] = {0, 0, 0};
    uint8_t m_brightness[3] = {0, 0, 0};
};

// Render-flag bit 0: the patch casts shadows.
constexpr uint32_t TERRAIN_RENDER_FLAG_SHADOW_CASTER = 1u;

class TerrainPatch : public Drawable {
public:
    // A builder: cuts the grid's tiles into triangles, packs them and groups
    // them by render chunk. It makes no GPU resources and is never drawn;
    // the build job takes its arrays, box and chunks.
    TerrainPatch(int level, shared_ptr<TerrainTextureMetaMap> textureMeta, shared_ptr<GridGroups> gridGroups,
                 int gridResolution, int gridSize);
    // A drawn patch: takes over the arrays and the chunk map (the caller's
    // are left empty) and creates the GPU buffers on a pool render context.
    // `worldTransform` and `fade` (either may be null: identity, 0) outlive
    // the patch.
    TerrainPatch(int level, const math::AABB& localBox, std::vector<TerrainPatchVertex>&& vertices,
                 std::vector<TerrainPatchVertexPos>&& positions, int gridResolution, int gridSize, int viewportMapID,
                 const shared_ptr<TextureAtlasReference>& atlasReference, RenderChunkMap&& renderChunks,
                 const math::Matrix44T<float>* worldTransform, const float* fade);
    ~TerrainPatch() override;
    TerrainPatch(const TerrainPatch&) = delete;
    TerrainPatch& operator=(const TerrainPatch&) = delete;

    // On a render context: the two vertex buffers over the terrain
    // renderer's declarations; the CPU arrays are released.
    void CreateRenderingResources();
    void DestroyRenderingResources();
    // The buffers exist and the atlas (if any) has its textures.
    bool IsReadyToRender();
    bool HasGPUData() const { return GetVertexDataSize() > 0; }
    void CheckShadowCaster();

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override {
        GatherDrawableElements(queue, core, view, effects, RenderChunkIDList());
    }
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects, const RenderChunkIDList& chunkIDs);

    // With m_showWorldAABB, in the forward pass: the world box, for the
    // debug drawing.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;

    // The vertex services of the overlay shapes. A grid point's vertex with
    // the source that wins among the cells sharing it (when it blends).
    void GetSharedVertex(TerrainVertex& out, int x, int z, const TerrainBaseData& source) const;
    // A vertex inside cell (x, z) at (dx, dz) of the centred cell frame,
    // its height and fog interpolated from the corners.
    void InterpolateCentreVertex(TerrainVertex& out, const GridTile& tile, int x, int z, float dx, float dz,
                                 const TerrainBaseData& source) const;
    math::Vector3T<float> GetVertexNormal(int x, int z) const;
    math::Vector3T<float> GetCentreVertexNormal(int x, int z, float dx, float dz) const;
    GridGroup* GetGridGroup(int x, int z);
    const GridGroup* GetGridGroup(int x, int z) const;

    int GetLevel() const { return m_level; }
    int GetFaceCount() const { return m_faceCount; }
    int GetGridResolution() const { return m_gridResolution; }
    int GetGridSize() const { return m_gridSize; }
    const RenderChunkMap& GetRenderChunks() const { return m_renderChunks; }
    const math::AABB& GetAABB() const { return m_localBox; }
    // The first viewport map id other than -1 in ascending material id.
    int32_t GetViewportMapID() const;
    // The ambient light of the patch's map square; the default sky until set.
    IrradianceEffect& GetIrradianceEffect() { return m_irradianceEffect; }
    const IrradianceEffect& GetIrradianceEffect() const { return m_irradianceEffect; }
    // The point lights of the patch's map square, looked up by the forward
    // gathering once the square has them; empty until then.
    const shared_ptr<PointLightIndicesEffect>& GetPointLightIndicesEffect() const { return m_pointLightIndicesEffect; }
    TerrainMaterial& GetMaterial() { return m_material; }
    const TerrainMaterial& GetMaterial() const { return m_material; }
    math::Matrix44T<float> GetWorldTransform() const {
        return m_worldTransform != nullptr ? *m_worldTransform : math::Matrix44T<float>();
    }
    float GetFade() const { return m_fade != nullptr ? *m_fade : 0.0f; }
    // The bytes of the two GPU buffers.
    uint32_t GetVertexDataSize() const { return m_vertexBuffer.GetSizeInBytes() + m_vertexBufferPos.GetSizeInBytes(); }
    const std::vector<TerrainPatchVertex>& GetVertexData() const { return m_vertices; }
    const std::vector<TerrainPatchVertexPos>& GetVertexDataPos() const { return m_positions; }
    void SwapVertexDataBuffer(std::vector<TerrainPatchVertex>& other) { m_vertices.swap(other); }
    void SwapVertexDataBufferPos(std::vector<TerrainPatchVertexPos>& other) { m_positions.swap(other); }
    const render::VertexBuffer& GetVertexDataBuffer() const { return m_vertexBuffer; }
    const render::VertexBuffer& GetVertexDataBufferPos() const { return m_vertexBufferPos; }
    render::InputAssemblerState& GetInputAssemblerState() { return m_iaState; }
    render::InputAssemblerState& GetInputAssemblerStatePos() { return m_iaStatePos; }

    // Developer switches.
    static inline bool m_showPatches = true;
    static inline bool m_showWorldAABB = false;
    static inline bool m_enablePatchShadows = true;
    static inline bool m_groundPatchShadowCasterCulling = true;
    static inline float m_groundPatchShadowCasterCullingThreshold = 1850.0f;

private:
    void ConstructFromTileData();
    bool AddTile(const GridTile& tile, const GridTile* overlayTile, const GridTile* underlayTile, int x, int z);
    void AddTriangle(TerrainVertex* vertices, int32_t chunkID);
    void AddVertex(const TerrainVertex& vertex, const PatchFaceData& face, const uint8_t* weights);
    void AddVertexPos(const TerrainVertex& vertex, const int* heightOverride);
    void ExpandSource(TerrainBaseData& source);
    const GridTile* GetMainTile(int x, int z) const;
    int32_t GetHeight(int x, int z) const;

    math::AABB m_localBox;
    TerrainMaterial m_material;
    int m_level;
    int m_gridResolution;
    int m_gridSize;
    shared_ptr<GridGroups> m_gridGroups;
    RenderChunkMap m_renderChunks;
    int m_faceCount = 0;
    const math::Matrix44T<float>* m_worldTransform = nullptr;
    const float* m_fade = nullptr;
    IrradianceEffect m_irradianceEffect;
    shared_ptr<PointLightIndicesEffect> m_pointLightIndicesEffect;
    shared_ptr<TerrainTextureMetaMap> m_textureMeta;
    // Tile materials the meta map lacks, each logged once.
    std::set<int32_t> m_materialsWithoutMeta;
    std::vector<TerrainPatchVertex> m_vertices;
    std::vector<TerrainPatchVertexPos> m_positions;
    render::VertexBuffer m_vertexBuffer;
    render::VertexBuffer m_vertexBufferPos;
    render::InputAssemblerState m_iaState;
    render::InputAssemblerState m_iaStatePos;
    std::future<void> m_createFuture;
};

}  // namespace tvk::graphics
