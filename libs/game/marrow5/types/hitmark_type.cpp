/*
 * Decodes hitmark records, formats the amount text, resolves a multi-hitmark to a member of its
 * family and fetches sprites through the owning list. The family's id list ends with the fallback
 * id, and the selection depends on that layout. Sprites and family members both come from the
 * list, so a record without one yields null sprites and, where a member has to be looked up, an
 * empty pointer.
 */
#include "game/marrow5/types/hitmark_type.h"

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/vars/player_var_values.h"

namespace tvk::game {

const DataStatus* HitmarkType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_value1 = packet.gSmart2or4s(); break;
        case 2:
            m_colour = int32_t(packet.g3());
            // The flag tells an explicit 0xFFFFFF from the default of the same value.
            m_hasColour = true;
            break;
        case 3: m_iconSprite = packet.gSmart2or4s(); break;
        case 4: m_backgroundLeftSprite = packet.gSmart2or4s(); break;
        case 5: m_backgroundSprite = packet.gSmart2or4s(); break;
        case 6: m_backgroundRightSprite = packet.gSmart2or4s(); break;
        case 7: m_value7 = packet.g2s(); break;
        case 8: m_text = packet.gStringCP1252ToUTF8(true); break;
        case 9: m_duration = packet.g2(); break;
        case 10: m_value10 = packet.g2s(); break;
        case 11: m_value11And14 = 0; break;
        case 12: m_override = packet.g1(); break;
        case 13: m_value13 = packet.g2s(); break;
        case 14: m_value11And14 = packet.g2(); break;
        case 16:
            m_value16a = packet.g2s();
            m_value16b = packet.g2s();
            break;
        case 17:
        case 18:
            ReadMultiVariants(packet, opcode == 18, VariantCount::BYTE, VariantIds::G2, m_multiVarBit, m_multiVar,
                              m_multiHitmarks);
            break;
        case 19: m_multiplier = packet.g2s(); break;
        case 20: m_divisor = packet.g2s(); break;
        default: LOG_ERROR("Unrecognised .hitmark config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

std::string HitmarkType::GetText(int32_t amount) const {
    // A divisor of 0 shows the amount unscaled.
    const int64_t scaled = int64_t(amount) * m_multiplier;
    // The 64-bit product keeps amount times multiplier from overflowing before the division, which
    // truncates toward zero: 255 with multiplier 1 and divisor 10 gives 25.
    const int32_t n = m_divisor != 0 ? int32_t(scaled / m_divisor) : amount;
    const std::string number = std::to_string(n);
    std::string text = m_text;
    // The search resumes after the inserted number, so each placeholder is replaced once: "%1/%1"
    // becomes "25/25".
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + number.size())) {
        text.replace(at, 2, number);
    }
    return text;
}

shared_ptr<HitmarkType> HitmarkType::GetMultiHitmark(const VarContainerSparse* vars, const ConfigProvider* provider) {
    // The empty check also protects back() and size() - 1 below. shared_from_this needs the record
    // to be owned by a shared_ptr.
    if (m_multiHitmarks.empty() || vars == nullptr) return this->shared_from_this();
    // Stays -1 when neither selector is set, which picks the fallback.
    int32_t value = -1;
    if (m_multiVarBit != -1) {
        value = GetPlayerVarBitInt(*vars, provider, m_multiVarBit);
    } else if (m_multiVar != -1) {
        value = GetPlayerVarInt(*vars, provider, m_multiVar);
    }
    // The last id is the fallback: with ids 10, 11 and 12, values 0 and 1 give 10 and 11, while a
    // negative value or 2 and above gives 12.
    const int32_t id = value < 0 || size_t(value) >= m_multiHitmarks.size() - 1 ? m_multiHitmarks.back()
                                                                                : m_multiHitmarks[size_t(value)];
    if (id == -1 || m_list == nullptr) return shared_ptr<HitmarkType>();
    return static_cast<HitmarkTypeList*>(m_list)->List(id);
}

const ConfigSprites::Sprite& HitmarkType::GetSpriteInner(graphics::MW7Core& core, int id) {
    if (id < 0 || m_list == nullptr) return ConfigSprites::Null();
    return static_cast<HitmarkTypeList*>(m_list)->GetOwnedSprite(*this, core, id);
}

void HitmarkType::CacheSprites(graphics::MW7Core& core) {
    for (int32_t id : {m_iconSprite, m_backgroundSprite, m_backgroundLeftSprite, m_backgroundRightSprite}) {
        CacheSpriteInner(core, id);
    }
}

void HitmarkType::CacheSpriteInner(graphics::MW7Core& core, int id) {
    if (m_list != nullptr) static_cast<HitmarkTypeList*>(m_list)->CacheSpriteOnce(core, id);
}

}  // namespace tvk::game
