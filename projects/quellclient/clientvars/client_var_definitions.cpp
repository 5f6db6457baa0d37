/*
 * Turns the config archive's records into persistence flags indexed by variable id.
 * FromConfigArchive reads each group through ReadGroup, which decodes one file per id with
 * DecodePersistent. Legacy strings are only counted, not decoded.
 */
#include "quellclient/clientvars/client_var_definitions.h"

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark {

namespace {

// A varc or vecc record: opcode 2 marks it persistent, 0 ends it.
bool DecodePersistent(torvik3::CaskPacket& packet, const char* kind) {
    bool persistent = false;
    for (;;) {
        const int32_t opcode = packet.g1();
        if (!packet.Ok() || opcode == 0) break;
        if (opcode == 2) {
            persistent = true;
        } else {
            LOG_ERROR("Error unrecognised .%s config code: %d", kind, opcode);
            // The length of an unknown opcode's data is not known, so reading cannot go on. The
            // record counts as temporary even if opcode 2 came earlier.
            return false;
        }
    }
    return persistent;
}

std::vector<bool> ReadGroup(torvik3::Cask& config, int32_t group, const char* kind) {
    // Clamped because a negative limit would become a huge size in the cast below.
    const int32_t count = std::max(config.GetFileIdLimit(group), 0);
    std::vector<bool> persistent(static_cast<size_t>(count), false);
    for (int32_t id = 0; id < count; ++id) {
        torvik3::CaskPacketPtr file;
        // A skipped id keeps its false entry, so index and id stay equal across gaps.
        if (config.GetFile(file, group, id) != torvik3::StatusReady() || !file) continue;
        persistent[static_cast<size_t>(id)] = DecodePersistent(*file, kind);
    }
    return persistent;
}

}  // namespace

ClientVarDefinitions ClientVarDefinitions::FromConfigArchive(torvik3::Cask& config) {
    ClientVarDefinitions definitions;
    definitions.varcPersistent = ReadGroup(config, VARC_GROUP, "varc");
    definitions.veccPersistent = ReadGroup(config, VECC_GROUP, "vecc");
    // Without this group the count keeps its default of 0.
    if (config.GetGroupIsValid(LEGACY_STRING_GROUP))
        definitions.legacyStringCount = std::max(config.GetFileIdLimit(LEGACY_STRING_GROUP), 0);
    return definitions;
}

}  // namespace tvk::quellmark
