/*
 * Decodes variable records from the config archive and uses them to read typed values off a
 * message. DecodeVarValue reads an id and asks List for its record; List fetches the file and
 * hands it to DecodeRecord, which passes the opcode on to DecodeType. A failed lookup or decode
 * comes back as an empty pointer, which DecodeVarValue turns into its unknown-variable result.
 */
#include "quellmark/vd2lib/vartypes/quellmark_var_type.h"

#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::configdecoder {

const DataStatus* QuellmarkVarType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1:
            // An id without a table entry still answers READY and leaves the data type null, so a
            // record can exist whose values cannot be read.
            m_classicDataType = ScriptVarType::GetByID(packet.g1());
            return &DataStatus::READY;
        case 2: {
            const uint32_t id = packet.g1();
            // A lifetime the table lacks comes from the archive: the default stays.
            if (id < game::VarLifetime::ENUM_SIZE) m_lifetime = game::VarLifetime::GetByID(id);
            return &DataStatus::READY;
        }
        case 10:
            m_debugName = packet.gStringCP1252ToUTF8(false);
            return &DataStatus::READY;
        default:
            return &DataStatus::MISSING;
    }
}

detail::QuellmarkVarTypeListArchive::QuellmarkVarTypeListArchive()
    : m_settings(std::make_unique<CaskArchiveSettings>(2, &Priority::HIGH, 1, false, &EncodeType::NONE, false,
                                                       CaskDiskCacheFormat::CLIENT_COMPRESSED, nullptr)) {}

QuellmarkVarTypeList::QuellmarkVarTypeList(const ModeGame* modeGame, const game::CaskConfigGroup* group,
                                           const Language* language, CaskResourceProvider& provider,
                                           torvik3::Cask* configArchive)
    : game::BaseTemplateConfigTypeList<QuellmarkVarType>(game::configtype::PRELOAD_ALL, modeGame, language, provider,
                                                         *m_settings, group, 64),
      m_configArchive(configArchive),
      m_groupId(int32_t(group->GetGroupID())) {}

shared_ptr<QuellmarkVarType> QuellmarkVarTypeList::List(int id) {
    if (m_configArchive == nullptr) return nullptr;
    torvik3::CaskPacketPtr file;
    if (m_configArchive->GetFile(file, m_groupId, id) != &DataStatus::READY || !file) return nullptr;
    return DecodeRecord(this, id, *file);
}

shared_ptr<QuellmarkVarType> QuellmarkVarTypeList::DecodeRecord(game::BaseConfigTypeList* list, int id,
                                                                Packet& file) {
    const unsigned int opcode = file.g1();
    // An empty file has no opcode, so it is turned away before a record is made.
    if (!file.Ok()) return nullptr;
    auto record = make_shared<QuellmarkVarType>(list, id);
    // Ok is asked again because DecodeType answers READY without checking that its operand was
    // there. Bytes after the first opcode's value are not looked at.
    if (record->DecodeType(file, opcode) != &DataStatus::READY || !file.Ok()) return nullptr;
    return record;
}

void QuellmarkVarTypeList::DecodeVarValue(std::pair<uint32_t, game::VarValue>& out, core::SuperPacket& packet) {
    const uint32_t id = packet.g2();
    // A message cut inside the id is not looked up. The id is at most 65535, so the cast to int
    // cannot turn it negative.
    const shared_ptr<QuellmarkVarType> type = packet.Ok() ? List(int(id)) : nullptr;
    const game::BaseVarType* kind =
        type && type->GetDataType() != nullptr ? type->GetDataType()->GetBaseVarType() : nullptr;
    // Reached for a cut id, a missing record and a record that carries only a name or lifetime.
    // The marker set here cannot clash with a real 16-bit id.
    if (kind == nullptr) {
        out.first = 0xFFFFFFFFu;
        out.second = game::VarValue();
        return;
    }
    out.first = id;
    kind->Decode(out.second, packet);
}

}  // namespace tvk::quellmark::configdecoder
