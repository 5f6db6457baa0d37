/*
 * Writes hit mark and head bar records, each field only when it is set, with raw after them.
 * Fields follow a fixed order that is not strictly by opcode. Op returns the writer, so an opcode
 * is already written when Smart appends its value.
 */
#include "cachegen/entity_overlay_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {
// The signed smart: -1 as 7F FF, up to 32766 in two bytes, else four bytes
// with the top bit set.
void Smart(ConfigRecordWriter& w, int32_t v) {
    // -1 must be tested first, as it is also below 32767. Its form uses up 0x7FFF, so 32767 goes
    // out as 0x80007FFF. Callers must not pass values below -1.
    if (v == -1)
        w.P2(0x7FFF);
    else if (v < 32767)
        w.P2(uint32_t(v));
    else
        w.P4(uint32_t(v) | 0x80000000u);
}
}  // namespace

std::vector<uint8_t> EncodeHitmark(const HitmarkRecord& r) {
    ConfigRecordWriter w;
    if (r.font) Smart(w.Op(1), *r.font);
    if (r.textColour) w.Op(2).P3(*r.textColour);
    if (r.iconSprite) Smart(w.Op(3), *r.iconSprite);
    if (r.backgroundLeftSprite) Smart(w.Op(4), *r.backgroundLeftSprite);
    if (r.backgroundSprite) Smart(w.Op(5), *r.backgroundSprite);
    if (r.backgroundRightSprite) Smart(w.Op(6), *r.backgroundRightSprite);
    // The cast keeps the two's complement bits: -5 is written as 0xFFFB.
    if (r.scrollX) w.Op(7).P2(uint16_t(*r.scrollX));
    if (r.text) w.Op(8).VersionedString(r.text->c_str());
    if (r.displayTime) w.Op(9).P2(*r.displayTime);
    if (r.scrollY) w.Op(10).P2(uint16_t(*r.scrollY));
    if (r.replaceMode) w.Op(12).P1(*r.replaceMode);
    if (r.textOffsetY) w.Op(13).P2(uint16_t(*r.textOffsetY));
    if (r.fadeStart) w.Op(14).P2(*r.fadeStart);
    if (r.fadeNow) w.Op(11);
    if (r.multi) {
        const HitmarkMulti& m = *r.multi;
        w.Op(m.fallback ? 18 : 17).P2(m.varbit).P2(m.varp);
        if (m.fallback) w.P2(*m.fallback);
        // The byte holds the variant count less one: {5, 9} writes 1, 5, 9. An empty list writes 0
        // and then a single 0xFFFF, so the count still matches what follows.
        w.P1(uint32_t(m.variants.empty() ? 0 : m.variants.size() - 1));
        for (uint16_t v : m.variants) w.P2(v);
        if (m.variants.empty()) w.P2(0xFFFF);
    }
    w.Raw(r.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeHeadbar(const HeadbarRecord& r) {
    ConfigRecordWriter w;
    if (r.unused1) w.Op(1).P2(*r.unused1);
    if (r.sortPriority) w.Op(2).P1(*r.sortPriority);
    if (r.replacePriority) w.Op(3).P1(*r.replacePriority);
    // Opcode 4 has no payload, so false is expressed by leaving it out.
    if (r.fadeNow) w.Op(4);
    if (r.displayTime) w.Op(5).P2(*r.displayTime);
    if (r.unused6) w.Op(6).P1(*r.unused6);
    if (r.fullSprite) Smart(w.Op(7), *r.fullSprite);
    if (r.emptySprite) Smart(w.Op(8), *r.emptySprite);
    if (r.fadeStart) w.Op(11).P2(*r.fadeStart);
    if (r.width) w.Op(14).P1(*r.width);
    if (r.spriteInset) w.Op(15).P1(*r.spriteInset);
    w.Raw(r.raw);
    return w.Finish();
}

}  // namespace tvk::cachegen
