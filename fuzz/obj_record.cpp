// Object records and object customisations on stored bytes: the first byte
// picks which, the rest is the record, or a customisation for an object
// with two colour and two texture destinations. Decoding stops at opcode 0
// or at the end of the bytes; the shift-click option names an option or
// none, and a customisation never changes the size of what it overrides.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"

namespace {

using namespace tvk::quellmark::configdecoder;

void Record(std::string_view bytes) {
    tvk::quellmark::GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ObjType obj;
    obj.Decode(packet);
    obj.PostDecode();
    const int32_t iop = obj.GetShiftClickIOp();
    FUZZ_CHECK(iop >= -1 && iop < ObjType::OPTION_COUNT);
    FUZZ_CHECK(iop == -1 || !obj.m_iops[static_cast<size_t>(iop)].empty());
    FUZZ_CHECK(obj.m_countObj.size() == obj.m_countCo.size() && (obj.m_countObj.empty() || obj.m_countObj.size() == 10));
    FUZZ_CHECK(obj.m_recolSource.size() == obj.m_recolDest.size());
    FUZZ_CHECK(obj.m_retexSource.size() == obj.m_retexDest.size());
    FUZZ_CHECK(obj.m_stackable != 1 || obj.m_weight == 0);
    FUZZ_CHECK(obj.m_spriteOffsetX >= -32768 && obj.m_spriteOffsetX < 32768);
}

void Customisation(std::string_view bytes) {
    // The object the customisation is for lies in the cache, with two
    // destinations of each kind.
    const tvk::shared_ptr<ObjType> obj = ObjType::List(0);
    obj->m_recolDest = tvk::Array<int16_t>(2);
    obj->m_retexDest = tvk::Array<int16_t>(2);
    tvk::quellmark::GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const tvk::shared_ptr<ObjTypeCustomisation> custom = ObjTypeCustomisation::Unpack(0, packet);
    FUZZ_CHECK(custom->m_recolDest.size() == 2 && custom->m_retexDest.size() == 2);
    FUZZ_CHECK(packet.GetPos() <= bytes.size());
}

}  // namespace

TVK_FUZZ_TARGET(obj_record) {
    tvk::fuzz::FuzzInput in(data, size);
    if (in.Choice(2) == 0)
        Record(in.Rest());
    else
        Customisation(in.Rest());
    return 0;
}
