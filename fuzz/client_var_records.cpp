// The client's variable type records and the clan variable values they
// type: a record is one opcode and its operand, a value is read by the
// storage kind of the record's data type; short or unknown input gives an
// empty record or leaves the value undefined.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/vartypes/quellmark_var_type.h"

namespace {

struct Tables {
    Tables() {
        tvk::game::BaseVarType::Initialise();
        tvk::quellmark::ScriptVarType::Initialise();
    }
    ~Tables() {
        tvk::quellmark::ScriptVarType::Destroy();
        tvk::game::BaseVarType::Destroy();
    }
};

}  // namespace

TVK_FUZZ_TARGET(client_var_records) {
    static const Tables tables;
    tvk::fuzz::FuzzInput input(data, size);
    const std::string_view record = input.Block(16);
    const std::string_view value = input.Rest();
    tvk::Packet file(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    const auto type = tvk::quellmark::configdecoder::QuellmarkVarTypeList::DecodeRecord(nullptr, 0, file);
    if (!type || type->GetDataType() == nullptr) return 0;
    tvk::quellmark::core::SuperPacket packet;
    packet.SetDataRaw(value);
    tvk::game::VarValue out;
    type->GetDataType()->GetBaseVarType()->Decode(out, packet);
    FUZZ_CHECK(packet.Ok() || out.IsUndefined());
    return 0;
}
