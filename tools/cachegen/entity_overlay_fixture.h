#pragma once
// The "hitmark" and "headbar" file descriptions of a fixture: a hitmark type
// or a head bar type record, from the fields a test needs (absent fields are
// left out of the record, so the decoder's defaults apply).
// "hitmark": {"font", "textColour", "icon", "left", "middle", "right",
//   "scrollX", "scrollY", "text", "displayTime", "fadeStart", "replaceMode",
//   "textOffsetY", "multi": {"varbit", "varp", "fallback", "variants": [...]}}
//   (sprite and font ids; -1 of a variant is none).
// "headbar": {"sortPriority", "replacePriority", "displayTime", "full",
//   "empty", "fadeStart", "width", "border"}.
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace tvk::cachegen {

bool ReadHitmarkFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);
bool ReadHeadbarFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
