/*
 * Reads and writes varbits, which are bit ranges inside 32-bit player variables. Both directions
 * look up the VarBitType record, give up if its mask or base variable is unusable, and then share
 * one mask table indexed by the range's width less one. Only the working values in m_var are
 * touched here, not m_varServ.
 */
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"

#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

namespace tvk::quellmark {

namespace {
// Shifting a 32-bit one by 32 is undefined, so the full-width mask is spelled out.
constexpr uint32_t Mask(int n) { return n == 31 ? 0xFFFFFFFFu : (1u << (n + 1)) - 1; }
}  // namespace

const uint32_t ClientVarCache::MASK_LOOKUP[32] = {
    Mask(0),  Mask(1),  Mask(2),  Mask(3),  Mask(4),  Mask(5),  Mask(6),  Mask(7),  Mask(8),  Mask(9),  Mask(10),
    Mask(11), Mask(12), Mask(13), Mask(14), Mask(15), Mask(16), Mask(17), Mask(18), Mask(19), Mask(20), Mask(21),
    Mask(22), Mask(23), Mask(24), Mask(25), Mask(26), Mask(27), Mask(28), Mask(29), Mask(30), Mask(31)};

ClientVarCache::Vars ClientVarCache::m_varServ;
ClientVarCache::Vars ClientVarCache::m_var;

int32_t ClientVarCache::GetVarbit(int id) {
    const shared_ptr<configdecoder::VarBitType> bit = configdecoder::VarBitType::List(id);
    if (!bit->HasMask() || !Vars::InRange(bit->m_baseVar)) return 0;
    const int32_t base = m_var.Get(bit->m_baseVar);
    // Arithmetic shift, then the mask: a range reaching bit 31 keeps its sign.
    return static_cast<int32_t>(static_cast<uint32_t>(base >> bit->m_lowBit) & MASK_LOOKUP[bit->m_highBit - bit->m_lowBit]);
}

void ClientVarCache::SetVarbit(int id, int32_t value) {
    const shared_ptr<configdecoder::VarBitType> bit = configdecoder::VarBitType::List(id);
    if (!bit->HasMask() || !Vars::InRange(bit->m_baseVar)) return;
    const uint32_t mask = MASK_LOOKUP[bit->m_highBit - bit->m_lowBit];
    uint32_t v = static_cast<uint32_t>(value);
    if (value < 0 || v > mask) v = 0;
    // With bits 4 to 6, mask is 7 and field 0x70: storing 5 over 0xFF clears to 0x8F and gives
    // 0xDF, leaving the neighbouring varbits alone.
    const uint32_t field = mask << bit->m_lowBit;
    const uint32_t base = static_cast<uint32_t>(m_var.Get(bit->m_baseVar));
    m_var.Set(bit->m_baseVar, static_cast<int32_t>((base & ~field) | ((v << bit->m_lowBit) & field)));
}

}  // namespace tvk::quellmark
