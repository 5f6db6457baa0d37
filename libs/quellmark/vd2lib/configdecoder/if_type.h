#pragma once
// One component of a classic game interface (a layer, rectangle, text,
// graphic, model, line, arc, web-content view, input field or one of the
// older kinds), addressed by group << 16 | component index. The class also
// keeps the table of loaded interface groups, which it fills on demand from
// the interface archive, and the caches of the sprites, fonts, masks, models
// and downloaded images that components show. Logic thread only: the table
// and the caches are not synchronised.
//
// Resource getters hand back a pointer and a ready flag: not ready means the
// asset is still on its way and the caller asks again on a later loop;
// ready with an empty pointer means there is nothing to show.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hal/http/crm_data.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/shared/hook_arg.h"
#include "quellmark/vd2lib/configdecoder/interface_graphic_mask.h"
#include "tvl/containers/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}
namespace tvk::quellmark::graphics {
class Pix32;
}
namespace tvk::quellmark::jstring {
class PixfontGeneric;
}
namespace tvk::quellmark::dash3d {
class ModelLit;
class ModelUnlit;
}  // namespace tvk::quellmark::dash3d
namespace tvk::quellmark::configdecoder {
class NpcType;
class NPCTypeCustomisation;
class SeqType;
}  // namespace tvk::quellmark::configdecoder
namespace tvk::quellmark::input {
class KeyConsumptionMap;
}
namespace tvk::quellmark::vd2lib {

class CRMViewHandler;
class HttpSpriteData;
class InputField;
class InputFieldWrapper;
struct InputFieldAppearance;
class PlayerModel;

using HookList = Array<HookArg>;

class IfType {
public:
    enum IfTypes : int32_t {
        LAYER = 0,
        TEXT_OLD = 1,
        INVENTORY = 2,
        RECTANGLE = 3,
        TEXT = 4,
        GRAPHIC = 5,
        MODEL = 6,
        HOVER_TEXT = 8,
        LINE = 9,
        ARC = 10,
        CRMVIEW = 11,
        INPUTFIELD = 12,
    };
    static constexpr int32_t TYPE_LAYER = LAYER;

    // The hook lists a client run can name by kind: the lists that scripts
    // alone set, from the timer hook on (the immediate runner handles 23, 24
    // and 26).
    enum HookTypes : int32_t {
        HOOK_TIMER = 10,
        HOOK_OP,
        HOOK_SUB_OP,
        HOOK_SCROLL_WHEEL,
        HOOK_COUNTER_1418,
        HOOK_KEY,
        HOOK_KEY_DOWN,
        HOOK_KEY_UP,
        HOOK_COUNTER_1420,
        HOOK_COUNTER_1421,
        HOOK_COUNTER_1428,
        HOOK_COUNTER_1429,
        HOOK_COUNTER_1422,
        HOOK_GROUP_EVENT,  // 23
        HOOK_SUB_CHANGE,   // 24
        HOOK_RESIZE,
        HOOK_REBUILD,  // 26
        HOOK_CLIENT_EVENT,
        HOOK_CRM_UPDATE,
        HOOK_COUNTER_1425,
        HOOK_COUNTER_1426,
    };

    // Option key bindings that scripts set, one entry per option 1 to 10 and
    // a last one for the target option.
    struct ServerKeyData {
        static constexpr int OPTIONS = 11;
        std::array<std::vector<uint8_t>, OPTIONS> m_keys;
        std::array<std::vector<uint8_t>, OPTIONS> m_modifiers;
        std::array<int32_t, OPTIONS> m_firstRate {};
        std::array<int32_t, OPTIONS> m_secondRate {};
    };

    // Group sizes are bounded by the archive's 16-bit file ids.
    static constexpr int MAX_OP_NAMES = 5;
    static constexpr int SPRITE_CACHE_SIZE = 200;
    static constexpr int MODEL_CACHE_SIZE = 50;
    static constexpr int FONT_CACHE_SIZE = 20;
    static constexpr int MASK_CACHE_SIZE = 8;
    static constexpr int HTTP_SPRITE_CACHE_SIZE = 10;

