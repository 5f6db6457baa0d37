#pragma once
// Renders an item's model into a small picture for the interface toolkit:
// an inventory icon of 36 x 32 pixels filed in the sprite atlas under a key
// of everything the picture depends on, or a high-resolution picture of a
// caller's size left in the core's high-resolution sprite target. A fixed
// camera from the item's 2-D zoom, angles and offset, a fixed sun, the
// outline and drop shadow of the post-processing chain; certificates and
// shards draw their linked item small over their own, lent and bought
// forms their own model over the linked one. Polled: NOTLOADED while
// models build or shaders compile, MISSING without an item or a model,
// READY once the sprite is there. On the render thread, outside the
// application's logic tick; every state it changes is put back.
#include <cstdint>

#include "game/marrow5/assetbuilder/build_request.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk {
struct DataStatus;
}
namespace tvk::render {
class RenderTargets;
}
namespace tvk::graphics {
class MW7Core;
class Model;
}  // namespace tvk::graphics
namespace tvk::ui {
class SpriteData;
}

namespace tvk::game {

class AssetBuilder;
class BuildModelMain;
class ConfigProvider;
class ObjType;
class PlayerModel;

class ObjSpriteBuilder {
public:
    static constexpr int32_t ATLAS_WIDTH = 36;
    static constexpr int32_t ATLAS_HEIGHT = 32;
    static const math::Vector3T<float> m_ambientColour;
    static const math::Vector3T<float> m_sunlightColour;
    static const math::Vector3T<float> m_lightDirection;
    static const math::Vector3T<float> m_cameraOffset;

    explicit ObjSpriteBuilder(graphics::MW7Core& core);

    // Bits 0-16 the id's low bits, 17 set for an item, 18-19 the outline,
    // 20 the player's recolours, 21 high resolution, 22-45 the shadow's RGB,
    // 46-60 the id's bits above 16 (so every id has its own key). Id -1
    // gives -1.
    static int64_t GetObjSpriteCacheKey(int32_t id, bool usePlayerRecolours, bool highRes, uint32_t outline,
                                        uint32_t shadowRGB);

    // Makes sure data holds the sprite of item id for count; changed tells
    // whether the key data holds changed. width and height matter only for
    // high-resolution sprites.
    const DataStatus* BuildObjectSprite(ui::SpriteData& data, int32_t id, uint64_t count, graphics::MW7Core& core,
                                        AssetBuilder& builder, ConfigProvider* provider, const PlayerModel* player,
                                        int32_t width, int32_t height, bool& changed);
    // The same with the item record at hand; linked items come from the
    // item's own list.
    const DataStatus* BuildObjectSprite(ui::SpriteData& data, ObjType& item, uint64_t count, graphics::MW7Core& core,
                                        AssetBuilder& builder, const PlayerModel* player, int32_t width,
                                        int32_t height, bool& changed);
    // Whether the model's shaders were ready.
    bool RenderObjectSpriteModel(graphics::MW7Core& core, const ObjType& item,
                                 const shared_ptr<graphics::Model>& model, int32_t width, int32_t height,
                                 int32_t origin, uint32_t outline, uint32_t shadow, bool shrink,
                                 shared_ptr<render::RenderTargets>& target, bool postProcess);
    // Grows the slot's targets to the powers of two at least width x height
    // (never shrinks them); whether the slot holds targets.
    static bool CreateObjectSpriteRT(graphics::MW7Core& core, uint32_t index, int32_t width, int32_t height);
    void ClearCache();

    using ModelRequest = BuildRequest<graphics::Model, BuildModelMain>;
    const ModelRequest& GetItemRequest() const { return m_itemRequest; }
    const ModelRequest& GetLinkRequest() const { return m_linkRequest; }
    // Models drawn since construction: a served sprite draws none.
    uint32_t GetRenderCount() const { return m_renderCount; }

private:
    ModelRequest m_itemRequest;
    ModelRequest m_linkRequest;
    graphics::ViewTargetsPass m_forwardPass{graphics::RenderPassType::FORWARD_LIGHTING};
    graphics::Renderer m_renderer;
    uint32_t m_renderCount = 0;
};

}  // namespace tvk::game
