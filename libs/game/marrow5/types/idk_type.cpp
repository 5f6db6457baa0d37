/*
 * Decodes identity kit records and hands model building to an installed hook. The hook is a static
 * shared by all kits and has to be set before either model getter is called; until then they
 * assert and answer MISSING. The two getters differ only in the list of model ids they pass.
 */
#include "game/marrow5/types/idk_type.h"

#include "core/assert.h"
#include "game/marrow5/types/record_readers.h"

namespace tvk::game {

const DataStatus* IDKType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_opcode1Value = packet.g1(); break;
        case 2: {
            const uint8_t count = packet.g1();
            // A repeated opcode 2 replaces the earlier list instead of extending it.
            m_bodyModels.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) m_bodyModels.push_back(packet.gSmart2or4s());
            break;
        }
        case 3: m_opcode3Flag = true; break;
        case 40: ReadReplacementPairs(packet, m_recolSource, m_recolDest); break;
        case 41: ReadReplacementPairs(packet, m_rematSource, m_rematDest); break;
        case 44: m_recolSlots = SlotMapFromMask(packet.g2()); break;
        case 45: m_rematSlots = SlotMapFromMask(packet.g2()); break;
        // Opcode 60 fills head slot 0 and 64 fills slot 4, the last of the array.
        case 60:
        case 61:
        case 62:
        case 63:
        case 64: m_headModels[opcode - 60] = packet.gSmart2or4s(); break;
        default: LOG_ERROR("Unrecognised .idk config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const DataStatus* IDKType::GetBodyModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                        uint16_t ambient, const shared_ptr<PlayerModel>& player) const {
    TVK_ASSERT_MSG(s_getModel != nullptr, "no asset builder has installed how kits build models");
    if (s_getModel == nullptr) return &DataStatus::MISSING;
    // The hook gets a raw pointer, null without a player; the caller's shared_ptr keeps the player
    // alive during the call.
    return s_getModel(*this, m_bodyModels, core, builder, request, ambient, player.get());
}

const DataStatus* IDKType::GetHeadModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                        uint16_t ambient, const shared_ptr<PlayerModel>& player) const {
    TVK_ASSERT_MSG(s_getModel != nullptr, "no asset builder has installed how kits build models");
    if (s_getModel == nullptr) return &DataStatus::MISSING;
    // The hook takes a vector, so the fixed array is copied, slots still at -1 included.
    const std::vector<int32_t> heads(m_headModels.begin(), m_headModels.end());
    return s_getModel(*this, heads, core, builder, request, ambient, player.get());
}

}  // namespace tvk::game