    using Ptr = std::shared_ptr<IfType>;
    using Group = std::vector<Ptr>;
    using SpriteCache = LRUHashCache<graphics::Pix32, SPRITE_CACHE_SIZE>;
    using ModelCache = LRUHashCache<dash3d::ModelLit, MODEL_CACHE_SIZE>;
    using FontCache = LRUHashCache<jstring::PixfontGeneric, FONT_CACHE_SIZE>;
    using MaskCache = LRUHashCache<InterfaceGraphicMask, MASK_CACHE_SIZE>;
    using HttpSpriteRawCache = LRUHashCache<HttpSpriteData, HTTP_SPRITE_CACHE_SIZE, HTTP_SPRITE_CACHE_SIZE + 1, false,
                                            std::string>;
    using HttpSpriteProcessedCache = LRUHashCache<graphics::Pix32, HTTP_SPRITE_CACHE_SIZE,
                                                  HTTP_SPRITE_CACHE_SIZE + 1, false, std::string>;
    // The head model of a player's appearance, installed by the code that
    // builds appearances.
    using PlayerHeadModelSource = shared_ptr<dash3d::ModelUnlit> (*)(const PlayerModel& player);

    IfType();
    explicit IfType(int32_t id);
    ~IfType();
    IfType(const IfType&) = delete;
    IfType& operator=(const IfType&) = delete;

    // ---- the table of loaded groups ----
    // Keeps the archives and sizes the table to the interface archive's
    // group count, keeping groups already loaded.
    static void Init(torvik3::Cask* interfaces, torvik3::Cask* models, torvik3::Cask* sprites,
                     torvik3::Cask* fontMetrics);
    // The component, loading its group on demand; NULL_IFTYPE for an id out
    // of range, a group the archive has not delivered yet or a file that was
    // not ready.
    static const Ptr& Get(int32_t combinedId);
    // A dynamic child when childIndex is 0 or more.
    static const Ptr& Get(int32_t combinedId, int32_t childIndex);
    // The slot of a group already loaded, without loading.
    static const Ptr& GetServer(int32_t combinedId);
    // False while the archive has not delivered the group.
    static bool OpenInterface(int32_t group);
    // Components still held elsewhere live on.
    static void CloseInterface(int32_t group);
    static bool OpenAll();
    static bool IsOpen(int32_t group);
    static int32_t GetGroupCount() { return static_cast<int32_t>(m_list.size()); }
    // Empties the sprite, model, font and mask caches (not the HTTP ones).
    static void ResetCache();
    static void SetPlayerHeadModelSource(PlayerHeadModelSource source) { m_playerHeadModelSource = source; }

    // ---- decoding ----
    bool Decode(GamePacket& packet);
    bool Decode3(GamePacket& packet);
    bool DecodeHook(HookList& list, GamePacket& packet);
    bool DecodeTransmitList(std::vector<int32_t>& list, GamePacket& packet);

    // ---- resources ----
    shared_ptr<graphics::Pix32> GetGraphic(bool active, bool& ready);
    shared_ptr<graphics::Pix32> GetHttpGraphic();
    shared_ptr<graphics::Pix32> GetRawDownloadedGraphic();
    shared_ptr<jstring::PixfontGeneric> GetFont(bool& ready);
    shared_ptr<graphics::Pix32> GetInvBackground(int slot, bool& ready);
    shared_ptr<InterfaceGraphicMask> GetMask(bool active, bool& ready);
    shared_ptr<dash3d::ModelLit> GetTempModel(const configdecoder::SeqType* seq, int frame, bool active,
                                              const PlayerModel* player, bool& ready,
                                              const configdecoder::NpcType* npc,
                                              const configdecoder::NPCTypeCustomisation* custom);
    void PrerenderProcessSprite(shared_ptr<graphics::Pix32>& sprite) const;
    bool NeedsPrerenderProcessing() const { return m_vFlip || m_hFlip || m_outline != 0 || m_graphicShadow != 0; }

    // ---- web-content views (type 11 only; other types do nothing) ----
    void InitialiseCRM(const std::string& url, const http::CRMData::ClientDataProvider* provider);
    void InitialiseCRMFromJSON(const std::string& json);
    // True when the view's request moved on; a finished, successful one has
    // rebuilt the children.
    bool ServiceCRMView();
    void BuildCRMView();
    Ptr MakeCRMSubComponent(int32_t type, const IfType& parent, int32_t childIndex, int32_t xMode, int32_t yMode,
                            int32_t widthMode, int32_t heightMode, const std::array<float, 4>& rect) const;
    bool IsInsideCRMClickBounds(int x, int y, int originX, int originY) const;
    CRMViewHandler* GetCRMViewHandler() const { return m_crmViewHandler.get(); }

    // ---- input fields (type 12) ----
    // Gives the component its field, with the keys a field leaves to others.
    void InitialiseInputField();
    // Null while the component has no field.
    InputField* GetInputField() const;
    InputFieldWrapper* GetInputFieldWrapper() const { return m_inputFieldWrapper.get(); }
    InputFieldAppearance* GetInputFieldAppearance() const;
    input::KeyConsumptionMap* GetInputFieldKeyMap() const;
    // Once a loop: gives the field its font and pending texts, then runs its
    // loop logic. True when the component must be drawn again.
    bool ServiceInputField();

