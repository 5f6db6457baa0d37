#pragma once
// Which client variables persist: one flag per varc id (config group 19) and
// per vecc id (group 37), from each record's opcode 2, and the number of
// legacy string slots (the files of group 15 when the archive has it).
#include <cstdint>
#include <vector>

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}

struct ClientVarDefinitions {
    static constexpr int32_t VARC_GROUP = 19;
    static constexpr int32_t VECC_GROUP = 37;
    static constexpr int32_t LEGACY_STRING_GROUP = 15;

    // Read once the config archive is complete; an id without a record, or
    // with a record that does not decode, is temporary.
    static ClientVarDefinitions FromConfigArchive(torvik3::Cask& config);

    std::vector<bool> varcPersistent;
    std::vector<bool> veccPersistent;
    int32_t legacyStringCount = 0;
};

}  // namespace tvk::quellmark
