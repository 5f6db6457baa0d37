#pragma once
// The pile of items lying on one tile of the version-7 scene. It keeps every
// item on the tile sorted by value, shows the most valuable, the next and
// the least valuable of the rest, builds their models through the asset
// builder, sets them on the ground at the tile's centre (or at a random spot
// and angle for items that ask for it), tilted to the slope, lit by the map
// square, and draws and picks them as one entity. Made and fed by the
// object stack list, on the thread that runs the scene's logic.
#include <cstdint>
#include <vector>

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class ObjType;
class World;

struct ObjStackEntry {
    // Shadow state: not known yet, the type casts shadows, it does not.
    static constexpr int32_t SHADOW_UNKNOWN = 2;
    static constexpr int32_t SHADOW_CASTS = 0;
    static constexpr int32_t SHADOW_NONE = 1;

    ObjStackEntry(uint32_t id, uint32_t count) : m_id(id), m_count(count) {}
    // The cost, times (count + 1) for a stackable type.
    int64_t GetObjEntrySortValue(const shared_ptr<ObjType>& type) const;

    uint32_t m_id;
    uint32_t m_count;
    BuildRequest<graphics::Model, BuildModelMain> m_modelRequest;
    shared_ptr<graphics::Model> m_model;
    // Where the model is drawn; zero until the item is placed.
    math::Matrix44T<float> m_transform = math::Matrix44T<float>::ZERO;
    int32_t m_shadowState = SHADOW_UNKNOWN;
};

class ObjStackEntity final : public Entity, public enable_shared_from_this<ObjStackEntity> {
public:
    using Pool = MakeSharedPool<ObjStackEntity, 256>;
    static constexpr int HIGHLIGHT_TYPE = 6;
    // How far the pile's models sit above the ground they rest on.
    static constexpr float GROUND_CLEARANCE = 15.0f;
    // Random spots keep 48 units off each side of the tile.
    static constexpr float RANDOM_MARGIN = 48.0f;
    static constexpr float RANDOM_SPAN = 32.0f;
    static constexpr int TILE_CENTRE = 64;

    static inline bool m_showObjStacks = true;
    static inline bool m_debugPrimitiveText = false;
    static inline bool m_debugPrimitiveTextOnMouseover = false;

    // The node is placed at the coordinate (the tile's corner); the config
    // provider must outlive the stack.
    ObjStackEntity(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, const ConfigProvider* config,
                   const CoordFine& coord);
    ~ObjStackEntity() override;

    void AddObj(uint32_t id, uint32_t count);
    // The first entry of that id.
    void DelObj(uint32_t id);
    // Every entry of that id and old count; the next build sorts again.
    void AdjustCount(uint32_t id, uint32_t oldCount, uint32_t newCount);
    bool Contains(uint32_t id) const;
    bool IsEmpty() const { return m_items.empty(); }

    void SortAllObjs();
    void UpdateDisplayObjs();
    void SetHeight();

    // One step: sorting, attaching, one model request or copy for each
    // shown item. Always true (a pile is never finished: items come).
    bool Build(graphics::MW7Core& core, AssetBuilder& builder);

    void MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& world) override;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    // Piles draw in no shadow and no reflection view.
    static bool FilterRenderPasses(const graphics::SceneViewData& view);
    bool CanRender() const override;
    void AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& worldMatrix) override;
    void NotifyPickable(unsigned tick, bool visible, float value) override;
    void NotifyInteracted(unsigned tick) override;
    void NotifyMouseover(unsigned tick) override;
    void CreateRenderingResources() override { UpdateDisplayObjs(); }
    void DestroyRenderingResources() override { m_displayItems.clear(); }
    void Destruct() override;

    void UpdateHighlighting(unsigned tick);
    void ClearHighlighting();
    void DebugPrimitiveOutput(const graphics::SceneViewData& view) const;

    const std::vector<ObjStackEntry>& GetItems() const { return m_items; }
    const std::vector<ObjStackEntry>& GetDisplayItems() const { return m_displayItems; }
    const CoordFine& GetCoord() const { return m_coord; }
    bool IsSorted() const { return m_sorted; }
    bool IsPlaced() const { return m_placed; }
    float GetFloorHeightField() const { return m_floorHeight; }
    EntityHighlightState& GetHighlightState() { return m_highlightState; }

private:
    // The item's type when its record is loaded, else null.
    shared_ptr<ObjType> LoadedType(uint32_t id) const;
    void PlaceItem(ObjStackEntry& item, float floor, bool changed, bool& stop);

    float m_floorHeight = -1.0f;
    std::vector<ObjStackEntry> m_items;
    std::vector<ObjStackEntry> m_displayItems;
    const ConfigProvider* m_configProvider;
    CoordFine m_coord;
    bool m_sorted = false;
    bool m_placed = false;
    unsigned m_logicTick = 0;
    EntityHighlightState m_highlightState;
};

}  // namespace tvk::game
