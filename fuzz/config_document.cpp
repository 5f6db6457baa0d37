// The configuration document reader on a downloaded document: the lines are
// filed into sections, then every section is looked up by its own name.
#include <cstdint>
#include <vector>

#include "cask/config/jav_config_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No URL: nothing is fetched, the bytes are handed over as a finished
    // download would be.
    tvk::quellmark::JavConfigReader reader("");
    reader.ProcessData(std::vector<uint8_t>(data, data + size));
    const tvk::quellmark::AppletConfig& universal = reader.GetUniversalConfig();
    FUZZ_CHECK(universal.m_name == "universal");
    for (const auto& [key, value] : universal.m_messages) {
        for (char c : key) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    }
    for (const auto& [name, value] : universal.m_configs) {
        const tvk::quellmark::AppletConfig* section = reader.GetAppletConfig(name);
        if (section != nullptr) FUZZ_CHECK(section->m_name == name);
    }
    return 0;
}
