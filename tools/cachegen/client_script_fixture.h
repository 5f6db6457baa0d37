#pragma once
// The "clientscript" file description of a fixture: a compiled client
// script from its readable text (client_script_text.h), given as one text
// or as a list of lines.
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace tvk::cachegen {

bool ReadClientScriptFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out,
                          std::string& error);

}  // namespace tvk::cachegen
