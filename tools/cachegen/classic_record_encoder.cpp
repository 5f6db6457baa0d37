/*
 * Turns record structs into opcode streams through a ConfigRecordWriter. Each encoder tests its
 * fields in a fixed order, writes an opcode and its operands for those that are set, and skips the
 * rest, so an optional holding 0 is still written while an unset one leaves no trace. The shared
 * helpers write texts, pair lists and parameter maps. Where a record has raw bytes, they go in
 * after all the fields, just before Finish, which lets a caller add opcodes the struct has no
 * field for.
 */
#include "cachegen/classic_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

// The text ends at its first 0 byte, so the string must not contain one. The cast keeps characters
// from 0x80 up as one unsigned byte where char is signed.
void Text(ConfigRecordWriter& w, const std::string& s) {
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

// An empty list writes nothing, not even the opcode. The count is a single byte, so 255 pairs is
// the limit.
void Pairs(ConfigRecordWriter& w, uint8_t opcode, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    if (pairs.empty()) return;
    w.Op(opcode).P1(uint32_t(pairs.size()));
    for (const auto& [from, to] : pairs) w.P2(from).P2(to);
}

// A type byte leads each entry, 1 for a string and 0 for an integer, since the reader needs it to
// know what follows the key. One entry of key 5 and integer 7 is written as 249, 1, 0, 5, 7.
void Params(ConfigRecordWriter& w, const ParamEntries& params) {
    if (params.empty()) return;
    w.Op(249).P1(uint32_t(params.size()));
    for (const auto& [key, value] : params) {
        if (const std::string* text = std::get_if<std::string>(&value)) {
            w.P1(1).P3(key);
            Text(w, *text);
        } else {
            w.P1(0).P3(key).P4(uint32_t(std::get<int32_t>(value)));
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeNpc(const NpcRecord& r) {
    ConfigRecordWriter w;
    // A list that is set but empty still writes its opcode with a count of 0, unlike the recolour
    // pairs.
    if (r.models) {
        w.Op(1).P1(uint32_t(r.models->size()));
        for (uint16_t m : *r.models) w.P2(m);
    }
    if (r.name) {
        w.Op(2);
        Text(w, *r.name);
    }
    if (r.size) w.Op(12).P1(*r.size);
    if (r.readyAnim) w.Op(13).P2(*r.readyAnim);
    if (r.walkAnim) w.Op(14).P2(*r.walkAnim);
    if (r.walkAnims) {
        w.Op(17);
        for (uint16_t a : *r.walkAnims) w.P2(a);
    }
    // The slot is part of the opcode, so gaps cost nothing: ops[2] alone is written as opcode 32.
    for (int i = 0; i < 5; ++i)
        if (r.ops[i]) {
            w.Op(uint8_t(30 + i));
            Text(w, *r.ops[i]);
        }
    Pairs(w, 40, r.recolour);
    if (r.headModels) {
        w.Op(60).P1(uint32_t(r.headModels->size()));
        for (uint16_t m : *r.headModels) w.P2(m);
    }
    if (r.hideOnMinimap) w.Op(93);
    if (r.level) w.Op(95).P2(*r.level);
    if (r.resize) w.Op(97).P2(r.resize->first).Op(98).P2(r.resize->second);
    // Signed values travel as their two's complement byte: -5 is written as 251.
    if (r.contrast) w.Op(101).P1(uint8_t(*r.contrast));
    if (r.headIcons) {
        // No count is written; the mask's set bits stand for it. A mask of 5 (bits 0 and 2)
        // therefore needs exactly two entries, or the following bytes are read out of step.
        w.Op(102).P1(r.headIcons->first);
        for (const auto& [graphic, indexPlusOne] : r.headIcons->second) w.P2(graphic).P1(indexPlusOne);
    }
    if (r.variants) {
        const NpcRecord::Variants& v = *r.variants;
        // The opcode tells the reader whether a fallback id sits between the variable ids and the
        // count, so the choice here and the test below must agree.
        w.Op(v.fallback ? 118 : 106).P2(v.varBit).P2(v.varp);
        if (v.fallback) w.P2(*v.fallback);
        // Stores the last index, not the length: ids 10, 11, 12 write 2 and then three ids. An
        // empty list would wrap below zero, so at least one id is needed.
        w.P1(uint32_t(v.ids.size() - 1));
        for (uint16_t id : v.ids) w.P2(id);
    }
    if (r.inactive) w.Op(107);
    Params(w, r.params);
    w.Raw(r.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeLoc(const LocRecord& r) {
    ConfigRecordWriter w;
    // Each inner list gets an opcode 1 of its own with its own count; the lists are not merged.
    for (const auto& list : r.shapedModels) {
        w.Op(1).P1(uint32_t(list.size()));
        for (const auto& [model, shape] : list) w.P2(model).P1(shape);
    }
    if (r.models) {
        w.Op(5).P1(uint32_t(r.models->size()));
        for (uint16_t m : *r.models) w.P2(m);
    }
    if (r.name) {
        w.Op(2);
        Text(w, *r.name);
    }
    if (r.width) w.Op(14).P1(*r.width);
    if (r.length) w.Op(15).P1(*r.length);
    if (r.noCollision) w.Op(17);
    if (r.active) w.Op(19).P1(*r.active);
    if (r.hillChange) w.Op(21);
    if (r.shareLight) w.Op(22);
    if (r.anim) w.Op(24).P2(*r.anim);
    if (r.blockWalk) w.Op(27);
    if (r.ambient) w.Op(29).P1(uint8_t(*r.ambient));
    for (int i = 0; i < 5; ++i)
        if (r.ops[i]) {
            w.Op(uint8_t(30 + i));
            Text(w, *r.ops[i]);
        }
    if (r.contrast) w.Op(39).P1(uint8_t(*r.contrast));
    Pairs(w, 40, r.recolour);
    Pairs(w, 41, r.retexture);
    if (r.mirror) w.Op(62);
    // The three axes are separate opcodes, but they are set together, so a resize writes all of
    // 65, 66 and 67.
    if (r.resize)
        for (int i = 0; i < 3; ++i) w.Op(uint8_t(65 + i)).P2((*r.resize)[i]);
    if (r.mapScene) w.Op(68).P2(*r.mapScene);
    // Offsets may be negative and go out as 16-bit two's complement: -64 becomes 65472.
    if (r.offset)
        for (int i = 0; i < 3; ++i) w.Op(uint8_t(70 + i)).P2(uint16_t((*r.offset)[i]));
    if (r.nonBlocking) w.Op(74);
    if (r.raiseObjects) w.Op(75).P1(*r.raiseObjects);
    if (r.variants) {
        const NpcRecord::Variants& v = *r.variants;
        // Same layout as the NPC variants, with 92 in place of 118 and 77 in place of 106.
        w.Op(v.fallback ? 92 : 77).P2(v.varBit).P2(v.varp);
        if (v.fallback) w.P2(*v.fallback);
        w.P1(uint32_t(v.ids.size() - 1));
        for (uint16_t id : v.ids) w.P2(id);
    }
    if (r.bgSound) w.Op(78).P2(r.bgSound->first).P1(r.bgSound->second);
    if (r.randomSounds) {
        const LocRecord::RandomSounds& s = *r.randomSounds;
        w.Op(79).P2(s.minDelay).P2(s.maxDelay).P1(s.range).P1(uint32_t(s.sounds.size()));
        for (uint16_t sound : s.sounds) w.P2(sound);
    }
    if (r.hillChangeSteps) w.Op(81).P1(*r.hillChangeSteps);
    if (r.mapElement) w.Op(82).P2(*r.mapElement);
    if (r.soundVolume) w.Op(104).P1(*r.soundVolume);
    if (r.soundRate) w.Op(173).P2(r.soundRate->first).P2(r.soundRate->second);
    if (r.soundDropoffRange) w.Op(178).P1(*r.soundDropoffRange);
    if (!r.effects.empty()) {
        w.Op(204).P1(uint32_t(r.effects.size()));
        for (const VFXAttachmentRecord& e : r.effects) w.VFXAttachment(e);
    }
    Params(w, r.params);
    w.Raw(r.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeObj(const ObjRecord& r) {
    ConfigRecordWriter w;
    // Writes an opcode with one 2-byte operand, or nothing when the value is unset; w is captured
    // by reference so calls keep their place in the stream.
    const auto u16 = [&w](uint8_t opcode, const std::optional<uint16_t>& v) {
        if (v) w.Op(opcode).P2(*v);
    };
    u16(1, r.model);
    if (r.name) {
        w.Op(2);
        Text(w, *r.name);
    }
    u16(4, r.spriteZoom);
    u16(7, r.spriteOffsetX);
    if (r.spriteText) {
        w.Op(9);
        Text(w, *r.spriteText);
    }
    if (r.stackable) w.Op(11);
    if (r.cost) w.Op(12).P4(uint32_t(*r.cost));
    if (r.members) w.Op(16);
    if (r.manWear) w.Op(23).P2(r.manWear->first).P1(r.manWear->second);
    u16(24, r.manWear2);
    if (r.womanWear) w.Op(25).P2(r.womanWear->first).P1(r.womanWear->second);
    // Both sets of options share the loop, so their opcodes alternate: 30, 35, 31, 36 and so on
    // when all are set.
    for (int i = 0; i < 5; ++i) {
        if (r.ops[i]) {
            w.Op(uint8_t(30 + i));
            Text(w, *r.ops[i]);
        }
        if (r.iops[i]) {
            w.Op(uint8_t(35 + i));
            Text(w, *r.iops[i]);
        }
    }
    Pairs(w, 40, r.recolour);
    Pairs(w, 41, r.retexture);
    if (r.shiftClickIop) w.Op(42).P1(uint8_t(*r.shiftClickIop));
    if (r.stockMarket) w.Op(65);
    if (r.weight) w.Op(75).P2(uint16_t(*r.weight));
    u16(78, r.manWear3);
    u16(90, r.manHead);
    u16(92, r.manHead2);
    u16(97, r.certLink);
    u16(98, r.certTemplate);
    // The position picks the opcode, so the third pair is 102. Ten pairs fill 100 to 109; an
    // eleventh would take 110, which is the first resize opcode.
    for (size_t i = 0; i < r.counts.size(); ++i) w.Op(uint8_t(100 + i)).P2(r.counts[i].first).P2(r.counts[i].second);
    if (r.resize)
        for (int i = 0; i < 3; ++i) w.Op(uint8_t(110 + i)).P2((*r.resize)[i]);
    if (r.ambient) w.Op(113).P1(uint8_t(*r.ambient));
    if (r.contrast) w.Op(114).P1(uint8_t(*r.contrast));
    if (r.team) w.Op(115).P1(*r.team);
    u16(139, r.boughtLink);
    u16(140, r.boughtTemplate);
    u16(148, r.placeholderLink);
    u16(149, r.placeholderTemplate);
    if (r.noShadow) w.Op(156);
    if (r.randomPosition) w.Op(157);
    Params(w, r.params);
    w.Raw(r.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeSpot(const SpotRecord& r) {
    ConfigRecordWriter w;
    if (r.model) w.Op(1).P2(*r.model);
    if (r.anim) w.Op(2).P2(*r.anim);
    if (r.resizeH) w.Op(4).P2(*r.resizeH);
    if (r.resizeV) w.Op(5).P2(*r.resizeV);
    if (r.angle) w.Op(6).P2(*r.angle);
    if (r.ambient) w.Op(7).P1(*r.ambient);
    if (r.contrast) w.Op(8).P1(*r.contrast);
    Pairs(w, 40, r.recolour);
    w.Raw(r.raw);
    return w.Finish();
}

// The number and string defaults are independent of the type: whichever are set get written, both
// if both are.
std::vector<uint8_t> EncodeParam(const ParamRecord& r) {
    ConfigRecordWriter w;
    if (r.type) w.Op(1).P1(*r.type);
    if (r.defaultNumber) w.Op(2).P4(uint32_t(*r.defaultNumber));
    if (r.noAutoDisable) w.Op(4);
    if (r.defaultString) {
        w.Op(5);
        Text(w, *r.defaultString);
    }
    w.Raw(r.raw);
    return w.Finish();
}

// An empty map leaves a record with no opcodes, only what Finish adds.
std::vector<uint8_t> EncodeStruct(const ParamEntries& params) {
    ConfigRecordWriter w;
    Params(w, params);
    return w.Finish();
}

// With no size the record is still valid and simply has no opcodes; a size of 0 is written out.
std::vector<uint8_t> EncodeInv(std::optional<uint16_t> size) {
    ConfigRecordWriter w;
    if (size) w.Op(2).P2(*size);
    return w.Finish();
}

std::vector<uint8_t> EncodeVarp(std::optional<uint16_t> clientEffect) {
    ConfigRecordWriter w;
    if (clientEffect) w.Op(5).P2(*clientEffect);
    return w.Finish();
}

std::vector<uint8_t> EncodeClientVar(bool permanent) {
    ConfigRecordWriter w;
    if (permanent) w.Op(2);
    return w.Finish();
}

}  // namespace tvk::cachegen
