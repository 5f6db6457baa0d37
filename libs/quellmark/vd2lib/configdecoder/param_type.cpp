/*
 * Serves parameter declarations by id, decoded from the config cask and kept in a record cache.
 * Init must supply the cask first; Decode then applies one opcode at a time to a record that
 * starts with its defaults.
 */
#include "quellmark/vd2lib/configdecoder/param_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* ParamType::m_pConfigClient = nullptr;
RecordCache<ParamType> ParamType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");

void ParamType::Init(torvik3::Cask* config) { m_pConfigClient = config; }

shared_ptr<ParamType> ParamType::List(int id) { return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id); }

void ParamType::ResetCache() { m_recentUse.Reset(); }

void ParamType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void ParamType::Decode(GamePacket& packet, int opcode) {
    switch (opcode) {
        case 1: {
            const uint8_t c = packet.g1();
            if (!packet.Ok()) return;
            if (c == 0) LOG_ERROR("Non-cp1252 character 0 provided");
            // CP1252 and Unicode differ between 128 and 159, so the byte is converted: 128 becomes
            // 0x20AC, while 115 stays 115.
            m_type = c == 0 ? 0 : ::tvk::stringtools::CP1252ToWide(static_cast<char>(c));
            return;
        }
        case 2: SetIfRead(packet, m_defaultNumber, packet.g4s()); return;
        case 4: m_autoDisable = false; return;
        case 5: ReadString(packet, m_defaultString); return;
        // No operand is skipped here, so a new opcode that has one needs its own case.
        default: LOG_DEBUG("Error unrecognised .param config code: %i", opcode); return;
    }
}

}  // namespace tvk::quellmark::configdecoder
