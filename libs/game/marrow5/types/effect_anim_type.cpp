/*
 * Decodes effect records one opcode at a time, converting scales and angles to floats as they are
 * read, and passes model requests on to the installed hook.
 */
#include "game/marrow5/types/effect_anim_type.h"

#include <numbers>

#include "core/assert.h"
#include "game/marrow5/types/record_readers.h"

namespace tvk::game {

const DataStatus* EffectAnimType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_modelId = packet.gSmart2or4s(); break;
        case 2: m_seqId = packet.gSmart2or4s(); break;
        // Stored in units of 1/128: 128 gives 1.0 and 192 gives 1.5.
        case 4: m_horizontalScale = float(packet.g2()) * 0.0078125f; break;
        case 5: m_verticalScale = float(packet.g2()) * 0.0078125f; break;
        // Degrees to radians: 90 becomes about 1.5708.
        case 6: m_rotation = float(double(packet.g2()) * std::numbers::pi / 180.0); break;
        // A signed offset from the default of 64: -14 gives 50.
        case 7: m_ambient = int16_t(packet.g1s() + 64); break;
        case 8: packet.g1(); break;
        // The byte is read and dropped so that the packet stands at the next opcode.
        case 9:
            // Opcodes 9, 15 and 16 all set the mode ShouldHillRotate tests for and differ only in
            // the value; the last one read wins.
            m_hillMode = 3;
            m_hillValue = 0x2020;
            break;
        case 10: m_obeyExtraSeqSettings = true; break;
        case 15:
            m_hillMode = 3;
            m_hillValue = packet.g2();
            break;
        case 16:
            m_hillMode = 3;
            m_hillValue = int32_t(packet.g4());
            break;
        case 40: ReadReplacementPairs(packet, m_recolSource, m_recolDest); break;
        case 41: ReadReplacementPairs(packet, m_rematSource, m_rematDest); break;
        case 44:
        case 45: packet.g2(); break;
        case 46: m_castsShadows = false; break;
        default: LOG_ERROR("Error: unrecognised effect anim config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const shared_ptr<graphics::Model>& EffectAnimType::GetModel(const DataStatus*& status, graphics::MW7Core* core) const {
    // The hooks start out null, so SetHooks must have run before the first call.
    TVK_ASSERT_MSG(ConfigModels::Get().effectModel != nullptr, "the asset builder installs the model hooks");
    return ConfigModels::Get().effectModel(*this, status, core);
}

}  // namespace tvk::game
