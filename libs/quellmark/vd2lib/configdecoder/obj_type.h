#pragma once
// An object type's record: the item's model and its 2-D sprite view, name
// and options, value and stacking, worn models, links to its certificate,
// bought and placeholder forms, count variants, scale, lighting and
// parameters, each starting from the default below. The records, the lit
// models and the item sprites are held in the object statics' caches, all
// three emptied by the client's cache reset; the sprites alone also when the
// screen brightness changes.
#include <array>
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/obj_sprite.h"
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"
#include "tvl/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}

namespace tvk::quellmark::configdecoder {

class ObjType;
class ObjTypeCustomisation;

// The object caches, built in this order and destroyed in the reverse.
struct ObjStatics {
    static constexpr uint32_t MODEL_CACHE_SIZE = 50;
    static constexpr uint32_t SPRITE_CACHE_SIZE = 200;
    static constexpr uint32_t SPRITE_CACHE_BUCKETS = 211;

    RecordCache<ObjType> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
    LRUHashCache<dash3d::ModelLit, MODEL_CACHE_SIZE> m_modelCache{MODEL_CACHE_SIZE, "LRUHashCache"};
    LRUHashCache<ObjSprite, SPRITE_CACHE_SIZE, SPRITE_CACHE_BUCKETS, false, ObjSpriteCacheKey, ObjSpriteCacheKeyHash>
        m_spriteCache{SPRITE_CACHE_SIZE, "LRUHashCache"};
};

extern ObjStatics g_objStatics;

class ObjType : public ParamGetters<ObjType> {
public:
    static constexpr int CONFIG_GROUP = 10;
    static constexpr int OPTION_COUNT = 5;
    static constexpr int SPRITE_WIDTH = 36;
    static constexpr int SPRITE_HEIGHT = 32;
    using SpriteTextType = configdecoder::SpriteTextType;

    ObjType();

    static void Init(torvik3::Cask* config, torvik3::Cask* models, bool memServer, jstring::PixfontGeneric* countFont);
    // Never empty: a missing file gives a record of defaults with the id -1.
    // Certificate, bought and placeholder forms are derived from their
    // template and linked records, and on a free world the members' objects
    // lose their options.
    static shared_ptr<ObjType> List(int id);
    // Empties the record, lit-model and item-sprite caches.
    static void ResetCache();
    // Empties the item-sprite cache alone.
    static void ResetSpriteCache();
    // The inventory picture of a stack of `count`, cached unless `inner` (the
    // smaller picture a certificate shows of its object). Outline 0 none, 1
    // black, 2 black then white; shadow an RGB colour, 0 none. Empty while
    // the object (or its linked object) has no loadable model. Software path
    // only.
    static shared_ptr<ObjSprite> GetSprite(int id, int count, int outline, int shadow, SpriteTextType textKind,
                                           bool inner, const std::string& text);
    // A bare picture of any size, uncached: no linked picture, text or final
    // pass; outlines and shadow are applied `repeat` times each.
    static shared_ptr<ObjSprite> GetBaseSprite(const ObjType& obj, int width, int height, int outline, int repeat,
                                               int shadow);
    // The stack count as shown on a sprite: yellow, "K" in white from 100000,
    // "M" in green above 9999999.
    static std::string InvNumber(int count);
    // A change of world membership lists every object again under the new rule.
    static void SwitchMembers(bool memServer);
    // The record shown for a stack of `count`: the count variant that
    // applies, else the object itself.
    static shared_ptr<ObjType> GetStackSizeAlt(const shared_ptr<ObjType>& obj, int count);

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    // A stackable object weighs nothing.
    void PostDecode();
    void GenCert(const ObjType& templ, const ObjType& link);
    void GenBought(const ObjType& templ, const ObjType& link);
    void GenPlaceholder(const ObjType& templ, const ObjType& link);

    // The ground and inventory model of a stack of `count`; empty while the
    // model is not loaded. The unlit one is built afresh on every call.
    shared_ptr<dash3d::ModelUnlit> GetModelUnlit(int count) const;
    shared_ptr<dash3d::ModelLit> GetModelLit(int count) const;
    // Body type 1 is the woman's, any other the man's. The checks ask for
    // every model that is missing.
    bool CheckWearModel(int bodyType) const;
    // A player's customisation, when given, supplies the destination colours
    // and textures in place of the record's (each list only where its length
    // matches the record's sources).
    shared_ptr<dash3d::ModelUnlit> GetWearModelNoCheck(int bodyType,
                                                       const ObjTypeCustomisation* custom = nullptr) const;
    bool CheckHeadModel(int bodyType) const;
    shared_ptr<dash3d::ModelUnlit> GetHeadModelNoCheck(int bodyType) const;

