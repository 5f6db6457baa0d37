/*
 * Decodes a cursor record opcode by opcode into three plain fields, which the getters return
 * unchanged. Nothing is derived after decoding, so a field whose opcode does not appear keeps its
 * initial value.
 */
#pragma once
// A mouse cursor of the newer config system: an id and two small values that
// no other part of the engine reads.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class CursorType final : public ConfigType<CursorType> {
public:
    using Pool = MakeSharedPool<CursorType, 64>;
    using List = ConfigTypeList<CursorType>;
    static constexpr unsigned int LRU_SIZE = 64;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::CURSORTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    CursorType(BaseConfigTypeList* list, int32_t id) : ConfigType<CursorType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        if (opcode == 1) {
            m_cursorId = packet.gSmart2or4s();
        } else if (opcode == 2) {
            // One opcode carries both bytes, so both must be read here, in this order.
            m_first = packet.g1();
            m_second = packet.g1();
        } else {
            // An unknown opcode has no known payload length, so the bytes after it cannot be
            // skipped to reach the next one.
            LOG_ERROR("Error unrecognised .cursor config code: %u", opcode);
            return RejectOpcode();
        }
        return &DataStatus::READY;
    }
    void PostDecode() override {}

    int32_t GetCursorID() const { return m_cursorId; }
    uint8_t GetFirstValue() const { return m_first; }
    uint8_t GetSecondValue() const { return m_second; }

private:
    // Stays -1 when the record has no opcode 1.
    int32_t m_cursorId = -1;
    uint8_t m_first = 0;
    uint8_t m_second = 0;
};

using CursorTypeList = CursorType::List;

}  // namespace tvk::game
