#pragma once
// Writers of the classic config records: an opcode stream ended by 0, with
// big-endian values. Each record type has a plain struct whose set fields
// become their opcodes; raw lets a test append any bytes (unknown opcodes,
// cut records) before the closing 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

// A location's effect attachment: id, flag byte, offset, rotation in degrees
// (pitch, yaw, roll).
struct VFXAttachmentRecord {
    uint16_t id = 0;
    uint8_t flags = 0;
    std::array<float, 3> offset = {0, 0, 0};
    std::array<float, 3> degrees = {0, 0, 0};
};

// Opcode-by-opcode building of one record.
class ConfigRecordWriter {
public:
    ConfigRecordWriter& Op(uint8_t opcode) { return P1(opcode); }
    ConfigRecordWriter& P1(uint32_t v);
    ConfigRecordWriter& P2(uint32_t v);
    ConfigRecordWriter& P3(uint32_t v);
    ConfigRecordWriter& P4(uint32_t v);
    // The float's IEEE bits, big-endian.
    ConfigRecordWriter& PFloat(float v);
    // The 27 bytes of one attachment (the list's count is the caller's).
    ConfigRecordWriter& VFXAttachment(const VFXAttachmentRecord& attachment);
    // Version byte 0, the text, a 0 terminator.
    ConfigRecordWriter& VersionedString(const char* text, uint8_t version = 0);
    ConfigRecordWriter& Raw(const std::vector<uint8_t>& bytes);
    // The bytes with the closing opcode 0 (end = false leaves it off).
    std::vector<uint8_t> Finish(bool end = true) const;

private:
    std::vector<uint8_t> m_bytes;
};

struct IdkRecord {
    std::optional<uint8_t> bodyPart;
    std::optional<std::vector<uint16_t>> models;
    bool disable = false;
    std::vector<std::pair<uint16_t, uint16_t>> recolour;
    std::vector<std::pair<uint16_t, uint16_t>> retexture;
    std::array<int32_t, 5> heads = {-1, -1, -1, -1, -1};  // -1: not written
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeIdk(const IdkRecord& record);

struct EnumRecord {
    std::optional<uint8_t> inputType;
    std::optional<uint8_t> outputType;
    std::optional<std::string> defaultString;  // code page 1252 bytes
    std::optional<int32_t> defaultInt;
    // Opcode 5 when set, then opcode 6 when set.
    std::optional<std::vector<std::pair<int32_t, std::string>>> stringValues;
    std::optional<std::vector<std::pair<int32_t, int32_t>>> intValues;
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeEnum(const EnumRecord& record);

}  // namespace tvk::cachegen
