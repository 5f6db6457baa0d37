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
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"
#include "tvl/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class NpcType : public ParamGetters<NpcType> {
public:
    static constexpr int CONFIG_GROUP = 9;
    static constexpr bool LIST_STORES_ID = true;
    static constexpr int OPTION_COUNT = 5;
    static constexpr int HEAD_ICON_SLOTS = 8;

    static void Init(torvik3::Cask* config, torvik3::Cask* models);
    // Never empty: a missing file gives a record of defaults with the id.
    static shared_ptr<NpcType> List(int id);
    // Empties the record and the lit-model caches.
    static void ResetCache();

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}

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

    static torvik3::Cask* m_pConfigClient;
    static torvik3::Cask* m_pModels;
    static RecordCache<NpcType> m_recentUse;
    static LRUHashCache<dash3d::ModelLit, 64> m_modelCache;

private:
    void DecodeVariants(GamePacket& packet, bool readFallback);
    void DecodeHeadIcons(GamePacket& packet);
};

}  // namespace tvk::quellmark::configdecoder
