/*
 * Turns in-memory defaults into opcode streams: each field that is present appends its opcode and
 * payload to a fresh byte vector, absent fields leave no trace, and a 0 ends the record.
 */
#include "cachegen/engine_defaults_encoder.h"

#include <utility>

namespace tvk::cachegen {

namespace {

void Put2(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// No slot or source counts are written, so the table's layout is fixed. A source with colour 5 and
// choices 7 and 9 becomes 0 5, 0 2, 0 7, 0 9.
void PutTable(std::vector<uint8_t>& out, uint8_t opcode, const PlayerColourTable& table) {
    out.push_back(opcode);
    for (const auto& slot : table.slots) {
        for (const PlayerColourTable::Source& source : slot) {
            Put2(out, source.colour);
            Put2(out, uint16_t(source.choices.size()));
            for (uint16_t choice : source.choices) Put2(out, choice);
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeGraphicsDefaults(const GraphicsDefaultsRecord& record) {
    std::vector<uint8_t> out;
    if (record.recolours) PutTable(out, 7, *record.recolours);
    if (record.rematerials) PutTable(out, 23, *record.rematerials);
    out.push_back(0);
    return out;
}

std::vector<uint8_t> EncodeWearposDefaults(const WearposDefaultsRecord& record) {
    std::vector<uint8_t> out;
    if (!record.types.empty()) {
        out.push_back(1);
        out.push_back(uint8_t(record.types.size()));
        out.insert(out.end(), record.types.begin(), record.types.end());
    }
    if (record.replaceHeldLeft) out.insert(out.end(), {3, *record.replaceHeldLeft});
    if (record.replaceHeldRight) out.insert(out.end(), {4, *record.replaceHeldRight});
    // The two reset lists share a layout, so the loop takes pointers to them. A list that is set
    // but empty still writes its opcode and a count of 0, unlike an empty types list.
    for (const auto& [opcode, positions] : {std::pair{uint8_t(5), &record.replaceHeldLeftReset},
                                            std::pair{uint8_t(6), &record.replaceHeldRightReset}}) {
        if (!*positions) continue;
        out.push_back(opcode);
        out.push_back(uint8_t((*positions)->size()));
        out.insert(out.end(), (*positions)->begin(), (*positions)->end());
    }
    out.push_back(0);
    return out;
}

}  // namespace tvk::cachegen
