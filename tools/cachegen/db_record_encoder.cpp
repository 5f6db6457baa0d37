#include "cachegen/db_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

void Text(ConfigRecordWriter& w, const std::string& s) {
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

// The unsigned smart: one byte below 128, else two bytes plus 32768.
void Smart(ConfigRecordWriter& w, uint32_t v) {
    if (v < 128)
        w.P1(v);
    else
        w.P2(v + 32768);
}

void Value(ConfigRecordWriter& w, const DbValue& v) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) {
        w.P4(uint32_t(*i));
    } else if (const int64_t* l = std::get_if<int64_t>(&v)) {
        w.P4(uint32_t(uint64_t(*l) >> 32)).P4(uint32_t(uint64_t(*l)));
    } else {
        Text(w, std::get<std::string>(v));
    }
}

void Types(ConfigRecordWriter& w, const DbColumn& c) {
    w.P1(uint32_t(c.typeIds.size()));
    for (uint16_t id : c.typeIds) Smart(w, id);
}

void Values(ConfigRecordWriter& w, const DbColumn& c) {
    const size_t width = c.typeIds.empty() ? 1 : c.typeIds.size();
    Smart(w, uint32_t(c.values.size() / width));
    for (const DbValue& v : c.values) Value(w, v);
}

void VarInt(ConfigRecordWriter& w, uint64_t v) {
    std::vector<uint8_t> bytes;
    AppendVarInt(bytes, v);
    w.Raw(bytes);
}

}  // namespace

void AppendVarInt(std::vector<uint8_t>& out, uint64_t v) {
    do {
        uint8_t b = uint8_t(v & 0x7F);
        v >>= 7;
        if (v != 0) b |= 0x80;
        out.push_back(b);
    } while (v != 0);
}

std::vector<uint8_t> EncodeDbTable(uint8_t columnCount, const std::vector<DbColumn>& columns) {
    ConfigRecordWriter w;
    w.Op(1).P1(columnCount);
    for (const DbColumn& c : columns) {
        w.P1(uint32_t(c.column | (c.withValues ? 0x80 : 0)));
        Types(w, c);
        if (c.withValues) Values(w, c);
    }
    w.P1(255);
    return w.Finish();
}

std::vector<uint8_t> EncodeDbRow(uint8_t columnCount, const std::vector<DbColumn>& columns,
                                 std::optional<uint32_t> tableId) {
    ConfigRecordWriter w;
    if (!columns.empty() || columnCount != 0) {
        w.Op(3).P1(columnCount);
        for (const DbColumn& c : columns) {
            w.P1(c.column);
            Types(w, c);
            Values(w, c);
        }
        w.P1(255);
    }
    if (tableId) {
        w.Op(4);
        VarInt(w, *tableId);
    }
    return w.Finish();
}

std::vector<uint8_t> EncodeDbIndex(const std::vector<DbIndexElement>& elements) {
    ConfigRecordWriter w;
    VarInt(w, elements.size());
    for (const DbIndexElement& e : elements) {
        w.P1(e.baseType);
        VarInt(w, e.entries.size());
        for (const auto& [value, rows] : e.entries) {
            Value(w, value);
            VarInt(w, rows.size());
            for (uint32_t row : rows) VarInt(w, row);
        }
    }
    return w.Finish(false);
}

std::vector<uint8_t> EncodeMapElement(const MapElementRecord& r) {
    ConfigRecordWriter w;
    if (r.sprite) w.Op(1).P2(*r.sprite);
    if (r.sprite2) w.Op(2).P2(*r.sprite2);
    if (r.text) {
        w.Op(3);
        Text(w, *r.text);
    }
    if (r.textColour) w.Op(4).P3(*r.textColour);
    if (r.textSize) w.Op(6).P1(*r.textSize);
    if (r.flags) w.Op(7).P1(*r.flags);
    for (size_t i = 0; i < r.ops.size(); ++i) {
        if (!r.ops[i]) continue;
        w.Op(uint8_t(10 + i));
        Text(w, *r.ops[i]);
    }
    if (r.polygon) {
        const MapElementRecord::Polygon& p = *r.polygon;
        w.Op(15).P1(uint32_t(p.points.size()));
        for (const auto& [x, z] : p.points) w.P2(uint16_t(x)).P2(uint16_t(z));
        w.P4(uint32_t(p.fill)).P1(uint32_t(p.colours.size()));
        for (int32_t c : p.colours) w.P4(uint32_t(c));
        for (size_t i = 0; i < p.points.size(); ++i) w.P1(uint8_t(i < p.pointBytes.size() ? p.pointBytes[i] : 0));
    }
    if (r.category) w.Op(19).P2(*r.category);
    if (r.flashSprite) w.Op(25).P2(*r.flashSprite);
    w.Raw(r.raw);
    return w.Finish();
}

}  // namespace tvk::cachegen
