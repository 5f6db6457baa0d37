/*
 * Describes a config record that DecodeType fills one opcode at a time and whose getters only
 * read; the static members name the config group and archive it belongs to.
 */
#pragma once
// An inventory definition: its size and a stock of item ids with counts.
#include <cstdint>
#include <unordered_map>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class InvType final : public ConfigType<InvType> {
public:
    using Pool = MakeSharedPool<InvType, 32>;
    using List = ConfigTypeList<InvType>;
    static constexpr unsigned int LRU_SIZE = 32;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::INVTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    InvType(BaseConfigTypeList* list, int32_t id) : ConfigType<InvType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    // Empty because no field here is derived from others once decoding ends.
    void PostDecode() override {}

    int32_t GetSize() const { return m_size; }
    int32_t GetStockCount() const { return m_stockCount; }
    // Returns a reference into this record, so it must not outlive the record.
    const std::unordered_map<int32_t, int32_t>& GetStock() const { return m_stock; }

private:
    int32_t m_size = 0;
    int32_t m_stockCount = 0;
    // One count per id; iteration order is unspecified.
    std::unordered_map<int32_t, int32_t> m_stock;
};

using InvTypeList = InvType::List;

}  // namespace tvk::game
