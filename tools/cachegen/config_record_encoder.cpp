#include "cachegen/config_record_encoder.h"

#include <cstring>

namespace tvk::cachegen {

ConfigRecordWriter& ConfigRecordWriter::P1(uint32_t v) {
    m_bytes.push_back(uint8_t(v));
    return *this;
}
ConfigRecordWriter& ConfigRecordWriter::P2(uint32_t v) { return P1(v >> 8).P1(v); }
ConfigRecordWriter& ConfigRecordWriter::P3(uint32_t v) { return P1(v >> 16).P2(v); }
ConfigRecordWriter& ConfigRecordWriter::P4(uint32_t v) { return P2(v >> 16).P2(v); }

ConfigRecordWriter& ConfigRecordWriter::PFloat(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return P4(bits);
}

ConfigRecordWriter& ConfigRecordWriter::VFXAttachment(const VFXAttachmentRecord& attachment) {
    P2(attachment.id).P1(attachment.flags);
    for (float v : attachment.offset) PFloat(v);
    for (float v : attachment.degrees) PFloat(v);
    return *this;
}

ConfigRecordWriter& ConfigRecordWriter::VersionedString(const char* text, uint8_t version) {
    P1(version);
    for (const char* c = text; *c; ++c) P1(uint8_t(*c));
    return P1(0);
}

ConfigRecordWriter& ConfigRecordWriter::Raw(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> ConfigRecordWriter::Finish(bool end) const {
    std::vector<uint8_t> out = m_bytes;
    if (end) out.push_back(0);
    return out;
}

namespace {
void Pairs(ConfigRecordWriter& w, uint8_t opcode, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    if (pairs.empty()) return;
    w.Op(opcode).P1(uint32_t(pairs.size()));
    for (const auto& [from, to] : pairs) w.P2(from).P2(to);
}
}  // namespace

std::vector<uint8_t> EncodeIdk(const IdkRecord& record) {
    ConfigRecordWriter w;
    if (record.bodyPart) w.Op(1).P1(*record.bodyPart);
    if (record.models) {
        w.Op(2).P1(uint32_t(record.models->size()));
        for (uint16_t m : *record.models) w.P2(m);
    }
    if (record.disable) w.Op(3);
    Pairs(w, 40, record.recolour);
    Pairs(w, 41, record.retexture);
    for (int i = 0; i < 5; ++i)
        if (record.heads[i] != -1) w.Op(uint8_t(60 + i)).P2(uint32_t(record.heads[i]));
    w.Raw(record.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeEnum(const EnumRecord& record) {
    ConfigRecordWriter w;
    auto text = [&w](const std::string& s) {
        for (char ch : s) w.P1(uint8_t(ch));
        w.P1(0);
    };
    if (record.inputType) w.Op(1).P1(*record.inputType);
    if (record.outputType) w.Op(2).P1(*record.outputType);
    if (record.defaultString) {
        w.Op(3);
        text(*record.defaultString);
    }
    if (record.defaultInt) w.Op(4).P4(uint32_t(*record.defaultInt));
    if (record.stringValues) {
        w.Op(5).P2(uint32_t(record.stringValues->size()));
        for (const auto& [key, value] : *record.stringValues) {
            w.P4(uint32_t(key));
            text(value);
        }
    }
    if (record.intValues) {
        w.Op(6).P2(uint32_t(record.intValues->size()));
        for (const auto& [key, value] : *record.intValues) w.P4(uint32_t(key)).P4(uint32_t(value));
    }
    w.Raw(record.raw);
    return w.Finish();
}

}  // namespace tvk::cachegen
