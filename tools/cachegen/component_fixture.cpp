#include "cachegen/component_fixture.h"

#include <json/value.h>

#include <climits>

#include "cachegen/fixture_fields.h"
#include "cachegen/interface_encoder.h"

namespace tvk::cachegen {

namespace {

bool Flag(const Json::Value& v, const char* key, const std::string& at, bool& out, std::string& error) {
    if (!v.isMember(key)) return true;
    if (!v[key].isBool()) {
        error = at + ": \"" + key + "\" must be true or false";
        return false;
    }
    out = v[key].asBool();
    return true;
}

// A hook list: the script id, then its arguments.
bool Hook(const Json::Value& v, const std::string& at, std::vector<HookValue>& out, std::string& error) {
    if (!v.isArray() || v.empty() || !v[0].isIntegral() || v[0].asInt64() < 0 || v[0].asInt64() > 65535) {
        error = at + " must be a list of a script id and its arguments";
        return false;
    }
    for (const Json::Value& arg : v) {
        if (arg.isString()) {
            out.emplace_back(arg.asString());
        } else if (arg.isIntegral() && arg.asInt64() >= INT32_MIN && arg.asInt64() <= UINT32_MAX) {
            out.emplace_back(int32_t(uint32_t(arg.asInt64())));
        } else {
            error = at + ": an argument must be a 32-bit number or a text";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadComponentFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"component\"";
    if (!KnownFields(v, at,
                     {"type", "layer", "x", "y", "width", "height", "contentType", "graphic", "colour", "filled",
                      "hidden", "transparency", "font", "text", "lineHeight", "textXAlign", "textYAlign", "textShadow",
                      "onLoad"},
                     error))
        return false;
    NewComponent c;
    if (!Number(v, "type", 0, 12, at, c.type, error) || !Number(v, "layer", 0, 65535, at, c.layer, error) ||
        !Number(v, "x", INT16_MIN, INT16_MAX, at, c.x, error) || !Number(v, "y", INT16_MIN, INT16_MAX, at, c.y, error) ||
        !Number(v, "width", 0, 65535, at, c.width, error) || !Number(v, "height", 0, 65535, at, c.height, error) ||
        !Number(v, "contentType", 0, 65535, at, c.contentType, error) ||
        !Number(v, "graphic", -1, INT32_MAX, at, c.graphic, error) ||
        !Number(v, "colour", INT32_MIN, UINT32_MAX, at, c.colour, error) ||
        !Number(v, "transparency", 0, 255, at, c.transparency, error) ||
        !Number(v, "font", 0, 65535, at, c.font, error) || !Number(v, "lineHeight", 0, 255, at, c.lineHeight, error) ||
        !Number(v, "textXAlign", 0, 2, at, c.textXAlign, error) || !Number(v, "textYAlign", 0, 2, at, c.textYAlign, error))
        return false;
    if (!Flag(v, "filled", at, c.filled, error) || !Flag(v, "hidden", at, c.hidden, error) ||
        !Flag(v, "textShadow", at, c.textShadow, error))
        return false;
    if (v.isMember("text")) {
        if (!v["text"].isString()) {
            error = at + ": \"text\" must be a text";
            return false;
        }
        c.text = v["text"].asString();
    }
    if (v.isMember("onLoad") && !Hook(v["onLoad"], at + ": \"onLoad\"", c.hooks[NewComponent::LOAD], error))
        return false;
    out = EncodeNewComponent(c);
    return true;
}

}  // namespace tvk::cachegen
