/*
 * Decodes a record in which opcode 249 hands the packet to the base's parameter reader, and other
 * opcodes are logged and rejected.
 */
#pragma once
// A struct: a record of nothing but a parameter map, read through the
// parameter getters of the record base.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class StructType final : public ConfigType<StructType> {
public:
    using Pool = MakeSharedPool<StructType, 1024>;
    using List = ConfigTypeList<StructType>;
    static constexpr unsigned int LRU_SIZE = 128;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::STRUCTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_STRUCT; }

    StructType(BaseConfigTypeList* list, int32_t id) : ConfigType<StructType>(list, id) {}
    // After 249 the reading goes on, so several maps may follow one another.
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        if (opcode == 249) {
            DecodeParams(packet);
        } else {
            // The operands of an unknown opcode have no known length, so reading past it could
            // take operand bytes for opcodes. The id in the message tells which record to look at.
            LOG_ERROR("Unrecognised .struct config code: %u in struct %d", opcode, m_id);
            return RejectOpcode();
        }
        return &DataStatus::READY;
    }
    void PostDecode() override {}
};

using StructTypeList = StructType::List;

}  // namespace tvk::game
