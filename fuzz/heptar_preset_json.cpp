// A version-7 settings preset file: any bytes are parsed as the preset
// folder's loader parses them and read into a configuration. What it reads
// writes out as a document that parses and reads back to the same text.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include <json/writer.h>

#include "fuzz_input.h"
#include "hal/http/json_response.h"
#include "quellclient/debug/heptar_preset_json.h"

using tvk::quellmark::HeptarDebugConfiguration;

namespace {

std::string Written(const HeptarDebugConfiguration& configuration) {
    return Json::StyledWriter().write(tvk::quellmark::JsonSerialize(configuration));
}

}  // namespace

TVK_FUZZ_TARGET(heptar_preset_json) {
    Json::Value root;
    std::string message;
    const char* text = reinterpret_cast<const char*>(data);
    if (!tvk::http::ParseJSONText(text, text + size, root, message)) return 0;
    HeptarDebugConfiguration configuration;
    tvk::quellmark::JsonDeserialize(root, configuration);
    FUZZ_CHECK(configuration.m_sunlight.m_shadowQuality >= tvk::graphics::GRAPHICS_QUALITY_LOW);
    FUZZ_CHECK(configuration.m_sunlight.m_shadowQuality <= tvk::graphics::GRAPHICS_QUALITY_ULTRA);
    const std::string first = Written(configuration);
    Json::Value again;
    FUZZ_CHECK(tvk::http::ParseJSONText(first.data(), first.data() + first.size(), again, message));
    HeptarDebugConfiguration back;
    tvk::quellmark::JsonDeserialize(again, back);
    FUZZ_CHECK(Written(back) == first);
    return 0;
}
