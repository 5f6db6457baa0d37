// The configuration document reader on a downloaded document: the lines are
// filed into sections, then every section is looked up by its own name; the
// line reader underneath is walked section by section and its current
// section taken at every header.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "cask/config/config_reader.h"
#include "cask/config/jav_config_reader.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(config_document) {
    const std::vector<uint8_t> bytes(data, data + size);
    // No URL: nothing is fetched, the bytes are handed over as a finished
    // download would be.
    tvk::quellmark::JavConfigReader reader("");
    reader.ProcessData(bytes);
    const tvk::quellmark::AppletConfig& universal = reader.GetUniversalConfig();
    FUZZ_CHECK(universal.m_name == "universal");
    for (const auto& [key, value] : universal.m_messages) {
        for (char c : key) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    }
    for (const auto& [name, value] : universal.m_configs) {
        const tvk::quellmark::AppletConfig* section = reader.GetAppletConfig(name);
        if (section != nullptr) FUZZ_CHECK(section->m_name == name);
    }
    size_t listed = 0;
    for (const auto& [number, text] : reader.GetLanguageMessages()) listed += text.size() + (number != 0);
    (void)listed;

    tvk::quellmark::ConfigReader lines(bytes);
    size_t steps = 0;
    for (;;) {
        for (tvk::quellmark::ConfigParameter p = lines.NextParameter(); !p.IsNull(); p = lines.NextParameter()) {
            FUZZ_CHECK(p.m_lineNo >= 0 && size_t(p.m_lineNo) < lines.LineCount());
            FUZZ_CHECK(!tvk::quellmark::ConfigReader::IsHeader(p.m_line));
            ++steps;
        }
        const size_t at = lines.FindNextHeaderLine();
        const std::string header = lines.NextHeader();
        if (header.empty()) break;
        FUZZ_CHECK(lines.LineNo() == at + 1);
        FUZZ_CHECK(!lines.GetCurrentConfig().empty());
        FUZZ_CHECK(++steps <= lines.LineCount());
    }
    FUZZ_CHECK(lines.LineNo() == lines.LineCount());
    return 0;
}