    // The inventory option a shift-click uses, or -1.
    int32_t GetShiftClickIOp() const;
    bool CanBeRecoloured() const { return !m_recolDest.empty(); }
    bool CanBeRetextured() const { return !m_retexDest.empty(); }


    int32_t m_id = -1;
    int32_t m_model = 0;
    std::string m_name;
    std::string m_spriteText;
    Array<int16_t> m_recolSource;
    Array<int16_t> m_recolDest;
    Array<int16_t> m_retexSource;
    Array<int16_t> m_retexDest;
    int32_t m_spriteZoom = 2000;
    int32_t m_spriteAngleX = 0;
    int32_t m_spriteAngleY = 0;
    int32_t m_spriteAngleZ = 0;
    int32_t m_spriteOffsetX = 0;
    int32_t m_spriteOffsetY = 0;
    int32_t m_stackable = 0;
    int32_t m_cost = 1;
    int32_t m_wearPos = -1;
    int32_t m_wearPos2 = -1;
    int32_t m_wearPos3 = -1;
    bool m_members = false;
    std::array<std::string, OPTION_COUNT> m_ops;   // the third is "Take"
    std::array<std::string, OPTION_COUNT> m_iops;  // the fifth is "Drop"
    int32_t m_manWear = -1;
    int32_t m_manWear2 = -1;
    int32_t m_manWearOffsetY = 0;
    int32_t m_womanWear = -1;
    int32_t m_womanWear2 = -1;
    int32_t m_womanWearOffsetY = 0;
    int32_t m_manWear3 = -1;
    int32_t m_womanWear3 = -1;
    int32_t m_manHead = -1;
    int32_t m_manHead2 = -1;
    int32_t m_womanHead = -1;
    int32_t m_womanHead2 = -1;
    int32_t m_category = -1;
    Array<int32_t> m_countObj;
    Array<int32_t> m_countCo;
    int32_t m_certLink = -1;
    int32_t m_certTemplate = -1;
    int32_t m_resizeX = 128;
    int32_t m_resizeY = 128;
    int32_t m_resizeZ = 128;
    int32_t m_ambient = 0;
    int32_t m_contrast = 0;
    int32_t m_team = 0;
    int32_t m_weight = 0;
    ParamTypeHelper::ParamMap m_params;
    bool m_stockMarket = false;
    bool m_stockMarketHere = false;
    int32_t m_boughtLink = -1;
    int32_t m_boughtTemplate = -1;
    int32_t m_placeholderLink = -1;
    int32_t m_placeholderTemplate = -1;
    // -2: the default rule, -1: none, 0 to 4: an inventory option.
    int32_t m_shiftClickIop = -2;
    // No opcode sets it.
    int32_t m_unsetMarker = -1;

    static torvik3::Cask* m_pConfigClient;
    static torvik3::Cask* m_pModels;
    static bool m_memServer;
    static int32_t m_numDefinitions;
    static jstring::PixfontGeneric* m_countFont;
    // Item sprites are drawn with it, always in software. Made at its first
    // use: its renderer's scratch is megabytes, which static initialisation
    // would clear at every start of the program.
    static graphics::OffscreenSoftwarePixToolkit& GetObjSpriteToolkit();

private:
    void TakeView(const ObjType& templ);
    void TakeRecolours(const ObjType& from);
    // The count variant's object id for a stack of `count`, or -1.
    int32_t CountVariant(int count) const;
    // The stored model scaled, recoloured and retextured; empty when absent.
    shared_ptr<dash3d::ModelUnlit> LoadModel() const;
    void ApplyColours(dash3d::ModelUnlit& model) const;
    void ApplyColours(dash3d::ModelUnlit& model, const Array<int16_t>& recolDest, const Array<int16_t>& retexDest) const;
    void ApplyMembersRule();
};

}  // namespace tvk::quellmark::configdecoder
