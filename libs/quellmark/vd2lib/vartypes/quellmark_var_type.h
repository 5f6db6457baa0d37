#pragma once
// The client's own variable type records, read straight from the classic
// config archive, and their list: the client needs a clan variable's data
// type to read its value off a server message. A record is one opcode and
// its value; records are decoded afresh on every lookup, so a lookup always
// reflects the archive's current file.
#include <cstdint>
#include <memory>
#include <utility>

#include "game/marrow5/vars/var_type.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/vartypes/script_var_type.h"

namespace tvk::quellmark {
namespace torvik3 {
class Cask;
}

namespace configdecoder {

class QuellmarkVarType final : public game::VarType {
public:
    QuellmarkVarType(game::BaseConfigTypeList* list, int32_t id) : game::VarType(list, id) {}

    // Opcodes 1 (data type id), 2 (lifetime id) and 10 (debug name) answer
    // READY; any other is MISSING.
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    const ScriptVarType* GetDataType() const { return m_classicDataType; }
    const std::string& GetDebugName() const { return m_debugName; }

    static const shared_ptr<QuellmarkVarType>& NullConfigType() {
        static const shared_ptr<QuellmarkVarType> kNull;
        return kNull;
    }

private:
    const ScriptVarType* m_classicDataType = nullptr;
    std::string m_debugName;
};

namespace detail {
// The list's own archive settings, made before the list base that reads them.
struct QuellmarkVarTypeListArchive {
    QuellmarkVarTypeListArchive();
    std::unique_ptr<CaskArchiveSettings> m_settings;
};
}  // namespace detail

class QuellmarkVarTypeList final : private detail::QuellmarkVarTypeListArchive,
                                   public game::BaseTemplateConfigTypeList<QuellmarkVarType> {
public:
    // The provider's index of the config archive must be ready.
    QuellmarkVarTypeList(const ModeGame* modeGame, const game::CaskConfigGroup* group, const Language* language,
                         CaskResourceProvider& provider, torvik3::Cask* configArchive);

    // A freshly decoded record, or empty while the file is not downloaded or
    // when its opcode is unknown.
    shared_ptr<QuellmarkVarType> List(int id);
    // Reads a variable id (unsigned 16-bit) and the value of its data type.
    // An unknown variable gives id 0xFFFFFFFF and an empty value, its value's
    // bytes unread: the rest of the message cannot be trusted.
    void DecodeVarValue(std::pair<uint32_t, game::VarValue>& out, core::SuperPacket& packet);
    // One record from its file's bytes; empty for a cut or unknown record.
    static shared_ptr<QuellmarkVarType> DecodeRecord(game::BaseConfigTypeList* list, int id, Packet& file);

private:
    torvik3::Cask* m_configArchive;
    int32_t m_groupId;
};

}  // namespace configdecoder
}  // namespace tvk::quellmark