    // ---- other members ----
    const Ptr& GetCC(int32_t childIndex) const;
    void SetOpName(int index, const std::string& text);
    void SetOpName(int index, std::string&& text);
    void SwapSlots(int a, int b);
    void SetOnDestroyCallback(std::function<void(const IfType&)> callback) { m_onDestroy = std::move(callback); }
    bool CanSkipLogicIfNotVisible() const { return m_if3 && !m_isEntityOverlay && m_type != INPUTFIELD; }
    bool IsActiveComponent() const;
    bool HasHardcodedMouseInputBehaviour() const { return m_type == CRMVIEW || m_type == INPUTFIELD; }
    // One of the lists named by HookTypes; null for another kind.
    HookList* GetHookList(HookTypes type);

    // ---- fields ----
    bool m_if3 = false;
    int32_t m_id = -1;
    int32_t m_subId = -1;
    int32_t m_type = LAYER;
    int32_t m_buttonType = 0;
    int32_t m_contentType = 0;
    bool m_isEntityOverlay = false;
    int32_t m_lastLoopCycle = 0;
    int32_t m_xMode = 0;
    int32_t m_yMode = 0;
    int32_t m_widthMode = 0;
    int32_t m_heightMode = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_renderX = 0;
    int32_t m_renderY = 0;
    int32_t m_renderWidth = 0;
    int32_t m_renderHeight = 0;
    int32_t m_aspectWidth = 1;
    int32_t m_aspectHeight = 1;
    int32_t m_layer = -1;
    bool m_hidden = false;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_scrollWidth = 0;
    int32_t m_scrollHeight = 0;
    int32_t m_overlayType = 3;
    int32_t m_colour = 0;
    int32_t m_colour2 = 0;
    int32_t m_overColour = 0;
    int32_t m_overColour2 = 0;
    bool m_filled = false;
    int32_t m_fillMode = 0;
    int32_t m_transparency = 0;
    int32_t m_transparencyBottom = 0;
    int32_t m_lineWidth = 1;
    bool m_lineDirection = false;
    int32_t m_arcStart = 0;
    int32_t m_arcEnd = 0;
    int32_t m_graphic = -1;
    int32_t m_activeGraphic = -1;
    std::string m_httpGraphicUrl;
    int32_t m_angle2d = 0;
    bool m_tiling = false;
    int32_t m_outline = 0;
    int32_t m_graphicShadow = 0;
    bool m_vFlip = false;
    bool m_hFlip = false;
    int32_t m_modelType = 1;
    int32_t m_modelId = -1;
    int32_t m_activeModelType = 1;
    int32_t m_activeModelId = -1;
    int32_t m_anim = -1;
    int32_t m_activeAnim = -1;
    int32_t m_modelXOffset = 0;
    int32_t m_modelYOffset = 0;
    int32_t m_modelXAngle = 0;
    int32_t m_modelYAngle = 0;
    int32_t m_modelZAngle = 0;
    int32_t m_modelZoom = 100;
    int32_t m_modelRotateSpeed = 0;
    int32_t m_modelRefWidth = 0;
    int32_t m_modelRefHeight = 0;
    bool m_modelOrthographic = false;
    bool m_modelFlag = false;
    int32_t m_objNumMode = 1;
    std::shared_ptr<PlayerModel> m_playerModel;
    int32_t m_font = -1;
    std::string m_text;
    std::string m_activeText;
    int32_t m_lineHeight = 0;
    int32_t m_textXAlign = 0;
    int32_t m_textYAlign = 0;
    bool m_textShadow = false;
    std::vector<int32_t> m_invObjs;
    std::vector<int32_t> m_invCounts;
    std::vector<int32_t> m_invBackgrounds;
    std::array<std::string, MAX_OP_NAMES> m_opNames;
    int32_t m_overlayId = -1;
    int32_t m_events = 0;
    std::unique_ptr<ServerKeyData> m_serverKeyData;
    std::string m_opBase;
    std::vector<std::string> m_ops;
    // The layer the component is dragged in, held weakly: it is usually a
    // layer around the component, which holds the component already.
    std::weak_ptr<IfType> m_dragParent;
    int32_t m_dragDeadZone = 0;
    int32_t m_dragDeadTime = 0;
    bool m_dragRenderBehaviour = false;
    bool m_dragFlag = false;
    std::string m_targetVerb;
    bool m_hasHooks = false;

