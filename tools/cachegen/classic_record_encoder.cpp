#include "cachegen/classic_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

void Text(ConfigRecordWriter& w, const std::string& s) {
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

void Pairs(ConfigRecordWriter& w, uint8_t opcode, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    if (pairs.empty()) return;
    w.Op(opcode).P1(uint32_t(pairs.size()));
    for (const auto& [from, to] : pairs) w.P2(from).P2(to);
}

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
    for (int i = 0; i < 5; ++i)
        if (r.ops[i]) {
            w.Op(uint8_t(30 + i));
            Text(w, *r.ops[i]);
        }
    Pairs(w, 40, r.recolour);
    if (r.hideOnMinimap) w.Op(93);
    if (r.level) w.Op(95).P2(*r.level);
    if (r.resize) w.Op(97).P2(r.resize->first).Op(98).P2(r.resize->second);
    if (r.contrast) w.Op(101).P1(uint8_t(*r.contrast));
    if (r.headIcons) {
        w.Op(102).P1(r.headIcons->first);
        for (const auto& [graphic, indexPlusOne] : r.headIcons->second) w.P2(graphic).P1(indexPlusOne);
    }
    if (r.variants) {
        const NpcRecord::Variants& v = *r.variants;
        w.Op(v.fallback ? 118 : 106).P2(v.varBit).P2(v.varp);
        if (v.fallback) w.P2(*v.fallback);
        w.P1(uint32_t(v.ids.size() - 1));
        for (uint16_t id : v.ids) w.P2(id);
    }
    if (r.inactive) w.Op(107);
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

std::vector<uint8_t> EncodeStruct(const ParamEntries& params) {
    ConfigRecordWriter w;
    Params(w, params);
    return w.Finish();
}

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
