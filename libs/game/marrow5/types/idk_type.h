#pragma once
// An identity kit: one interchangeable piece of a player character's look,
// its body models, up to five chat-head models, and the colours and
// materials they replace.
#include <array>
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/model_build_fwd.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class PlayerModel;

class IDKType final : public ConfigType<IDKType> {
public:
    using Pool = MakeSharedPool<IDKType, 32>;
    using List = ConfigTypeList<IDKType>;
    static constexpr unsigned int LRU_SIZE = 32;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::IDKTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    IDKType(BaseConfigTypeList* list, int32_t id) : ConfigType<IDKType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const std::vector<int32_t>& GetBodyModels() const { return m_bodyModels; }
    const std::array<int32_t, 5>& GetHeadModels() const { return m_headModels; }
    const std::vector<uint16_t>& GetRecolourSources() const { return m_recolSource; }
    const std::vector<uint16_t>& GetRecolourDestinations() const { return m_recolDest; }
    const std::vector<int32_t>& GetRecolourSlots() const { return m_recolSlots; }
    const std::vector<uint16_t>& GetRematerialSources() const { return m_rematSource; }
    const std::vector<uint16_t>& GetRematerialDestinations() const { return m_rematDest; }
    const std::vector<int32_t>& GetRematerialSlots() const { return m_rematSlots; }
    // The kit's body (or chat-head) model built for the caller's request
    // alone, nothing cached: NOTLOADED while its files download or the job
    // builds; MISSING as soon as one file is not in the store (the files
    // after it are not asked for); READY when the request holds the model,
    // or when the kit has no model of that kind. Built for a player model,
    // the model takes the player's colours and materials.
    const DataStatus* GetBodyModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                   uint16_t ambient, const shared_ptr<PlayerModel>& player = nullptr) const;
    const DataStatus* GetHeadModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                   uint16_t ambient, const shared_ptr<PlayerModel>& player = nullptr) const;
    using GetModelHook = const DataStatus* (*)(const IDKType& kit, const std::vector<int32_t>& models,
                                               graphics::MW7Core* core, AssetBuilder& builder,
                                               ModelBuildRequest& request, uint16_t ambient, PlayerModel* player);
    static void SetGetModelHook(GetModelHook hook) { s_getModel = hook; }

    int32_t GetOpcode1Value() const { return m_opcode1Value; }
    bool GetOpcode3Flag() const { return m_opcode3Flag; }

private:
    int32_t m_opcode1Value = -1;
    std::vector<int32_t> m_bodyModels;
    std::array<int32_t, 5> m_headModels = {-1, -1, -1, -1, -1};
    static inline GetModelHook s_getModel = nullptr;
    std::vector<uint16_t> m_recolSource;
    std::vector<uint16_t> m_recolDest;
    std::vector<int32_t> m_recolSlots;
    std::vector<uint16_t> m_rematSource;
    std::vector<uint16_t> m_rematDest;
    std::vector<int32_t> m_rematSlots;
    bool m_opcode3Flag = false;
};

using IDKTypeList = IDKType::List;

}  // namespace tvk::game
