// The shader preload list as it may be found in the game mode's folder. The
// first input byte chooses whether the file's build date is set to this
// build's, so that the records behind the header are reached; every record
// read is checked against the shader sources as the preload checks it.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "hal/time/date_tools.h"

TVK_FUZZ_TARGET(shader_preload_list) {
    using namespace tvk;
    using namespace tvk::graphics;
    if (size == 0) return 0;
    const bool ownDate = (data[0] & 1) != 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    if (ownDate && bytes.size() >= 10) {
        const uint64_t date = uint64_t(int64_t(datetools::GetCompilationDate()));
        for (int i = 0; i < 8; ++i) bytes[size_t(2 + i)] = static_cast<unsigned char>(date >> (56 - 8 * i));
    }
    Packet packet(bytes);
    ShaderManager manager(4);
    std::vector<ShaderPermutation> records;
    const bool read = manager.DeserialisePermutations(records, packet);
    FUZZ_CHECK(read || records.empty());
    if (read) {
        FUZZ_CHECK(!records.empty());
        FUZZ_CHECK(bytes.size() >= ShaderManager::PERMUTATION_HEADER_SIZE +
                                       records.size() * ShaderManager::PERMUTATION_RECORD_SIZE);
    }
    for (const ShaderPermutation& record : records) {
        (void)Shader::IsValidRequest(ShaderType(record.m_type), record.m_effects);
    }
    // Without an effect manager the preload builds nothing.
    manager.AcceptPreloadData("PreloadList", packet);
    manager.PreloadShaders();
    FUZZ_CHECK(manager.GetCacheSize() == 0);
    return 0;
}
