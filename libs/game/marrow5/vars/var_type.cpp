/*
 * Decodes variable and variable-bit records one opcode at a time, cuts bit fields out of integer
 * values and puts them back, and reads variable values from packets. A variable record takes its
 * domain from the list that makes it and asks that domain for its default. A variable bit finds
 * its base variable through its list's config provider, so its decoding can end in NOTLOADED.
 * DecodeVarValue looks the record up first, since the value is read by the base type of the
 * record's data type.
 */
#include "game/marrow5/vars/var_type.h"

#include <atomic>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_provider.h"
#include "logger/logger.h"

namespace tvk::game {

const shared_ptr<VarType> NullVarType;
const shared_ptr<VarBitType> NullVarBitType;

VarType::VarType(BaseConfigTypeList* list, int32_t id)
    : ConfigType<VarType>(list, id), m_domain(list != nullptr ? list->GetVarDomain() : nullptr) {}

const DataStatus* VarType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        // Records come from caches and servers: an id the tables do not know
        // is reported and leaves the field as it was.
        case 3: {
            const uint32_t typeId = packet.g1();
            m_dataType = ScriptVarType::GetByID(typeId);
            // Said once a type: a store of many records naming it would
            // otherwise say it for each.
            static std::atomic<bool> s_reported[256];
            // The exchange stands last so that a cut packet, whose id means nothing, does not use
            // up the one report of that type.
            if (m_dataType == nullptr && packet.Ok() && !s_reported[typeId & 0xFF].exchange(true)) {
                LOG_ERROR("VarType: Decoder received unknown ScriptVarType: %u", typeId);
            }
            break;
        }
        case 4: {
            const uint32_t id = packet.g1();
            // The bound is tested before the call because GetByID takes an id of 3 or more as a
            // programming error, while here it is only bad data.
            if (id < VarLifetime::ENUM_SIZE) {
                m_lifetime = VarLifetime::GetByID(id);
            } else if (packet.Ok()) {
                LOG_ERROR("VarType: record %d names unknown lifetime %u", m_id, id);
            }
            break;
        }
        case 5: {
            const uint32_t id = packet.g1();
            if (id < VarTransmitLevel::ENUM_SIZE) {
                m_transmitLevel = VarTransmitLevel::GetByID(id);
            } else if (packet.Ok()) {
                LOG_ERROR("VarType: record %d names unknown transmit level %u", m_id, id);
            }
            break;
        }
        case 7:
            m_legacyDefault = false;
            break;
        case 110:
            m_opcode110 = packet.g2();
            break;
        default:
            LOG_ERROR("Unrecognised .var config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const VarValue& VarType::GetDefaultValue() const {
    // Static because the method returns a reference, which must outlive the call.
    static const VarValue kUndefined;
    return m_domain != nullptr ? m_domain->GetDefaultValue(*this) : kUndefined;
}

const DataStatus* VarBitType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: {
            const uint32_t domainId = packet.g1();
            const int32_t varId = packet.gSmart2or4s();
            // A cut packet or an unknown domain leaves the base variable unchanged and still ends
            // in READY; NOTLOADED is kept for a base variable that cannot be had.
            if (!packet.Ok()) break;
            const VarDomainType* domain = VarDomainType::GetByID(domainId);
            if (domain == nullptr) {
                LOG_ERROR("VarBitType: Unknown var domain type: %u", domainId);
                break;
            }
            // Variable bits are made only by their own list.
            ConfigProvider* provider =
                m_list != nullptr ? static_cast<VarBitTypeList*>(m_list)->GetConfigProvider() : nullptr;
            m_baseVar = provider != nullptr ? provider->GetVarType(domain, varId) : NullVarType;
            if (!m_baseVar) return &DataStatus::NOTLOADED;
            break;
        }
        case 2:
            m_lowBit = packet.g1();
            m_highBit = packet.g1();
            break;
        default:
            LOG_ERROR("Unrecognised .varbit config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

// The mask is not shifted to the field's place: bits 4 to 7 give width 4 and mask 0xF. Both ends
// count, hence the + 1.
uint32_t VarBitType::GetVarBitMask() const {
    // A field of all 32 bits is the whole variable.
    const uint32_t width = uint32_t(m_highBit - m_lowBit + 1) % 32;
    // Bits 0 to 31 give 32 % 32 = 0, handled apart because shifting a 32-bit value by 32 is
    // undefined.
    return width == 0 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu << width);
}

// Shifting a negative value right copies its sign bit in from the left; the mask drops those
// copies. With bits 4 to 7, 0x1A5 gives 0x1A and then 0xA, and -1 gives 15.
int32_t VarBitType::GetVarBitValue(int32_t value) const {
    return int32_t(uint32_t(value >> (uint32_t(m_lowBit) % 32)) & GetVarBitMask());
}

int32_t VarBitType::SetVarBitValue(int32_t value, int32_t fieldValue, bool* ok) const {
    const uint32_t mask = GetVarBitMask();
    // Every 32-bit value fits a full-width field, negative ones too.
    if (mask != 0xFFFFFFFFu && (fieldValue < 0 || fieldValue > int32_t(mask))) {
        LOG_WARN("VarBitType: Varbit setting overflow! %i, %i", fieldValue, int32_t(mask));
        if (ok != nullptr) *ok = false;
        return value;
    }
    if (ok != nullptr) *ok = true;
    const uint32_t shift = uint32_t(m_lowBit) % 32;
    const uint32_t placed = mask << shift;
    // Clears the field, then sets it: with bits 4 to 7, putting 3 into 0x1A5 keeps 0x105 and adds
    // 0x30, giving 0x135.
    return int32_t((uint32_t(value) & ~placed) | ((uint32_t(fieldValue) << shift) & placed));
}

VarTypeList::VarTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                         const Language* language, CaskResourceProvider& provider, const CaskConfigGroup* group,
                         const VarDomainType* domain)
    : BaseTemplateConfigTypeList<VarType>(strategy, modeGame, language, provider, *CaskArchive::CASK_CONFIG, group,
                                          128),
      m_domain(domain) {}

bool VarTypeList::DecodeVarValue(Packet& packet, shared_ptr<VarType>& type, VarValue& value) {
    const int32_t id = packet.g2();
    return packet.Ok() && DecodeVarValue(id, packet, type, value);
}

bool VarTypeList::DecodeVarValue(int32_t id, Packet& packet, shared_ptr<VarType>& type, VarValue& value) {
    type = List(id);
    if (!type || type->GetDataType() == nullptr || type->GetDataType()->GetBaseVarType() == nullptr) {
        LOG_WARN("VarTypeList: no variable %d to read a value of", id);
        type.reset();
        return false;
    }
    // Starts from undefined, so that a decode that sets nothing is noticed below. On that failure
    // the type stays set, unlike above.
    value = VarValue();
    type->GetDataType()->GetBaseVarType()->Decode(value, packet);
    return packet.Ok() && !value.IsUndefined();
}

// The config provider is held by plain pointer and used when records decode, so it must outlive
// that decoding.
VarBitTypeList::VarBitTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                               const Language* language, CaskResourceProvider& provider,
                               ConfigProvider* configProvider)
    : BaseTemplateConfigTypeList<VarBitType>(strategy, modeGame, language, provider, *CaskArchive::CASK_CONFIG,
                                             CaskConfigGroup::VAR_BIT, 512),
      m_configProvider(configProvider) {}

}  // namespace tvk::game
