#include "cachegen/component_fixture.h"

#include <json/value.h>

#include "cachegen/interface_encoder.h"

namespace tvk::cachegen {

bool ReadComponentFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"component\"";
    if (!v.isObject()) {
        error = at + " must be an object";
        return false;
    }
    for (const std::string& key : v.getMemberNames()) {
        static const char* const kKnown[] = {"type",   "layer",       "x",       "y",      "width",  "height",
                                             "contentType", "graphic", "colour", "filled", "hidden"};
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known) {
            error = at + ": unknown field \"" + key + "\"";
            return false;
        }
    }
    NewComponent c;
    c.type = uint8_t(v.get("type", 0).asInt());
    c.layer = v.isMember("layer") ? uint16_t(v["layer"].asInt()) : uint16_t(0xFFFF);
    c.x = int16_t(v.get("x", 0).asInt());
    c.y = int16_t(v.get("y", 0).asInt());
    c.width = uint16_t(v.get("width", 0).asInt());
    c.height = uint16_t(v.get("height", 0).asInt());
    c.contentType = uint16_t(v.get("contentType", 0).asInt());
    c.graphic = v.get("graphic", -1).asInt();
    c.colour = v.get("colour", 0).asInt();
    c.filled = v.get("filled", false).asBool();
    c.hidden = v.get("hidden", false).asBool();
    out = EncodeNewComponent(c);
    return true;
}

}  // namespace tvk::cachegen
