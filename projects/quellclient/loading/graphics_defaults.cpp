/*
 * Decodes the record in one pass over a packet whose error state both ends the loop and keeps
 * half-read values out of the fields.
 */
#include "quellclient/loading/graphics_defaults.h"

#include <cstdio>

#include "logger/logger.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::defaults {

bool GraphicsDefaults::Decode(const uint8_t* bytes, size_t size) {
    GamePacket packet(bytes, size);
    while (packet.Ok() && packet.GetSpace() > 0) {
        const int opcode = packet.g1();
        if (opcode == 0) return true;
        if (opcode == 1) {
            const int32_t value = int32_t(packet.g3());
            if (packet.Ok()) m_value1 = value;
        } else if (opcode == 2) {
            std::array<int32_t, GROUP_COUNT> groups;
            for (int32_t& group : groups) group = packet.gSmart2or4s();
            // The eleven ids go in together or not at all: a list cut after five leaves the old
            // ones.
            if (packet.Ok()) m_groups = groups;
        } else {
            ++m_unknownOpcodes;
            char text[64];
            std::snprintf(text, sizeof text, "Unknown graphics defaults code: %i", opcode);
            LOG_WARN("%s", text);
            QuellmarkClientError::ReportError(text, nullptr);
        }
    }
    // An empty record, or bytes ending between values, leaves the packet Ok and returns false
    // without this warning.
    if (!packet.Ok()) LOG_WARN("Graphics defaults cut short: %s", packet.ErrorText());
    return false;
}

}  // namespace tvk::quellmark::defaults
