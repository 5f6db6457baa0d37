#pragma once
// An NPC type: the models, name, size, animations, options, colour and
// texture swaps, lighting, scale, head icons, variant switch and parameters
// of one kind of non-player character, decoded from config group 9. Records
// and the NPCs' lit models each have a 64-entry cache that the client's
// cache reset empties. A record starts from the defaults below, so a field
// that its file does not mention keeps them.
#include <array>
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"
#include "tvl/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class SeqType;

class NpcType : public CachedConfigType<NpcType>, public ParamGetters<NpcType>, public enable_shared_from_this<NpcType> {
public:
    static constexpr int CONFIG_GROUP = 9;
    static constexpr bool LIST_STORES_ID = true;
    static constexpr int OPTION_COUNT = 5;
    static constexpr int HEAD_ICON_SLOTS = 8;

    static void Init(torvik3::Cask* config, torvik3::Cask* models);
    // Empties the record and the lit-model caches.
    static void ResetCache();

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}

    // The lit model animated by either sequence, both split over the labels
    // or neither, then scaled; the variant's when the type has variants.
    // Empty while a model is downloading (the NPC is drawn once it is in).
    // Lit models are cached by type, customisation and renderer path.
    shared_ptr<dash3d::ModelLit> GetTempModel(const SeqType* primary, int frame, const SeqType* secondary, int frame2,
                                              const NPCTypeCustomisation* customisation) const;
    // The models joined, with the type's colour and texture swaps (to the
    // customisation's destinations when it has them); empty while one of
    // them downloads, and nothing is cached then.
    shared_ptr<dash3d::ModelUnlit> BuildModel(const Array<int32_t>& models,
                                              const NPCTypeCustomisation* customisation) const;
    // The chat-head model, unlit.
    shared_ptr<dash3d::ModelUnlit> GetHead(const NPCTypeCustomisation* customisation) const;

    // The variant the client's variables select; empty when it is -1.
    shared_ptr<NpcType> GetMultiNpc() const;
    // This record itself without variants or when the selection is empty
    // (empty for a record no shared pointer owns).
    shared_ptr<NpcType> GetMultiNpcOrThis() const;
    shared_ptr<NpcType> GetSpecifiedMultiNpcOrThis(int32_t value) const;
    bool IsMultiNpcVisible() const;

    bool HasHeadIcons() const { return !m_headIconGraphics.empty(); }
    // -1 for a slot the record has no icon for.
    int32_t GetHeadIconGraphic(int slot) const;
    int32_t GetHeadIconIndex(int slot) const;

    int32_t m_id = 0;
    std::string m_name;
    int32_t m_size = 1;
    Array<int32_t> m_models;
    Array<int32_t> m_headModels;
    int32_t m_readyAnim = -1;
    int32_t m_readyTurnLeftAnim = -1;
    int32_t m_readyTurnRightAnim = -1;
    int32_t m_walkForwardAnim = -1;
    int32_t m_walkBackwardAnim = -1;
    int32_t m_walkLeftAnim = -1;
    int32_t m_walkRightAnim = -1;
    int32_t m_runForwardAnim = -1;
    int32_t m_runBackwardAnim = -1;
    int32_t m_runLeftAnim = -1;
    int32_t m_runRightAnim = -1;
    int32_t m_crawlForwardAnim = -1;
    int32_t m_crawlBackwardAnim = -1;
    int32_t m_crawlLeftAnim = -1;
    int32_t m_crawlRightAnim = -1;
    int32_t m_category = -1;
    Array<int16_t> m_recolSource;
    Array<int16_t> m_recolDest;
    Array<int16_t> m_retexSource;
    Array<int16_t> m_retexDest;
    std::array<std::string, OPTION_COUNT> m_ops;
    bool m_minimapVisible = true;
    int32_t m_level = -1;
    int32_t m_resizeH = 128;
    int32_t m_resizeV = 128;
    bool m_drawPriority = false;
    int32_t m_ambient = 0;
    int32_t m_contrast = 0;
    int32_t m_turnSpeed = 32;
    // Variant ids; the last entry is the fallback.
    Array<int32_t> m_multiNpc;
    int32_t m_multiVarBit = -1;
    int32_t m_multiVarp = -1;
    bool m_active = true;
    bool m_slowTurnWhileMoving = true;
    bool m_follower = false;
    ParamTypeHelper::ParamMap m_params;
    fixed_vector<int32_t, HEAD_ICON_SLOTS> m_headIconGraphics;
    fixed_vector<int32_t, HEAD_ICON_SLOTS> m_headIconIndices;

    static torvik3::Cask* m_pModels;
    static LRUHashCache<dash3d::ModelLit, 64> m_modelCache;

private:
    // The variant entry a variable value selects: the value's entry when it
    // names one of the listed variants, else the fallback.
    int32_t SelectVariant(int32_t value) const;
    int32_t CurrentVariantValue() const;
    shared_ptr<NpcType> Self() const;
    void DecodeVariants(GamePacket& packet, bool readFallback);
    void DecodeHeadIcons(GamePacket& packet);
};

}  // namespace tvk::quellmark::configdecoder