    // The hook lists, in the order the record keeps them.
    HookList m_onLoad;
    HookList m_onClick;
    HookList m_onClickRepeat;
    HookList m_onRelease;
    HookList m_onHold;
    HookList m_onMouseOver;
    HookList m_onMouseRepeat;
    HookList m_onMouseLeave;
    HookList m_onDrag;
    HookList m_onDragComplete;
    HookList m_onTargetEnter;
    HookList m_onTargetLeave;
    HookList m_onVarTransmit;
    std::vector<int32_t> m_varTransmitList;
    HookList m_onInvTransmit;
    std::vector<int32_t> m_invTransmitList;
    HookList m_onStatTransmit;
    std::vector<int32_t> m_statTransmitList;
    HookList m_onTimer;
    HookList m_onOp;
    HookList m_onSubOp;
    HookList m_onScrollWheel;
    HookList m_onCounter1418;
    HookList m_onKey;
    HookList m_onKeyDown;
    HookList m_onKeyUp;
    HookList m_onCounter1420;
    HookList m_onCounter1421;
    HookList m_onCounter1428;
    HookList m_onCounter1429;
    HookList m_onCounter1422;
    HookList m_onGroupEvent;
    HookList m_onSubChange;
    HookList m_onResize;
    HookList m_onRebuild;
    HookList m_onClientEvent;
    HookList m_onCrmUpdate;
    HookList m_onCounter1425;
    HookList m_onCounter1426;
    HookList m_onTargetVerb;

    std::vector<std::vector<int32_t>> m_scripts;
    std::vector<int32_t> m_scriptComparators;
    std::vector<int32_t> m_scriptOperands;
    int32_t m_mouseOverRedirect = -1;
    std::string m_targetName;
    std::string m_tooltip = DefaultTooltip();
    int32_t m_objId = -1;
    int32_t m_objCount = 0;
    int32_t m_animFrame = 0;
    int32_t m_animFrameCycle = 0;
    std::vector<Ptr> m_children;
    bool m_isMouseOver = false;
    bool m_isPressed = false;
    int32_t m_lastTransmitCycle = -1;
    int32_t m_lastVarTransmit = 0;
    int32_t m_lastInvTransmit = 0;
    int32_t m_lastStatTransmit = 0;
    int32_t m_drawRectIndex = -1;
    int32_t m_drawCycle = -1;
    // The key-op timers: the client cycle at which a held option key fires
    // again (0 idle, 2147483647 never again while held).
    std::array<int32_t, 11> m_opKeyIgnoreHeld {};
    // True while some option of the key data has a key.
    bool m_hasOpKeys = false;
    bool m_noClickThrough = false;
    bool m_noScrollThrough = false;
    // Flags scripts set and later code reads back (1127 and 1308).
    bool m_flag1127 = false;
    bool m_flag1308 = false;
    bool m_hoverFlag = false;
    bool m_opFlag = false;
    std::unique_ptr<CRMViewHandler> m_crmViewHandler;
    std::shared_ptr<InputFieldWrapper> m_inputFieldWrapper;
    std::function<void(const IfType&)> m_onDestroy;

    // ---- static state ----
    static torvik3::Cask* m_pInterfaces;
    static torvik3::Cask* m_pModels;
    static torvik3::Cask* m_pSprites;
    static torvik3::Cask* m_pFontMetrics;
    static std::vector<Group> m_list;
    static std::vector<bool> m_open;
    static SpriteCache m_spriteCache;
    static ModelCache m_modelCache;
    static FontCache m_fontCache;
    static MaskCache m_maskCache;
    static HttpSpriteRawCache m_httpSpriteCacheRaw;
    static HttpSpriteProcessedCache m_httpSpriteCacheProcessed;

private:
    static const std::string& DefaultTooltip();
    static bool CheckedId(int32_t combinedId, const char* caller, int32_t& group, int32_t& index);

    static PlayerHeadModelSource m_playerHeadModelSource;
};

// The empty pointers the lookups and getters hand out for nothing.
extern const IfType::Ptr NULL_IFTYPE;
extern const shared_ptr<graphics::Pix32> NULL_GRAPHIC;
extern const shared_ptr<graphics::Pix32> pix32_null;
extern const shared_ptr<jstring::PixfontGeneric> pixfont_generic_null;
extern const shared_ptr<InterfaceGraphicMask> ifgraphic_null;

// The cache key of a processed sprite: every setting that changes the
// result has its own bits above the 32-bit id.
int64_t CalcSpriteHashId(int32_t id, int32_t outline, bool vFlip, bool hFlip, int32_t shadow);

// A shared component that is never a real one (its id is -1), for lookups
// that must hand out an object rather than an empty pointer.
inline const std::shared_ptr<const IfType>& NullIfType() {
    static const std::shared_ptr<const IfType> empty = std::make_shared<const IfType>();
    return empty;
}

}  // namespace tvk::quellmark::vd2lib
