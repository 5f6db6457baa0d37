#pragma once
// The "component" file description of a fixture: one interface component
// in the newer stored format, from the fields a test interface needs.
// {"type": 0 layer, 3 rectangle, 4 text, 5 graphic, ..., "layer": parent
// index (absent: a root), "x", "y", "width", "height", "contentType",
// "graphic", "colour", "filled", "transparency", "hidden", and for text
// "font" (a font group), "text", "lineHeight", "textXAlign", "textYAlign",
// "textShadow"; "onLoad": the hook run when the interface opens, a script
// id then its arguments (numbers or texts)}.
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace tvk::cachegen {

bool ReadComponentFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
