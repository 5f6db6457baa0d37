#pragma once
// A sequence group: what lets an animation of the group merge with the walk
// animation of the entity playing it (a transform mask and per-joint blend
// weights), and whether the group merges at all.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class SeqGroupType final : public ConfigType<SeqGroupType> {
public:
    using Pool = MakeSharedPool<SeqGroupType, 64>;
    using List = ConfigTypeList<SeqGroupType>;
    static constexpr unsigned int LRU_SIZE = 64;
    static constexpr size_t TRANSFORM_MASK_SIZE = 800;
    static constexpr size_t JOINT_WEIGHT_COUNT = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SEQGROUPTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    SeqGroupType(BaseConfigTypeList* list, int32_t id) : ConfigType<SeqGroupType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const std::vector<bool>& GetTransformMask() const { return m_transformMask; }
    const std::vector<float>& GetJointWeights() const { return m_jointWeights; }
    bool IsWalkMerge() const { return m_walkMerge; }

private:
    std::vector<bool> m_transformMask;
    std::vector<float> m_jointWeights;
    bool m_walkMerge = false;
};

using SeqGroupTypeList = SeqGroupType::List;

}  // namespace tvk::game
